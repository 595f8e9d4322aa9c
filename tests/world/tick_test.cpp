// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick/tick.h"

#include <gtest/gtest.h>

#include <vector>

namespace sotrilka {
namespace {

class TickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartUp(sim);
        // The schedules are the tick's own; predators raiding the nest would also move
        // TickCount, so they stay out of these tests.
        sim.Program = TProgram::AntsOnly;
        sim.World.Assign(81, 61, std::vector<int32_t>(81 * 61, FreeColour));
        ResetWorld(sim);
    }
    // Marks a pixel of the nest disc out of the ants' reach, so that a repaint shows.
    void Scratch() { sim.World.SetPixel(40 + 24, 30, 0x123456); }
    bool Repainted() const { return sim.World.Pixel(40 + 24, 30) == NestColour; }

    TSimulation sim;
};

TEST_F(TickTest, StoppedTickMovesNothing) {
    const auto pixels = sim.World.Pixels;
    const uint32_t s = sim.RandomState.S;
    SimulationTick(sim);
    EXPECT_EQ(sim.Params.TickCount, 1);
    EXPECT_EQ(sim.World.Pixels, pixels);
    EXPECT_EQ(sim.RandomState.S, s);
}

TEST_F(TickTest, RunningTickCountsAndAntsOnlyShowsOnce) {
    sim.Params.Running = true;
    SimulationTick(sim);
    EXPECT_EQ(sim.Params.TickCount, 2);
    // In the ants-only program a plain tick shows the raster exactly once.
    for (int i = 0; i < 20; ++i) {
        const uint64_t before = sim.ShowCount;
        SimulationTick(sim);
        EXPECT_EQ(sim.ShowCount, before + 1);
    }
    EXPECT_EQ(sim.Params.TickCount, 22);
}

TEST_F(TickTest, NestIsRepaintedWhenTheCountIsAMultipleOfThePeriod) {
    sim.Params.Running = true;
    sim.Params.TickCount = 99;
    Scratch();
    SimulationTick(sim);  // begins with 99
    EXPECT_FALSE(Repainted());
    SimulationTick(sim);  // begins with 100
    EXPECT_TRUE(Repainted());
    EXPECT_EQ(sim.Params.TickCount, 101);
}

TEST_F(TickTest, StoppedOnAMultipleRepaintsOnEveryCall) {
    sim.Params.TickCount = 200;
    for (int i = 0; i < 3; ++i) {
        Scratch();
        const uint64_t shows = sim.ShowCount;
        SimulationTick(sim);
        EXPECT_TRUE(Repainted());
        EXPECT_EQ(sim.ShowCount, shows + 1);
    }
    EXPECT_EQ(sim.Params.TickCount, 200);
}

TEST_F(TickTest, PeriodicResetAfterWorldResetPeriodTicks) {
    sim.Params.Running = true;
    sim.Params.TickCount = 1000;
    sim.World.SetPixel(1, 1, 7);  // a track pixel
    SimulationTick(sim);          // repaint, then the agents
    EXPECT_EQ(sim.World.Pixel(1, 1), 7);
    EXPECT_EQ(sim.Params.TickCount, 1001);
    SimulationTick(sim);  // reset, TickCount 1, then the first step on the new world
    EXPECT_EQ(sim.World.Pixel(1, 1), FreeColour);
    EXPECT_EQ(sim.Params.TickCount, 2);
}

TEST_F(TickTest, LoweringThePeriodBelowAFrozenCountResetsWhileStopped) {
    sim.Params.TickCount = 800;
    sim.Params.WorldResetPeriod = 500;
    sim.World.SetPixel(1, 1, 7);
    SimulationTick(sim);
    EXPECT_EQ(sim.World.Pixel(1, 1), FreeColour);
    EXPECT_EQ(sim.Params.TickCount, 1);
}

TEST_F(TickTest, WrappedCountsRepaintOrReset) {
    sim.Params.TickCount = 0;  // 0 mod anything is 0
    Scratch();
    SimulationTick(sim);
    EXPECT_TRUE(Repainted());
    for (uint16_t wrapped : {uint16_t{65535}, uint16_t{65534}}) {
        sim.Params.TickCount = wrapped;
        sim.Params.WorldResetPeriod = 10000;
        SimulationTick(sim);
        EXPECT_EQ(sim.Params.TickCount, 1);
    }
    sim.Params.Running = true;
    sim.Params.TickCount = 65535;
    sim.Params.WorldResetPeriod = 65535;  // only reachable here: shows the increment wraps
    SimulationTick(sim);
    EXPECT_EQ(sim.Params.TickCount, 0);
}

TEST_F(TickTest, AntsOnlyResetStillSeedsGuardsAndPredators) {
    TSimulation full, lite;
    for (TSimulation* s : {&full, &lite}) {
        StartUp(*s);
        s->World = sim.World;
    }
    lite.Program = TProgram::AntsOnly;
    ResetWorld(full);
    ResetWorld(lite);
    EXPECT_EQ(full.RandomState.S, lite.RandomState.S);
    EXPECT_TRUE(lite.Guards[4].Active);
    EXPECT_TRUE(lite.Predators[4].Active);
}

}  // namespace
}  // namespace sotrilka
