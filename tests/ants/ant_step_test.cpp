// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/ant_step.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ants/carry_home.h"
#include "ants/erase_trail.h"
#include "ants/follow_trail.h"
#include "ants/lay_trail_home.h"
#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::AfterDraws;
using test::Ant;
using test::Explorer;
using test::MakeSimulation;

// --- Dispatch ---------------------------------------------------------------------------

// A scene in which each trail behaviour leaves a different raster and record.
TSimulation DispatchScene() {
    // The character's column is x and the row is y, both from 0. The ant placed at (3, 3) stands
    // on the second `a`, with the 3 right above it and the 1 diagonally below.
    return MakeSimulation(
        {".......", "....4..", "...3...", "..aa...", "..N.1..", ".......", "......."});
}

// Everything a step can show here: raster and ant as text, so that a failure prints readably, and
// the random state. The defaulted comparison needs all three to match.
struct TOutcome {
    std::string Raster;
    std::string Ant;
    uint32_t RandomState;
    bool operator==(const TOutcome&) const = default;
};

// Builds a new scene and copies the ant on each call, so the expected and the actual run start
// alike and can't affect each other. The fixed state 99 makes any draw visible.
TOutcome RunInScene(const TAnt& start, const std::function<void(TSimulation&, TAnt&)>& step) {
    TSimulation sim = DispatchScene();
    sim.RandomState.S = 99;
    TAnt ant = start;
    step(sim, ant);
    return {test::RasterText(sim.World), test::Describe(ant), sim.RandomState.S};
}

// Checks the dispatch by comparison: the same ant goes once through the behaviour called directly
// and once through `AntStep`, and both must leave the same raster and record.
TEST(AntStepTest, FlagsAreTestedInOrderLostErasingLayingCarryingExploring) {
    test::ForBothWrites([&](test::TWritesWay way) {
        const auto carry = [&](TSimulation& s, TAnt& a) {
            test::CarryHomeAlongTrail(way, s, a, 1);
        };
        const auto erase = [&](TSimulation& s, TAnt& a) { test::EraseTrail(way, s, a); };
        const auto lay = [&](TSimulation& s, TAnt& a) { test::LayTrailHome(way, s, a, 1); };
        const auto follow = [&](TSimulation& s, TAnt& a) { test::FollowTrailToFood(way, s, a, 1); };
        // Each row clears the highest flag still set in the row above and keeps the lower ones, so
        // testing in another order would choose another behaviour. The third row still has
        // Carrying and Exploring set, yet must lay. The last row has no flag and falls through to
        // following.
        const struct {
            bool Lost, Erasing, Laying, Carrying, Exploring;
            std::function<void(TSimulation&, TAnt&)> Expected;
        } cases[] = {
            {true, true, true, true, true, carry},       {false, true, true, true, true, erase},
            {false, false, true, true, true, lay},       {false, false, false, true, true, carry},
            {false, false, false, false, false, follow},
        };
        std::vector<TOutcome> seen;
        for (const auto& c : cases) {
            TAnt ant = Ant(3, 3, 2, 252);
            ant.Lost = c.Lost;
            ant.ErasingTrail = c.Erasing;
            ant.LayingTrail = c.Laying;
            ant.Carrying = c.Carrying;
            ant.Exploring = c.Exploring;
            const TOutcome expected = RunInScene(ant, c.Expected);
            const TOutcome actual =
                RunInScene(ant, [&](TSimulation& s, TAnt& a) { test::AntStep(way, s, a, 1); });
            EXPECT_EQ(actual.Raster, expected.Raster) << test::Describe(ant);
            EXPECT_EQ(actual.Ant, expected.Ant) << test::Describe(ant);
            EXPECT_EQ(actual.RandomState, 99u) << "no trail behaviour draws";
            seen.push_back(expected);
        }
        // The scene tells the behaviours apart (the two carrying cases differ in flags).
        for (size_t i = 0; i < seen.size(); ++i) {
            // If two behaviours left equal outcomes, the comparisons above would pass even when
            // the wrong one ran.
            for (size_t j = i + 1; j < seen.size(); ++j)
                EXPECT_FALSE(seen[i] == seen[j]) << i << j;
        }
    });
}

// --- The exploring branch ---------------------------------------------------------------

TEST(AntStepTest, FoodTakenWhileExploringIsCarriedOffInTheSameTick) {
    // One call must both take the food at (4, 3) and make the first move home, from (3, 3) to (2,
    // 3). The food pixel becomes the trail head and the ant's old place a trail mark. Steps
    // staying at 7 and the unchanged random state show that no exploring step ran as well.
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "..aaF..", ".......", ".......", "......."});
        const uint32_t before = sim.RandomState.S;
        TAnt ant = Explorer(3, 3, 0, FreeColour, 7);
        test::AntStep(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", ".......", "..a1H..", ".......", ".......",
                                  "......."});
        // `Ant` sets no flag, so comparing whole records also checks that Exploring was cleared.
        TAnt expected = Ant(2, 3, 0, 251);
        expected.Carrying = true;
        expected.LayingTrail = true;
        expected.Steps = 7;  // not counted
        EXPECT_ANT(ant, expected);
        EXPECT_EQ(sim.RandomState.S, before);
    });
}

// The ant is walled in except for the nest ground at (4, 4), which it doesn't enter while
// exploring with heading 0 and no random turns. Every blocked tick still makes two draws and
// counts a step.
TEST(AntStepTest, StepsCountBlockedTicksAndTheReturnStartsAtActionRadiusPlusOne) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..###..", "..#a#..", "..##N..", ".......", "......."});
        sim.Params.ActionRadius = 50;
        sim.Params.TurnProbability = 0.0f;
        TAnt ant = Explorer(3, 3, 0, FreeColour);
        for (int tick = 1; tick <= 50; ++tick) {
            const TRandomState before = sim.RandomState;
            test::AntStep(way, sim, ant, 1);
            // Asserts rather than expects, because each later tick builds on this one; a failure
            // leaves the lambda at once.
            ASSERT_EQ(sim.RandomState.S, AfterDraws(before, 2)) << tick;
            ASSERT_EQ(ant.X, 3);
            ASSERT_EQ(ant.Steps, tick);
        }
        const uint32_t before = sim.RandomState.S;
        test::AntStep(way, sim, ant, 1);  // the 51st: ReturnAlongTrack, no draws
        EXPECT_EQ(sim.RandomState.S, before);
        // Steps has reached ActionRadius, 50, so this call returns instead of exploring. The ant
        // takes the diagonal opening to (4, 4), and on nest ground its count is back at 0 while it
        // goes on exploring.
        EXPECT_ANT(ant, Explorer(4, 4, 0, NestColour, 0));
        EXPECT_RASTER(sim.World, {".......", ".......", "..###..", "..#.#..", "..##a..", ".......",
                                  "......."});
    });
}

// Starts with Steps already at ActionRadius, the point where the previous test's ant turned back.
// Food at (4, 3) must still win: the ant begins laying a trail and its count stays at 50.
TEST(AntStepTest, ReturningAntStillTakesFood) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "..aaF..", ".......", ".......", "......."});
        sim.Params.ActionRadius = 50;
        TAnt ant = Explorer(3, 3, 0, FreeColour, 50);
        test::AntStep(way, sim, ant, 1);
        EXPECT_TRUE(ant.LayingTrail);
        EXPECT_EQ(ant.Steps, 50);
        EXPECT_EQ(sim.World.Pixel(4, 3), TrailHead);
    });
}

TEST(AntStepTest, TheStepStillRunsInTheTickATrailIsDetected) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Mark at (-1, -1) -> trail code 1, read by the explore table as (+1, -1): nest ground.
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..3.N..", "..NaN..", "..NNN..", ".......", "......."});
        sim.Params.TurnProbability = 0.0f;
        TAnt ant = Explorer(3, 3, 4, NestColour);
        test::AntStep(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", "..3.a..", "..NNN..", "..NNN..", ".......",
                                  "......."});
        // No flag is set, so detecting the trail ended the exploring, yet the new position and the
        // count of 1 show that the exploring step ran too. Heading 1 is the code the trail gave,
        // and that step already used it.
        TAnt expected = Ant(4, 2, 1, NestColour);
        expected.Steps = 1;
        EXPECT_ANT(ant, expected);
    });
}

// Runs the same scene with two ant numbers; 250 is the control that shows the effect belongs to
// 251 alone.
TEST(AntStepTest, Ant251TakesItsOwnTrackForATrail) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (int32_t n : {251, 250}) {
            TSimulation sim = MakeSimulation(
                {".......", ".......", ".......", ".......", ".......", ".......", "......."});
            // Without random turns both ants walk the same straight line, so only their number can
            // make them differ.
            sim.Params.TurnProbability = 0.0f;
            TAnt ant = Explorer(3, 3, 2, FreeColour);
            test::AntStep(way, sim, ant, n);  // free-ground step to (4, 3), track pixel at (3, 3)
            test::AntStep(way, sim, ant, n);
            EXPECT_EQ(ant.Exploring, n != 251) << n;
            if (n == 251) {
                EXPECT_EQ(ant.Heading, 0);  // trail code of (-1, 0)
                EXPECT_EQ(ant.X, 4);        // blocked: the track lies in the front
            } else {
                // Two free steps, from x = 3 to 5.
                EXPECT_EQ(ant.X, 5);
            }
        }
    });
}

TEST(AntStepTest, NeverSeededRecordFollowsAndWritesZeroAtTheOrigin) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", ".......", ".......", ".......", "......."});
        // The zeros also serve as a position, the origin, and as the colour under the ant, which
        // is what the call leaves there. With no flag set the ant follows a trail, and it ends up
        // lost.
        TAnt ant;  // all zero: no flag set
        test::AntStep(way, sim, ant, 11);
        EXPECT_EQ(sim.World.Pixel(0, 0), 0);
        EXPECT_TRUE(ant.Lost);
    });
}

}  // namespace
}  // namespace sotrilka
