// SPDX-License-Identifier: GPL-3.0-or-later
// The counts that follow the tick's writes against a full recount, tick by tick, over
// long runs at the maximum counts on the shipped worlds: through periodic resets, nest
// repaints, settings changes, loads and assignments of the whole simulation.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>

#include "observe/statistics.h"
#include "picture/picture_file.h"
#include "tick/tick.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka {
namespace {

struct TCountedWorld {
    const char* File;  // under the assets folder
    int Ticks;
};

constexpr TCountedWorld CountedWorlds[] = {
    {"prostredi1.bmp", 6000},    {"worlds/maze.bmp", 3000},      {"worlds/river.bmp", 3000},
    {"worlds/crumbs.bmp", 3000}, {"worlds/corridors.bmp", 2000}, {"worlds/open2048.bmp", 1500},
};

void ExpectSameCounts(const observe::TickCounts& kept, const observe::TickCounts& full, int tick) {
    std::string a, b;
    observe::appendCounts(kept, a);
    observe::appendCounts(full, b);
    ASSERT_EQ(a, b) << "tick " << tick;
}

void MaxCounts(TParameters& params) {
    ApplySetting(params, TSettingId::AntCount, 255);
    ApplySetting(params, TSettingId::GuardCount, 100);
    ApplySetting(params, TSettingId::PredatorCount, 100);
    ApplySetting(params, TSettingId::WorldResetPeriod, 500);  // the shortest: many resets
    ApplySetting(params, TSettingId::NestRedrawPeriod, 50);
}

class CountingTest : public ::testing::TestWithParam<std::tuple<TCountedWorld, TProgram>> {};

// Started up on the picture `file` with the maximum counts, reset and running.
void StartOn(TSimulation& sim, const std::string& file, TProgram program) {
    StartUp(sim);
    sim.Program = program;
    ASSERT_FALSE(LoadPicture(file, sim.World));
    MaxCounts(sim.Params);
    ResetWorld(sim);
    sim.Params.Running = true;
}

TEST_P(CountingTest, KeptCountsEqualARecountAtEveryTick) {
    const auto& [world, program] = GetParam();
    const std::string file = std::string(SOTRILKA_ASSETS_DIR "/") + world.File;
    TSimulation sim;
    ASSERT_NO_FATAL_FAILURE(StartOn(sim, file, program));

    observe::TickCounter counter;
    ExpectSameCounts(counter.count(sim), observe::countTick(sim), 0);
    for (int tick = 1; tick <= world.Ticks; ++tick) {
        SimulationTick(sim);
        if (tick == world.Ticks / 4) {
            // A larger nest repaints over trails and food, fewer ants stop drawing.
            ApplySetting(sim.Params, TSettingId::NestRadius, 60);
            ApplySetting(sim.Params, TSettingId::AntCount, 120);
            ApplySetting(sim.Params, TSettingId::TurnPercent, 40);
        } else if (tick == world.Ticks / 2) {
            // The picture loaded again mid-run, as the window's load does.
            ASSERT_FALSE(LoadPicture(file, sim.World));
            ResetWorld(sim);
        } else if (tick == 3 * world.Ticks / 4) {
            // The whole simulation replaced: the raster's watch does not survive it.
            TSimulation copy = sim;
            SimulationTick(copy);
            sim = copy;
        }
        ExpectSameCounts(counter.count(sim), observe::countTick(sim), tick);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(sim.Totals.PeriodicResets, 0u);
    EXPECT_EQ(sim.World.Watch(), &counter);
}

// The watched raster's writes take the other compilation of the agents: a counted run
// and a plain one must make the same pixels and the same draws.
TEST_P(CountingTest, ACountedRunMovesAsAPlainOne) {
    const auto& [world, program] = GetParam();
    const std::string file = std::string(SOTRILKA_ASSETS_DIR "/") + world.File;
    TSimulation plain;
    ASSERT_NO_FATAL_FAILURE(StartOn(plain, file, program));
    TSimulation counted = plain;

    observe::TickCounter counter;
    counter.count(counted);
    for (int tick = 1; tick <= world.Ticks / 2; ++tick) {
        SimulationTick(plain);
        SimulationTick(counted);
        counter.count(counted);
        ASSERT_EQ(plain.RandomState.S, counted.RandomState.S) << "tick " << tick;
        if (tick % 50 == 0) {
            ASSERT_EQ(plain.World.Pixels, counted.World.Pixels) << "tick " << tick;
        }
    }
    EXPECT_EQ(plain.World.Pixels, counted.World.Pixels);
    EXPECT_EQ(plain.World.Watch(), nullptr);
    EXPECT_EQ(counted.World.Watch(), &counter);
}

std::string RunName(const ::testing::TestParamInfo<std::tuple<TCountedWorld, TProgram>>& info) {
    const auto& [world, program] = info.param;
    std::string name;
    for (const char* c = world.File; *c && *c != '.'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name + (program == TProgram::Full ? "Full" : "AntsOnly");
}

INSTANTIATE_TEST_SUITE_P(ShippedWorlds, CountingTest,
                         ::testing::Combine(::testing::ValuesIn(CountedWorlds),
                                            ::testing::Values(TProgram::Full, TProgram::AntsOnly)),
                         RunName);

}  // namespace
}  // namespace sotrilka
