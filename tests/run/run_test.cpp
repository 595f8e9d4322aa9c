// SPDX-License-Identifier: GPL-3.0-or-later
// The run's order of events: start, then each tick, its observers and its controls.
#include "run/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ants/carry_home.h"
#include "observe/state_text.h"
#include "observe/statistics.h"
#include "observe/trace.h"
#include "run/checkpoint.h"
#include "run/observers.h"
#include "tick/tick.h"
#include "world/colours.h"
#include "world/grid.h"
#include "world/settings.h"

namespace sotrilka::run {
namespace {

// Open ground with a food patch off the nest.
std::shared_ptr<const TWorld> SmallWorld(int32_t width = 160, int32_t height = 120) {
    auto world = std::make_shared<TWorld>();
    std::vector<int32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                                FreeColour);
    for (int32_t y = 20; y < 30; ++y)
        for (int32_t x = 20; x < 35; ++x)
            pixels[static_cast<size_t>(y * width + x)] = FoodColour;
    world->Assign(width, height, std::move(pixels));
    return world;
}

Control At(const std::string& text) {
    Control c;
    EXPECT_FALSE(parseControl(text, c)) << text;
    return c;
}

// Time slicing stops at its count, its budget (after one tick), a stop asked for, or, when
// asked, the agents standing still; what the ticks did is read after them.
TEST(RunTest, StepForSlicesAndTheEventsAreReadAfterwards) {
    RunSpec spec;
    spec.picture = SmallWorld();
    spec.settings = {{TSettingId::WorldResetPeriod, 10}};
    auto schedule = std::make_shared<Schedule>(std::vector<Control>{At("30:stop")});
    sotrilka::run::Run run;
    run.start(spec, schedule);
    const uint64_t shows = run.events().shows;
    EXPECT_EQ(run.stepFor(5, std::chrono::hours(1)), 5u);
    EXPECT_GT(run.events().shows, shows);
    EXPECT_EQ(run.stepFor(1000, std::chrono::nanoseconds(0)), 1u);
    EXPECT_EQ(run.tick(), 6u);
    // The stop after tick 30: the agents stand still from then on.
    EXPECT_EQ(run.stepFor(1000, std::chrono::hours(1), true), 24u);
    EXPECT_EQ(run.stepFor(1000, std::chrono::hours(1), true), 0u);
    const sotrilka::run::Run::Events events = run.events();
    EXPECT_EQ(events.periodicResets, run.sim().Totals.PeriodicResets);
    EXPECT_GE(events.periodicResets, 2u);
    // The last periodic reset was made by the tick that counted past the period.
    sotrilka::run::Run again;
    again.start(spec, schedule);
    uint64_t last = 0;
    for (uint64_t t = 1; t <= 30; ++t) {
        const uint64_t before = again.sim().Totals.PeriodicResets;
        again.step();
        if (again.sim().Totals.PeriodicResets != before) last = t;
    }
    EXPECT_EQ(events.lastPeriodicReset, last);
    EXPECT_EQ(events.loads, 0u);
    run.requestStop();
    EXPECT_EQ(run.stepFor(10, std::chrono::hours(1)), 0u);
    run.clearStopRequest();
    EXPECT_EQ(run.stepFor(10, std::chrono::hours(1)), 10u);
    run.perform(ControlKind::Load, spec.picture.get());
    EXPECT_EQ(run.events().loads, 1u);
}

// What an observer saw at each call: the tick and the ant count.
struct Seen : Observer {
    std::vector<std::pair<uint64_t, int>> calls;
    void started(Run& run) override { calls.emplace_back(run.tick(), run.sim().Params.AntCount); }
    void ticked(Run& run) override { calls.emplace_back(run.tick(), run.sim().Params.AntCount); }
};

TEST(RunTest, ObserversSeeATickBeforeItsControls) {
    RunSpec spec;
    spec.picture = SmallWorld();
    auto schedule = std::make_shared<Schedule>(
        std::vector<Control>{At("3:AntCount=30"), At("0:AntCount=20"), At("3:AntCount=40")});
    sotrilka::run::Run run;
    Seen seen;
    run.addObserver(seen);
    run.start(spec, schedule);
    run.runTo(4);
    const std::vector<std::pair<uint64_t, int>> expected{
        {0, 20}, {1, 20}, {2, 20}, {3, 20}, {4, 40}};
    EXPECT_EQ(seen.calls, expected);
    // In the order given among those of one tick; a program's own at the tick it stands on.
    Control mine;
    mine.kind = ControlKind::Stop;
    run.perform(mine);
    std::vector<std::string> journal;
    for (const Control& c : run.journal())
        journal.push_back(controlText(c));
    EXPECT_EQ(journal, (std::vector<std::string>{"0:AntCount=20", "3:AntCount=30", "3:AntCount=40",
                                                 "4:stop"}));
    run.withdraw(1);
    EXPECT_EQ(run.journal().size(), 3u);
}

// The run is the simulation stepped by hand: start-up, settings with one reset, the start,
// then each tick and the controls after it. Its counts equal a fresh count at every tick,
// through paints, resets and a load of a picture of another size.
// A refill puts food back where the world's picture has it and the ground is free: the
// start's picture, or the last loaded one; a run resumed from a checkpoint has none.
TEST(RunTest, ARefillRestoresThePicturesFoodOnFreeGround) {
    RunSpec spec;
    spec.picture = SmallWorld();
    spec.settings = {{TSettingId::AntCount, 60}};
    sotrilka::run::Run run;
    run.start(spec);
    const uint64_t food = run.counts().food;
    // Free ground where food was, and a wall over another food pixel: only the first comes back.
    Control eat = At("0:paint=free@20,20,15,3");
    run.perform(eat);
    Control wall = At("0:paint=obstacle@20,29,1,1");
    run.perform(wall);
    ASSERT_EQ(run.counts().food, food - 15 * 3 - 1);
    run.perform(ControlKind::Refill);
    EXPECT_EQ(run.counts().food, food - 1);
    EXPECT_EQ(run.sim().World.Pixel(20, 29), 0x808080);
    EXPECT_EQ(controlText(run.journal().back()), "0:refill");
    // Scheduled after a load: that picture's food.
    auto other = std::make_shared<TWorld>(*SmallWorld());
    other->SetPixel(100, 100, FoodColour);
    auto schedule = std::make_shared<Schedule>(std::vector<Control>{
        At("5:load=other.bmp"), At("5:paint=free@100,100,1,1"), At("6:refill")});
    ASSERT_FALSE(schedule->readPictures([&other](const std::string&, TWorld& world) {
        world = *other;
        return std::nullopt;
    }));
    sotrilka::run::Run loaded;
    loaded.start(spec, schedule);
    loaded.runTo(5);
    EXPECT_EQ(loaded.sim().World.Pixel(100, 100), FreeColour);
    loaded.step();
    EXPECT_EQ(loaded.sim().World.Pixel(100, 100), FoodColour);
    // Resumed: no picture, nothing refilled.
    Checkpoint checkpoint;
    ASSERT_FALSE(readCheckpoint(checkpointBytes(run), checkpoint));
    sotrilka::run::Run resumed;
    resumed.resume(std::move(checkpoint));
    EXPECT_EQ(resumed.picture(), nullptr);
    const uint64_t before = resumed.counts().food;
    resumed.perform(ControlKind::Refill);
    EXPECT_EQ(resumed.counts().food, before);
}

TEST(RunTest, IsTheSimulationSteppedByHandAndCountsStayExact) {
    const auto other = SmallWorld(90, 70);
    for (const TProgram program : {TProgram::Full, TProgram::AntsOnly}) {
        RunSpec spec;
        spec.picture = SmallWorld();
        spec.program = program;
        spec.settings = {{TSettingId::AntCount, 60}, {TSettingId::PredatorCount, 20}};
        spec.seed = 12345;
        std::vector<Control> controls{At("0:paint=food@70,40,6,6"),
                                      At("10:reset"),
                                      At("15:paint=obstacle@0,0,200,3"),
                                      At("20:load=x"),
                                      At("25:WorldResetPeriod=500"),
                                      At("30:stop"),
                                      At("33:start"),
                                      At("40:paint=free@0,0,160,120")};
        auto schedule = std::make_shared<Schedule>(controls);
        ASSERT_FALSE(schedule->readPictures([&](const std::string&, TWorld& world) {
            world = *other;
            return std::optional<std::string>();
        }));
        sotrilka::run::Run run;
        TextOut lines;
        TraceLines trace(lines);
        run.addObserver(trace);
        run.start(spec, schedule);

        auto sim = std::make_unique<TSimulation>();
        sim->Program = program;
        sim->RandomState.S = spec.seed;
        StartUp(*sim);
        sim->World = *spec.picture;
        ResetWorld(*sim);
        ApplySetting(sim->Params, TSettingId::AntCount, 60);
        ApplySetting(sim->Params, TSettingId::PredatorCount, 20);
        ResetWorld(*sim);
        sim->Params.Running = true;
        sim->Totals = {};
        std::string expected;
        size_t next = 0;
        auto perform = [&](uint64_t tick) {
            for (; next < controls.size() && controls[next].tick == tick; ++next)
                performControl(*sim, controls[next],
                               controls[next].kind == ControlKind::Load ? other.get() : nullptr);
        };
        perform(0);
        EXPECT_EQ(run.foodStart(), observe::countRaster(sim->World).food);
        for (uint64_t t = 1; t <= 60; ++t) {
            SimulationTick(*sim);
            expected += observe::traceLine(t, *sim);
            perform(t);
            run.step();
            const observe::TickCounts counts = run.counts();
            EXPECT_EQ(observe::countValues(counts),
                      observe::countValues(observe::countTick(run.sim())))
                << "tick " << t;
        }
        EXPECT_EQ(lines.text, expected);
        EXPECT_EQ(observe::stateText(run.sim()), observe::stateText(*sim));
        EXPECT_EQ(run.sim().World.Pixels, sim->World.Pixels);
    }
}

// The counts rows: the header, then a row every K-th tick, taken before the tick's controls.
TEST(RunTest, CountsRowsEveryKthTick) {
    RunSpec spec;
    spec.picture = SmallWorld();
    auto schedule = std::make_shared<Schedule>(std::vector<Control>{At("7:reset")});
    sotrilka::run::Run run;
    TextOut text;
    CountsRows rows(text, 7);
    run.addObserver(rows);
    run.start(spec, schedule);
    run.runTo(20);
    ASSERT_EQ(text.text.rfind(CountsRows::header(), 0), 0u);
    const std::string body = text.text.substr(CountsRows::header().size());
    ASSERT_EQ(std::count(body.begin(), body.end(), '\n'), 2);
    EXPECT_EQ(body.rfind("7,8,", 0), 0u) << body;  // TickCount 8 after 7 ticks: before the reset
    EXPECT_NE(body.find("\n14,"), std::string::npos) << body;
}

// A run saved and read back goes on as the unbroken one, across the wrap of the 16-bit
// tick counter, and a checkpoint read and saved again is the same file.
TEST(RunTest, ACheckpointGoesOnExactlyAcrossTheCountersWrap) {
    RunSpec spec;
    spec.picture = SmallWorld();
    spec.settings = {{TSettingId::PredatorCount, 30}, {TSettingId::NestRadius, 40}};
    auto schedule =
        std::make_shared<Schedule>(std::vector<Control>{At("20:AntCount=30"), At("35:reset")});
    std::string saved;
    sotrilka::run::Run whole;
    whole.setCheckpointWriter([&](const std::string&, const std::string& bytes) {
        saved = bytes;
        return std::optional<std::string>();
    });
    TextOut wholeLines;
    TraceLines wholeTrace(wholeLines);
    whole.addObserver(wholeTrace);
    whole.start(spec, schedule);
    whole.runTo(20);
    // The counter at the top of its range, as predators in the nest can leave it: the next
    // tick resets the world.
    whole.sim().Params.TickCount = 65535;
    whole.perform(At("20:save=x"));
    whole.runTo(60);
    ASSERT_FALSE(saved.empty());

    Checkpoint checkpoint;
    ASSERT_FALSE(readCheckpoint(saved, checkpoint));
    EXPECT_EQ(checkpoint.tick, 20u);
    EXPECT_EQ(checkpoint.sim->Params.TickCount, 65535);
    ASSERT_EQ(checkpoint.controls.size(), 1u);
    sotrilka::run::Run part;
    TextOut partLines;
    TraceLines partTrace(partLines);
    part.addObserver(partTrace);
    part.resume(std::move(checkpoint));
    EXPECT_EQ(part.sim().Params.AntCount, 30);
    part.runTo(60);
    EXPECT_EQ(wholeLines.text.substr(wholeLines.text.size() - partLines.text.size()),
              partLines.text);
    EXPECT_EQ(std::count(partLines.text.begin(), partLines.text.end(), '\n'), 40);
    EXPECT_EQ(observe::stateText(part.sim()), observe::stateText(whole.sim()));
    EXPECT_EQ(part.startValues(), whole.startValues());
}

TEST(RunTest, ACheckpointReadAndSavedAgainIsTheSameFile) {
    RunSpec spec;
    spec.picture = SmallWorld();
    auto schedule = std::make_shared<Schedule>(
        std::vector<Control>{At("5:save=a"), At("9:save=b"), At("12:load=p"), At("15:reset")});
    ASSERT_FALSE(schedule->readPictures([](const std::string&, TWorld& world) {
        world = *SmallWorld(50, 40);
        return std::optional<std::string>();
    }));
    std::map<std::string, std::string> saved;
    sotrilka::run::Run run;
    run.setCheckpointWriter([&](const std::string& file, const std::string& bytes) {
        saved[file] = bytes;
        return std::optional<std::string>();
    });
    run.start(spec, schedule);
    run.runTo(20);
    ASSERT_EQ(saved.size(), 2u);
    // The checkpoint of tick 5, continued to its next save, gives the checkpoint of tick 9.
    Checkpoint five;
    ASSERT_FALSE(readCheckpoint(saved["a"], five));
    sotrilka::run::Run part;
    std::string nine;
    part.setCheckpointWriter([&](const std::string& file, const std::string& bytes) {
        if (file == "b") nine = bytes;
        return std::optional<std::string>();
    });
    part.resume(std::move(five));
    part.runTo(9);
    EXPECT_TRUE(nine == saved["b"]);
    // A writer that fails stops the run at the save, with its reason.
    sotrilka::run::Run failing;
    failing.setCheckpointWriter([](const std::string& file, const std::string&) {
        return std::optional<std::string>("Cannot create file " + file + ": Permission denied");
    });
    failing.start(spec, schedule);
    failing.runTo(20);
    EXPECT_EQ(failing.tick(), 5u);
    EXPECT_EQ(failing.saveError(), "Cannot create file a: Permission denied");
}

// An ant beyond the raster (a smaller world loaded under it, or a checkpoint that places
// it there) walks on as a carrying ant does, and its coordinates wrap as int32 does.
TEST(RunTest, AnAntBeyondTheRasterWalksOnAcrossTheWrapOfItsCoordinates) {
    RunSpec spec;
    spec.picture = SmallWorld();
    spec.settings = {{TSettingId::AntCount, 1}};
    sotrilka::run::Run run;
    run.start(spec);
    const auto left = std::find_if(TrailHeadingTable.begin(), TrailHeadingTable.end(),
                                   [](const TOffset& o) { return o.Dx == -1 && o.Dy == 0; });
    ASSERT_NE(left, TrailHeadingTable.end());
    TAnt& ant = run.sim().Ants[0];
    ant = TAnt{};
    ant.X = std::numeric_limits<int32_t>::min();
    ant.Y = 10;
    ant.Carrying = true;
    ant.Heading = static_cast<int8_t>(left - TrailHeadingTable.begin());
    const std::vector<int32_t> before = run.sim().World.Pixels;
    run.step();
    EXPECT_EQ(run.sim().Ants[0].X, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(run.sim().Ants[0].Y, 10);
    run.step();
    EXPECT_EQ(run.sim().Ants[0].X, std::numeric_limits<int32_t>::max() - 1);
}

// A checkpoint whose parameters no settings give is refused with its reason: out of their
// ranges they divide by zero (a reset period of 0) or overflow (the guards' limit).
TEST(RunTest, ACheckpointOfImpossibleParametersIsRefused) {
    RunSpec spec;
    spec.picture = SmallWorld();
    sotrilka::run::Run run;
    run.start(spec);
    run.runTo(3);
    Checkpoint good;
    ASSERT_FALSE(readCheckpoint(checkpointBytes(run), good));
    const TParameters saved = run.sim().Params;
    const std::vector<std::pair<const char*, void (*)(TParameters&)>> cases{
        {"guard limit far below the guard colours",
         [](TParameters& p) { p.GuardLimit = std::numeric_limits<int32_t>::min() + 923; }},
        {"guard count 1", [](TParameters& p) { p.GuardLimit = GuardColourBase + 1; }},
        {"guard count 101", [](TParameters& p) { p.GuardLimit = GuardColourBase + 101; }},
        {"reset period 0", [](TParameters& p) { p.WorldResetPeriod = 0; }},
        {"nest redraw period 49", [](TParameters& p) { p.NestRedrawPeriod = 49; }},
        {"no ants", [](TParameters& p) { p.AntCount = 0; }},
        {"action radius 1001", [](TParameters& p) { p.ActionRadius = 1001; }},
        {"predators 101", [](TParameters& p) { p.PredatorCount = 101; }},
        {"fight length 49", [](TParameters& p) { p.FightLength = 49; }},
        {"nest radius 9", [](TParameters& p) { p.NestRadius = 9; }},
        {"turn probability not a percentage",
         [](TParameters& p) { p.TurnProbability = std::nextafter(p.TurnProbability, 1.0f); }},
        {"turn probability NaN",
         [](TParameters& p) { p.TurnProbability = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const auto& [what, change] : cases) {
        run.sim().Params = saved;
        change(run.sim().Params);
        Checkpoint checkpoint;
        EXPECT_EQ(readCheckpoint(checkpointBytes(run), checkpoint),
                  std::optional<std::string>(
                      "the checkpoint's parameters are out of their settings' ranges"))
            << what;
        EXPECT_EQ(checkpoint.sim, nullptr) << what;
    }
    // Every value at the ends of the ranges is one a run may hold.
    run.sim().Params = saved;
    run.sim().Params.GuardLimit = GuardColourBase + 100;
    run.sim().Params.WorldResetPeriod = 500;
    run.sim().Params.TurnProbability = TurnProbabilityOfPercent(100);
    Checkpoint ends;
    EXPECT_FALSE(readCheckpoint(checkpointBytes(run), ends));
}

// Every setting comes back from a checkpoint: the run's start settings and, of each setting
// that is a parameter, the value the block holds (at each end of the range, none a default).
TEST(RunTest, EverySettingComesBackFromACheckpoint) {
    for (const bool atMax : {false, true}) {
        RunSpec spec;
        spec.picture = SmallWorld();
        for (const TSetting& s : Settings) {
            const int value = atMax || s.Min == s.Default ? s.Max : s.Min;
            spec.settings.push_back({s.Id, value});
        }
        sotrilka::run::Run run;
        run.start(spec);
        run.runTo(2);
        Checkpoint read;
        ASSERT_FALSE(readCheckpoint(checkpointBytes(run), read));
        EXPECT_EQ(read.spec.settings, spec.settings);
        for (const TSetting& s : Settings) {
            if (s.Store.Position == nullptr) continue;
            EXPECT_EQ(s.Store.Position(read.sim->Params), s.Store.Position(run.sim().Params))
                << s.Name;
            EXPECT_NE(s.Store.Position(read.sim->Params), s.Default) << s.Name;
        }
    }
}

// The bytes of a checkpoint with its checksum made anew.
std::string WithChecksum(std::string body) {
    const uint32_t crc = crc32(body);
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<char>((crc >> (8 * i)) & 0xff));
    return body;
}

// A setting's entry as a checkpoint holds it: its name's length, the name, the value.
std::string Entry(std::string_view name, int32_t value) {
    std::string out;
    for (const uint32_t v : {static_cast<uint32_t>(name.size())})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    out += name;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff));
    return out;
}

// The parameters are read by the settings' names, in any order; a name the table lacks, a
// setting given twice or one that is no parameter is refused, and so is a checkpoint that
// lacks a setting's parameter, with its name, never taken as 0.
TEST(RunTest, ACheckpointsParametersAreFoundByName) {
    RunSpec spec;
    spec.picture = SmallWorld();
    sotrilka::run::Run run;
    run.start(spec, std::make_shared<Schedule>(std::vector<Control>{At("0:NestRadius=40")}));
    run.runTo(3);
    const std::string bytes = checkpointBytes(run);
    // The start's settings are none here: the first entry is the parameter block's.
    const std::string ants = Entry("AntCount", run.sim().Params.AntCount);
    const std::string nest = Entry("NestRadius", 40);
    const size_t at = bytes.find(ants);
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(bytes.find(nest), std::string::npos);
    const auto replaced = [&](const std::string& entry, int32_t more = 0) {
        std::string out = bytes.substr(0, at) + entry + bytes.substr(at + ants.size());
        uint32_t n = 0;
        std::memcpy(&n, out.data() + at - 4, 4);
        n = static_cast<uint32_t>(static_cast<int32_t>(n) + more);
        std::memcpy(out.data() + at - 4, &n, 4);
        return WithChecksum(out.substr(0, out.size() - 4));
    };
    std::string reordered = bytes;
    reordered.erase(reordered.find(nest), nest.size());
    reordered.insert(at, nest);
    Checkpoint read;
    ASSERT_FALSE(readCheckpoint(WithChecksum(reordered.substr(0, reordered.size() - 4)), read));
    EXPECT_EQ(read.sim->Params.NestRadius, 40);
    EXPECT_EQ(read.sim->Params.AntCount, run.sim().Params.AntCount);
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"lacking AntCount", replaced("", -1),
         "the checkpoint gives no value of the setting AntCount (it was written before the "
         "setting was)"},
        {"an unknown name", replaced(Entry("AntCounts", 10)),
         "the checkpoint names an unknown setting 'AntCounts'"},
        {"a name with a line end", replaced(Entry("Ant\nCount", 10)),
         "the checkpoint names an unknown setting 'Ant\\x0aCount'"},
        {"NestRadius twice", replaced(Entry("NestRadius", 40)), "the checkpoint is damaged"},
        {"the timer, no parameter", replaced(Entry("TimerInterval", 40)),
         "the checkpoint is damaged"},
        {"AntCount 0", replaced(Entry("AntCount", 0)),
         "the checkpoint's parameters are out of their settings' ranges"},
        {"one entry more than there are", replaced(ants + Entry("Extra", 1), 1),
         "the checkpoint names an unknown setting 'Extra'"},
    };
    for (const auto& c : cases) {
        Checkpoint checkpoint;
        EXPECT_EQ(readCheckpoint(c.bytes, checkpoint), std::optional<std::string>(c.message))
            << c.what;
    }
}

// A checkpoint that holds what no run makes is refused with its reason, behind a valid
// checksum: a colour beyond 24 bits under a guard once overflowed its climb, and a pixel
// beyond them the counts; a count of start values unlike the columns' was read past its
// end; the last tick a run counts has no tick after it.
TEST(RunTest, ACheckpointOfAStateNoRunMakesIsRefused) {
    RunSpec spec;
    spec.picture = SmallWorld();
    sotrilka::run::Run run;
    run.start(spec);
    run.runTo(3);
    const TSimulation saved = run.sim();
    const std::string agents =
        "the checkpoint holds an agent or pixel no run can make (a colour beyond 24 bits, a "
        "heading beyond 7)";
    const std::vector<std::pair<const char*, void (*)(TSimulation&)>> cases{
        {"a guard on a colour past 24 bits",
         [](TSimulation& s) { s.Guards[0].UnderColour = 0x7FFFFFFF; }},
        {"an ant on a negative colour", [](TSimulation& s) { s.Ants[4].UnderColour = -2; }},
        {"a predator's opponent past 24 bits",
         [](TSimulation& s) { s.Predators[1].Opponent = 0x1000000; }},
        {"a pixel past 24 bits", [](TSimulation& s) { s.World.Pixels[7] = 0x01000000; }},
        {"a negative pixel", [](TSimulation& s) { s.World.Pixels.back() = INT32_MIN; }},
        {"an ant heading 8", [](TSimulation& s) { s.Ants[0].Heading = 8; }},
        {"a guard heading 200", [](TSimulation& s) { s.Guards[3].Heading = 200; }},
        {"nine guards beside a predator",
         [](TSimulation& s) { s.Predators[0].AdjacentGuards = 9; }},
    };
    for (const auto& [what, change] : cases) {
        run.sim() = saved;
        change(run.sim());
        Checkpoint checkpoint;
        EXPECT_EQ(readCheckpoint(checkpointBytes(run), checkpoint),
                  std::optional<std::string>(agents))
            << what;
        EXPECT_EQ(checkpoint.sim, nullptr) << what;
    }
    // What lies beyond the raster, and every 24-bit colour, a run may hold.
    run.sim() = saved;
    run.sim().Guards[0].UnderColour = OutsideColour;
    run.sim().Predators[0].Opponent = OutsideColour;
    run.sim().World.Pixels[0] = 0xFFFFFF;
    run.sim().World.Pixels[1] = 0;
    const std::string good = checkpointBytes(run);
    Checkpoint checkpoint;
    ASSERT_FALSE(readCheckpoint(good, checkpoint));

    // The count of start values at byte 50 (no settings, no world's name), the values after
    // it; the tick at byte 34.
    const size_t countAt = 50;
    const size_t columns = 2 + observe::CountColumns.size();
    ASSERT_EQ(static_cast<unsigned char>(good[countAt]), columns);
    const std::string head = good.substr(0, countAt);
    const std::string tail =
        good.substr(countAt + 4 + 8 * columns, good.size() - 4 - countAt - 4 - 8 * columns);
    for (const uint32_t n : {3u, 8u, static_cast<uint32_t>(columns) + 1}) {
        std::string bytes = head;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
        bytes += std::string(8 * n, '\0') + tail;
        EXPECT_EQ(readCheckpoint(WithChecksum(bytes), checkpoint),
                  "the checkpoint holds " + std::to_string(n) +
                      " values at the start where a run has " + std::to_string(columns))
            << n;
    }
    std::string last = good.substr(0, good.size() - 4);
    last.replace(34, 8, std::string(8, '\xff'));
    EXPECT_EQ(readCheckpoint(WithChecksum(last), checkpoint),
              std::optional<std::string>("the checkpoint's tick is past the last"));
}

// A control due in a checkpoint is refused unless it is written as the writer writes it
// (here "05:reset" for "5:reset"): read and saved again, a checkpoint is the same file.
TEST(RunTest, ACheckpointsControlInAnotherFormIsRefused) {
    RunSpec spec;
    spec.picture = SmallWorld();
    sotrilka::run::Run run;
    run.start(spec, std::make_shared<Schedule>(std::vector<Control>{At("5:reset")}));
    run.runTo(2);
    const std::string bytes = checkpointBytes(run);
    const std::string text = "5:reset";
    const size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.substr(at - 4, 4), std::string("\x07\0\0\0", 4));
    std::string other = bytes.substr(0, at - 4) + std::string("\x08\0\0\0", 4) + "0" +
                        bytes.substr(at, bytes.size() - 4 - at);
    const uint32_t crc = crc32(other);
    for (int i = 0; i < 4; ++i)
        other.push_back(static_cast<char>((crc >> (8 * i)) & 0xff));
    Checkpoint checkpoint;
    EXPECT_FALSE(readCheckpoint(bytes, checkpoint));
    EXPECT_EQ(readCheckpoint(other, checkpoint),
              std::optional<std::string>(
                  "the checkpoint holds a control not written as this program writes it: "
                  "05:reset"));
}

}  // namespace
}  // namespace sotrilka::run
