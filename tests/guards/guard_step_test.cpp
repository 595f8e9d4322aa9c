// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_step.h"

#include <gtest/gtest.h>

#include "tests/guards/guard_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/random_draws.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::GuardAt;
using test::MakeSimulation;
using test::StateBefore;

const test::TLegend Shades{{'3', AlarmShade(3)}};

// A guard already surrounded by shades paints nothing but still raises the alarm, and
// neither moves, draws nor shows.
TEST(GuardStepTest, WatchingEndsTheTickEvenWhenNothingIsLeftToPaint) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation({"333", "3AP", "333"}, Shades);
        sim.RandomState.S = 5;
        TGuard guard = GuardAt(1, 1);
        guard.Responding = true;
        test::GuardStep(way, sim, guard, GuardColourBase);
        EXPECT_TRUE(guard.AlarmRaised);
        EXPECT_FALSE(guard.Responding);
        EXPECT_EQ(guard.X, 1);
        EXPECT_EQ(guard.Y, 1);
        EXPECT_RASTER(sim.World, {"333", "3AP", "333"}, Shades);
        EXPECT_EQ(sim.ShowCount, 0u);
        EXPECT_EQ(sim.RandomState.S, 5u);
    });
}

// Lower slots move first and later guards see what they left.
TEST(GuardStepTest, PatrolsWhenNotRespondingAndSeesEarlierGuardsOfTheTick) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation({"NNNN"});
        sim.Params.TurnProbability = 0.0f;
        TGuard first = GuardAt(1, 0, 2);
        TGuard second = GuardAt(0, 0, 2);
        sim.RandomState.S = StateBefore(0x80000000u);
        test::GuardStep(way, sim, first, GuardColourBase);
        sim.RandomState.S = StateBefore(0x80000000u);
        test::GuardStep(way, sim, second, GuardColourBase + 1);
        EXPECT_RASTER(sim.World, {"NBAN"});
        EXPECT_EQ(sim.ShowCount, 2u);
    });
}

}  // namespace
}  // namespace sotrilka
