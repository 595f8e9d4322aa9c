// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_patrol.h"

#include <gtest/gtest.h>

#include "tests/guards/guard_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/random_draws.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::MakeSimulation;

using test::StateAfterDraws;
using test::StateBefore;

using test::GuardAt;

struct TTurnCase {
    float P;
    uint8_t Heading;
    uint32_t FirstDraw;  // S after the first draw
    uint8_t Expected;
    int Draws;
};

// With p = 0.1f the thresholds are 0.6 - p = 0.4999999985 and 0.4 + p = 0.5000000015.
// The second draw follows from the first: 0x40000000 -> 0.25..., 0x60000000 -> 0.875...,
// 0x80000000 -> 0.5000000002, 0x70000000 -> 0.1875...
constexpr TTurnCase TurnCases[] = {
    {0.1f, 7, 0xC0000000u, 0, 1},  // clockwise wraps 7 -> 0
    {0.1f, 0, 0x40000000u, 7, 2},  // anticlockwise wraps 0 -> 7
    {0.1f, 3, 0x60000000u, 3, 2},  // keeps its heading
    {0.1f, 3, 0x80000000u, 4, 1},  // 0.5 exceeds 0.6 - 0.1f
    {0.1f, 3, 0x7FFFFFFAu, 4, 1},  // just above 0.6 - p as formed from the float
    {0.1f, 3, 0x7FFFFFF9u, 2, 2},  // just below it; the next draw is small
    {0.6f, 5, 0x00000000u, 6, 1},  // p >= 0.6: even a draw of 0 turns clockwise
    {0.0f, 5, 0x80000000u, 5, 2},  // p = 0: 0.5 keeps the heading (0.5 is not above 0.6)
    {0.0f, 5, 0x70000000u, 4, 2},  // p = 0: second draw 0.1875 < 0.4
};

TEST(GuardPatrolTest, TurnsByItsDrawsAndWrapsTheHeading) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (const TTurnCase& c : TurnCases) {
            SCOPED_TRACE(testing::Message()
                         << "p " << c.P << " first draw " << std::hex << c.FirstDraw);
            TSimulation sim = MakeSimulation({"#####", "#####", "##A##", "#####", "#####"});
            sim.Params.TurnProbability = c.P;
            sim.RandomState.S = StateBefore(c.FirstDraw);
            const uint32_t before = sim.RandomState.S;
            TGuard guard = GuardAt(2, 2, c.Heading);
            test::GuardPatrol(way, sim, guard, GuardColourBase);
            EXPECT_EQ(guard.Heading, c.Expected);
            EXPECT_EQ(sim.RandomState.S, StateAfterDraws(before, c.Draws));
        }
    });
}

// 0x80000000 with p = 0 keeps the heading, so the walk follows the heading as given.
TEST(GuardPatrolTest, WalksItsHeadingOntoPlainFloor) {
    test::ForBothWrites([&](test::TWritesWay way) {
        constexpr struct {
            uint8_t Heading;
            int32_t Dx, Dy;
        } Steps[] = {{0, 0, -1}, {1, 1, -1}, {2, 1, 0},  {3, 1, 1},
                     {4, 0, 1},  {5, -1, 1}, {6, -1, 0}, {7, -1, -1}};
        for (const auto& s : Steps) {
            SCOPED_TRACE(static_cast<int>(s.Heading));
            TSimulation sim = MakeSimulation({"NNN", "NNN", "NNN"});
            sim.Params.TurnProbability = 0.0f;
            sim.RandomState.S = StateBefore(0x80000000u);
            TGuard guard = GuardAt(1, 1, s.Heading);
            test::GuardPatrol(way, sim, guard, GuardColourBase + 1);
            EXPECT_EQ(guard.X, 1 + s.Dx);
            EXPECT_EQ(guard.Y, 1 + s.Dy);
            EXPECT_EQ(guard.UnderColour, NestColour);
            EXPECT_FALSE(guard.Responding);
            EXPECT_EQ(sim.World.Pixel(guard.X, guard.Y), GuardColourBase + 1);
            EXPECT_EQ(sim.World.Pixel(1, 1), NestColour);
            EXPECT_EQ(sim.ShowCount, 1u);
        }
    });
}

// Heading 2 points east at the blocker; the guard writes its floor back and redraws itself.
TEST(GuardPatrolTest, StaysWhenItsHeadingDoesNotPointAtPlainFloor) {
    test::ForBothWrites([&](test::TWritesWay way) {
        const test::TLegend legend{{'x', 0x008082}, {'y', 0x008084}};
        for (const char* blocker : {"a", "B", "3", "H", ".", "#", "F", "x", "y", "P"}) {
            SCOPED_TRACE(blocker);
            const std::string row = std::string("NA") + blocker;
            TSimulation sim = MakeSimulation({"NNN", row, "NNN"}, legend);
            sim.Params.TurnProbability = 0.0f;
            sim.RandomState.S = StateBefore(0x80000000u);
            TGuard guard = GuardAt(1, 1, 2);
            test::GuardPatrol(way, sim, guard, GuardColourBase);
            EXPECT_EQ(guard.X, 1);
            EXPECT_EQ(guard.Y, 1);
            EXPECT_EQ(guard.UnderColour, NestColour);
            EXPECT_RASTER(sim.World, {"NNN", row, "NNN"}, legend);
            EXPECT_EQ(sim.ShowCount, 1u);
        }
        // The raster's edge stops it too.
        TSimulation sim = MakeSimulation({"NA"});
        sim.Params.TurnProbability = 0.0f;
        sim.RandomState.S = StateBefore(0x80000000u);
        TGuard guard = GuardAt(1, 0, 2);
        test::GuardPatrol(way, sim, guard, GuardColourBase);
        EXPECT_EQ(guard.X, 1);
        EXPECT_RASTER(sim.World, {"NA"});
    });
}

// 0x008084 before the first shade in scan order is no alarm to a guard; of the two shades
// the one at (+1, -1) comes first. The heading (east onto floor) is not followed.
TEST(GuardPatrolTest, StepsOntoTheFirstAlarmShadeInScanOrderAndResponds) {
    test::ForBothWrites([&](test::TWritesWay way) {
        const test::TLegend legend{{'y', 0x008084}, {'k', 0x008085}, {'m', AlarmShade(3)}};
        TSimulation sim = MakeSimulation({"yNk", "mAN", "NNN"}, legend);
        sim.Params.TurnProbability = 0.0f;
        sim.RandomState.S = StateBefore(0x80000000u);
        TGuard guard = GuardAt(1, 1, 2);
        guard.UnderColour = AlarmShade(7);
        test::GuardPatrol(way, sim, guard, GuardColourBase);
        EXPECT_EQ(guard.X, 2);
        EXPECT_EQ(guard.Y, 0);
        EXPECT_TRUE(guard.Responding);
        EXPECT_EQ(guard.UnderColour, 0x008085);
        EXPECT_RASTER(sim.World, {"yNA", "mnN", "NNN"},
                      {{'y', 0x008084}, {'m', AlarmShade(3)}, {'n', AlarmShade(7)}});
        EXPECT_EQ(sim.ShowCount, 1u);
    });
}

}  // namespace
}  // namespace sotrilka
