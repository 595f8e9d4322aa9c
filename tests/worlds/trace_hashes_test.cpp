// SPDX-License-Identifier: GPL-3.0-or-later
// The trace's hashes as a run keeps them from tick to tick, against the hashes worked out
// whole, after every tick of runs through every control, loads of other sizes, resets,
// paint, checkpoints continued and the maximum counts; and a traced run moves as a run
// without a trace, pixel by pixel and draw by draw.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "observe/state_text.h"
#include "observe/trace.h"
#include "picture/picture_file.h"
#include "run/checkpoint.h"
#include "run/control.h"
#include "run/observers.h"
#include "run/run.h"
#include "world/settings.h"

namespace sotrilka::run {
namespace {

// Each table entry becomes one parameterised test, which starts a traced and a plain run from the
// same spec and schedule and steps them side by side. Only the traced run is asked for its hashes,
// after the start and after each step, so a side effect of asking would show as a difference in
// pixels or state text. An entry that names a tick to continue from adds a third run, resumed from
// checkpoint bytes and stepped along with the other two to the end.
const std::string Assets = SOTRILKA_ASSETS_DIR;

struct TCase {
    const char* Name;
    const char* World;  // under the assets folder
    TProgram Program;
    std::vector<std::pair<TSettingId, int>> Settings;
    std::vector<std::string> Controls;  // "T:ACTION"; load=NAME under the assets folder
    uint64_t Ticks;
    uint64_t ContinueFrom;  // 0, or the tick whose checkpoint a second run goes on from
};

// SimulationTick resets the world once TickCount exceeds the period and sets the count back to 1,
// so a period of 500 comes round every 500 running ticks and a run of 1100 passes more than one
// reset.
const std::vector<std::pair<TSettingId, int>> MaxCounts = {
    {TSettingId::AntCount, 255},        {TSettingId::GuardCount, 100},
    {TSettingId::PredatorCount, 100},   {TSettingId::WorldResetPeriod, 500},
    {TSettingId::NestRedrawPeriod, 50},
};

// In CheckpointsContinued the checkpoint at 300 falls between controls: those at 100 and 101 are
// already in its state, while those at 350 and 500 are still to come in the resumed run.
const TCase Cases[] = {
    {"DefaultWorld", "prostredi1.bmp", TProgram::Full, {}, {}, 2500, 0},
    {"MaximumCounts", "prostredi1.bmp", TProgram::Full, MaxCounts, {}, 1200, 0},
    {"AntsOnlyMaximum", "prostredi1.bmp", TProgram::AntsOnly, MaxCounts, {}, 1100, 0},
    {"EveryControl",
     "prostredi1.bmp",
     TProgram::Full,
     {},
     {"30:AntCount=200", "60:GuardCount=60", "61:ok", "90:stop", "95:start", "120:reset",
      "150:PredatorCount=80", "151:TurnPercent=40", "152:ok", "200:AntCount=3", "201:ok",
      "260:paint=food@300,200,40,30", "261:paint=obstacle@0,0,700,10",
      "262:paint=free@250,180,60,60", "300:GuardCount=2", "330:PredatorCount=1", "331:ok",
      "400:NestRadius=100", "401:ok"},
     700,
     0},
    {"LoadsOfOtherSizes",
     "worlds/maze.bmp",
     TProgram::Full,
     {{TSettingId::AntCount, 120}, {TSettingId::PredatorCount, 40}},
     {"80:load=worlds/open2048.bmp", "160:load=prostredi1.bmp", "240:load=worlds/river.bmp",
      "300:paint=food@600,400,100,100"},
     400,
     0},
    {"CheckpointsContinued",
     "prostredi1.bmp",
     TProgram::Full,
     MaxCounts,
     {"100:AntCount=40", "101:ok", "350:paint=food@10,10,30,30", "500:load=worlds/crumbs.bmp"},
     700,
     300},
    {"CheckpointBeforeAReset", "worlds/river.bmp", TProgram::AntsOnly, MaxCounts, {}, 1200, 499},
};

class TraceHashesTest : public ::testing::TestWithParam<TCase> {};

std::shared_ptr<const TWorld> Picture(const std::string& name) {
    auto world = std::make_shared<TWorld>();
    // EXPECT, not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_FALSE(LoadPicture(Assets + "/" + name, *world)) << name;
    return world;
}

// After the tick just run: the hashes kept equal the whole ones.
void ExpectKeptHashes(Run& run, const std::string& name) {
    const Run::TraceHashes kept = run.traceHashes();
    ASSERT_EQ(observe::hashHex(kept.raster), observe::hashHex(observe::rasterHash(run.sim().World)))
        << name << ", tick " << run.tick();
    ASSERT_EQ(observe::hashHex(kept.state), observe::hashHex(observe::stateHash(run.sim())))
        << name << ", tick " << run.tick();
}

TEST_P(TraceHashesTest, KeptHashesEqualTheWholeOnesAtEveryTick) {
    const TCase& c = GetParam();
    std::vector<Control> controls;
    for (const std::string& text : c.Controls) {
        Control control;
        ASSERT_FALSE(parseControl(text, control)) << text;
        controls.push_back(control);
    }
    if (c.ContinueFrom != 0) {
        Control save;
        ASSERT_FALSE(parseControl(std::to_string(c.ContinueFrom) + ":save=part", save));
        // Appended last whatever its tick, so the list is not in tick order: the save at 300
        // follows the load at 500.
        controls.push_back(save);
    }
    auto schedule = std::make_shared<Schedule>(controls);
    ASSERT_FALSE(schedule->readPictures([](const std::string& file, TWorld& world) {
        world = *Picture(file);
        return std::optional<std::string>();
    }));
    RunSpec spec;
    spec.picture = Picture(c.World);
    spec.program = c.Program;
    // Any fixed seed would do, as long as both runs share it; otherwise their worlds would differ
    // from chance alone.
    spec.seed = 77;
    for (const auto& [id, value] : c.Settings)
        spec.settings.push_back({id, value});

    run::Run traced;
    run::Run plain;
    std::string saved;
    for (run::Run* run : {&traced, &plain}) {
        // Both runs carry out the save and write to this one string, so the later writer's bytes
        // are the ones kept.
        run->setCheckpointWriter([&saved](const std::string&, const std::string& bytes) {
            saved = bytes;
            return std::optional<std::string>();
        });
        run->start(spec, schedule);
    }
    ExpectKeptHashes(traced, c.Name);
    std::unique_ptr<run::Run> continued;
    while (traced.tick() < c.Ticks) {
        traced.step();
        plain.step();
        ExpectKeptHashes(traced, c.Name);
        ASSERT_EQ(traced.sim().World.Pixels, plain.sim().World.Pixels)
            << c.Name << ", tick " << traced.tick();
        ASSERT_EQ(observe::stateText(traced.sim()), observe::stateText(plain.sim()))
            << c.Name << ", tick " << traced.tick();
        // The resumed run takes its first step one pass after it is made: resumed at tick 300, it
        // steps together with the others from 301.
        if (continued) {
            continued->step();
            ExpectKeptHashes(*continued, std::string(c.Name) + " continued");
            ASSERT_EQ(continued->traceHashes().raster, traced.traceHashes().raster);
            ASSERT_EQ(continued->traceHashes().state, traced.traceHashes().state);
        } else if (c.ContinueFrom != 0 && traced.tick() == c.ContinueFrom) {
            Checkpoint checkpoint;
            ASSERT_FALSE(readCheckpoint(saved, checkpoint));
            continued = std::make_unique<run::Run>();
            // No spec or schedule is passed here, so the remaining controls have to come out of
            // the checkpoint itself.
            continued->resume(std::move(checkpoint));
            ExpectKeptHashes(*continued, std::string(c.Name) + " continued");
        }
    }
    if (c.ContinueFrom != 0) {
        // Without this, an entry whose ContinueFrom lies beyond its Ticks would pass with nothing
        // continued.
        ASSERT_TRUE(continued);
    }
}

// Name becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Runs, TraceHashesTest, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace sotrilka::run
