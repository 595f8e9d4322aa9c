// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_climb_alarm.h"

#include <gtest/gtest.h>

#include "guards/guard_step.h"
#include "tests/guards/guard_test_support.h"
#include "tests/support/agent_records.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::MakeSimulation;

// Shades of rings 1..4 ('!' is ring 1 in the default legend).
const test::TLegend Shades{{'2', AlarmShade(2)}, {'3', AlarmShade(3)}, {'4', AlarmShade(4)}};

// An active guard of heading 0 that is already responding, with `under` as the colour it stands
// on. The climb goes by that colour, so it must be the shade the case is about.
TGuard Responder(int32_t x, int32_t y, int32_t under) {
    TGuard guard = test::ActiveAt<TGuard>(x, y, 0, under);
    guard.Responding = true;
    return guard;
}

// One climb from the centre of a 3 x 3 raster, as maps before and after. The lists only refer to
// their arrays, which live as long as the static table; a case returned from a function would
// leave them dangling.
struct TClimbCase {
    const char* Name;
    std::initializer_list<std::string_view> Before;
    int32_t Under;
    std::initializer_list<std::string_view> After;
};

// The guard 'A' stands on shade 3 in every case.
const TClimbCase ClimbCases[] = {
    {"one shade higher beats an equal one earlier in the scan",
     {"3NN", "2AN", "NNN"},
     AlarmShade(3),
     {"3NN", "A3N", "NNN"}},
    {"equal shade, the first in scan order",
     {"N4N", "NA3", "3NN"},
     AlarmShade(3),
     {"N4N", "N3A", "3NN"}},
    {"a lower shade or plain floor is never taken: it stays",
     {"4NN", "NAN", "NN4"},
     AlarmShade(3),
     {"4NN", "NAN", "NN4"}},
};

TEST(GuardClimbAlarmTest, ClimbsToTheNextShadeElseAlongItsRingElseStays) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (const TClimbCase& c : ClimbCases) {
            SCOPED_TRACE(c.Name);
            // Built afresh for each case and each way of writing, since the climb changes the
            // raster and the show count. In the first case the guard leaves (1, 1) for shade 2 at
            // (0, 1), passing over the equal shade 3 at (0, 0), and its own shade 3 goes back to
            // the centre.
            TSimulation sim = MakeSimulation(c.Before, Shades);
            sim.RandomState.S = 77;
            TGuard guard = Responder(1, 1, c.Under);
            test::GuardClimbAlarm(way, sim, guard, GuardColourBase);
            EXPECT_RASTER(sim.World, c.After, Shades);
            EXPECT_TRUE(guard.Responding);
            // One show in the staying case too: a guard that finds no shade to take still redraws
            // itself.
            EXPECT_EQ(sim.ShowCount, 1u);
            EXPECT_EQ(sim.RandomState.S, 77u) << "climbing draws nothing";
        }
    });
}

// Ring 1 has no shade above it; the responder walks round it. A guard that stayed on
// plain shade 3 when the rings were wiped keeps writing it back and standing still.
TEST(GuardClimbAlarmTest, WalksRoundRingOneAndStandsStillWhenTheRingsAreGone) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Of the guard's neighbours, (1, 1) holds another guard, while (2, 1) and (1, 2) are ring
        // 1. The scan goes row by row, so (2, 1) is taken.
        TSimulation sim = MakeSimulation({"!!!", "!B!", "!!A"});
        TGuard guard = Responder(2, 2, AlarmShade(1));
        test::GuardClimbAlarm(way, sim, guard, GuardColourBase);
        EXPECT_EQ(guard.X, 2);
        EXPECT_EQ(guard.Y, 1);
        EXPECT_EQ(guard.UnderColour, AlarmShade(1));

        TSimulation wiped = MakeSimulation({"NNN", "NAN", "NNN"}, Shades);
        TGuard stuck = Responder(1, 1, AlarmShade(3));
        // Goes through the whole step, not the climb alone, and three times over, to show that the
        // guard neither drops its response nor falls back to patrolling in a later tick.
        for (int i = 0; i < 3; ++i)
            test::GuardStep(way, wiped, stuck, GuardColourBase);
        EXPECT_EQ(stuck.X, 1);
        EXPECT_EQ(stuck.Y, 1);
        EXPECT_TRUE(stuck.Responding);
        EXPECT_EQ(stuck.UnderColour, AlarmShade(3));
        EXPECT_RASTER(wiped.World, {"NNN", "NAN", "NNN"});
    });
}

}  // namespace
}  // namespace sotrilka
