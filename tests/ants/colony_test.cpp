// SPDX-License-Identifier: GPL-3.0-or-later
// The whole ants-only tick on a small world: one food patch away from the nest.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tick/tick.h"
#include "world/simulation.h"

namespace sotrilka {
namespace {

// Plays 1500 whole ticks on one small world, from the first food found to the trail erased after
// the last. FoodPatchWorld prepares the world and Count sums up its raster after each tick.
// Pick-ups and arrivals leave no record of their own, so the test finds them by comparing each
// ant's flags with a copy from the tick before.
constexpr int32_t Side = 61;

// StartUp goes first, and the raster and parameters are in place before ResetWorld, so the reset
// works with this world's size, ant count and nest radius.
TSimulation FoodPatchWorld() {
    TSimulation sim;
    StartUp(sim);
    sim.Program = TProgram::AntsOnly;
    std::vector<int32_t> pixels(static_cast<size_t>(Side) * Side, FreeColour);
    // Rows and columns 8 to 12 give 5 * 5 = 25 food pixels, the first at index 8 * 61 + 8 = 496.
    for (int32_t y = 8; y < 13; ++y) {
        for (int32_t x = 8; x < 13; ++x)
            pixels[static_cast<size_t>(y) * Side + x] = FoodColour;
    }
    sim.World.Assign(Side, Side, std::move(pixels));
    sim.Params.AntCount = 30;
    sim.Params.NestRadius = 8;
    sim.Params.WorldResetPeriod = 65535;  // no periodic reset wipes the trails
    ResetWorld(sim);
    sim.Params.Running = true;
    return sim;
}

struct TCensus {
    int Food = 0;
    int Trail = 0;  // marks and heads
    int Heads = 0;
};

// Each comparison adds 0 or 1. A head counts in Trail as well as in Heads.
TCensus Count(const TWorld& world) {
    TCensus c;
    for (int32_t v : world.Pixels) {
        c.Food += v == FoodColour;
        c.Trail += IsTrailValue(v);
        c.Heads += v == TrailHead;
    }
    return c;
}

TEST(ColonyTest, FoodIsFoundShuttledHomeAndTheExhaustedTrailErased) {
    TSimulation sim = FoodPatchWorld();
    // The reset must keep the food and start without a trail, or the ticks recorded below would
    // mean nothing.
    ASSERT_EQ(Count(sim.World).Food, 25);
    ASSERT_EQ(Count(sim.World).Trail, 0);

    // 0 stands for "not seen yet", which works because ticks count from 1.
    int firstTrailTick = 0, foodGoneTick = 0, firstEraserTick = 0;
    int followerPickUps = 0, carrierArrivals = 0, eraserArrivals = 0, peakTrail = 0;
    std::vector<TAnt> before(sim.Ants.begin(), sim.Ants.begin() + sim.Params.AntCount);
    for (int tick = 1; tick <= 1500; ++tick) {
        SimulationTick(sim);
        const TCensus c = Count(sim.World);
        peakTrail = std::max(peakTrail, c.Trail);
        if (c.Trail > 0 && firstTrailTick == 0) firstTrailTick = tick;
        if (c.Food == 0 && foodGoneTick == 0) foodGoneTick = tick;
        for (size_t i = 0; i < before.size(); ++i) {
            const TAnt& was = before[i];
            const TAnt& is = sim.Ants[i];
            // A following ant that took food at the head; a carrier that got it home.
            if (!was.Carrying && !was.Exploring && is.Carrying) ++followerPickUps;
            // An ant still laying its trail while carrying is left out, and so is one that ends up
            // exploring.
            if (was.Carrying && !was.LayingTrail && !is.Carrying && !is.Exploring) {
                ++carrierArrivals;
            }
            if (is.ErasingTrail && firstEraserTick == 0) firstEraserTick = tick;
            if (was.ErasingTrail && !is.ErasingTrail) {
                EXPECT_TRUE(is.Exploring);
                EXPECT_TRUE(IsNestGround(is.UnderColour));
                ++eraserArrivals;
            }
            // Has to come after all the comparisons, as it makes this tick's state the old one for
            // the next tick.
            before[i] = is;
        }
    }

    EXPECT_GT(firstTrailTick, 0) << "an explorer found food and laid a trail";
    EXPECT_GE(followerPickUps, 10) << "followers walked out to the head for more";
    EXPECT_GE(carrierArrivals, 10) << "carriers brought it home along the trail";
    ASSERT_GT(foodGoneTick, 0) << "the food ran out";
    ASSERT_GT(firstEraserTick, 0) << "a follower found the head empty";
    EXPECT_GE(eraserArrivals, 1) << "an eraser walked the trail into the nest";
    const TCensus end = Count(sim.World);
    EXPECT_EQ(end.Heads, 0);
    // Some marks may remain, though no head. The division drops the remainder: a peak of 43 allows
    // 10.
    EXPECT_LE(end.Trail, peakTrail / 4) << "peak " << peakTrail;
}

}  // namespace
}  // namespace sotrilka
