// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/follow_trail.h"

#include <gtest/gtest.h>

#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Ant;
using test::MakeSimulation;

TEST(FollowTrailTest, UsualTickAdvancesOneMarkTowardTheFood) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", ".12345.", "...a...", ".......", "......."});
        TAnt ant = Ant(3, 4, 2, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        // Onto 253, on to 252 at (2, 3), aside to (+1, -1).
        EXPECT_RASTER(sim.World, {".......", ".......", "...a...", ".12345.", ".......", ".......",
                                  "......."});
        EXPECT_ANT(ant, Ant(3, 2, 7, FreeColour));
    });
}

TEST(FollowTrailTest, MarkScanRunsCounterClockwiseFromTheLeft) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // 253 at (+1, 0) and at (0, +1) of the 254: (0, +1) comes first counter-clockwise.
        TSimulation sim = MakeSimulation(
            {".......", ".......", "...a...", "...43..", "...3...", ".......", "......."});
        TAnt ant = Ant(3, 2, 6, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", ".......", "...43..", "...3a..", ".......",
                                  "......."});
        EXPECT_ANT(ant, Ant(4, 4, 0, FreeColour));
    });
}

TEST(FollowTrailTest, AtTheHeadFoodBesideItIsEatenAndTheAntStepsOntoThatPixel) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // From 251 the sought value is 255; none here, so the head step finds the head.
        TSimulation sim = MakeSimulation(
            {".......", ".#F#...", ".#H#...", ".##1...", "...a...", ".......", "......."});
        TAnt ant = Ant(3, 4, 2, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        // The eaten pixel is the only free ground beside the head.
        EXPECT_RASTER(sim.World, {".......", ".#a#...", ".#H#...", ".##1...", ".......", ".......",
                                  "......."});
        TAnt expected = Ant(2, 1, 6, FreeColour);
        expected.Carrying = true;
        EXPECT_ANT(ant, expected);
    });
}

TEST(FollowTrailTest, SoughtMarkWinsOverTheHead) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".#F#...", ".#H#...", ".##15..", "...a...", ".......", "......."});
        TAnt ant = Ant(3, 4, 2, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        EXPECT_FALSE(ant.Carrying);
        EXPECT_EQ(sim.World.Pixel(2, 1), FoodColour);
        EXPECT_EQ(ant.X, 5);  // from the 255 at (4, 3) aside to (+1, -1)
        EXPECT_EQ(ant.Y, 2);
    });
}

TEST(FollowTrailTest, FoodTwoPixelsBeyondTheHeadExtendsTheTrail) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", "...F...", ".......", "...H...", "...2...", "...a...", "......."});
        TAnt ant = Ant(3, 5, 2, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        // The head continues the trail as 251 (one below the 252 walked from), the bridge
        // and the pixel stepped to hold 255, the food is the new head.
        EXPECT_RASTER(sim.World, {".......", "...Ha..", "..55...", "...1...", "...2...", ".......",
                                  "......."});
        TAnt expected = Ant(4, 1, 7, FreeColour);
        expected.Carrying = true;
        EXPECT_ANT(ant, expected);
    });
}

TEST(FollowTrailTest, HeadWithoutFoodStartsErasingUndrawn) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "...H...", "...2...", "...a...", "......."});
        TAnt ant = Ant(3, 5, 2, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", ".......", "...H...", "...2...", ".......",
                                  "......."});
        TAnt expected = Ant(3, 3, 2, 251);
        expected.ErasingTrail = true;
        EXPECT_ANT(ant, expected);
    });
}

TEST(FollowTrailTest, LostAntMakesEightMovesInOneTick) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // The 253 has no 252 and no head beside it. Moves: onto 253, aside, then two
        // carrying walks of three moves each (back onto the trail, next mark, aside).
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", ".345...", ".a.....", ".......", "......."});
        TAnt ant = Ant(1, 4, 2, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", "....a..", ".345...", ".......", ".......",
                                  "......."});
        TAnt expected = Ant(4, 2, 7, FreeColour);
        expected.Lost = true;
        EXPECT_ANT(ant, expected);
    });
}

TEST(FollowTrailTest, FreeGroundUnderTheHeadingStepLosesTheTrailUnlessTheHeadIsBeside) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Free ground seeks 0xFFFFFE: the 255 beside it does not count.
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "..5....", "...a...", ".......", "......."});
        TAnt ant = Ant(3, 4, 2, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        EXPECT_TRUE(ant.Lost);

        TSimulation withHead = MakeSimulation(
            {".......", ".......", "....H..", ".......", "...a...", ".......", "......."});
        TAnt follower = Ant(3, 4, 2, FreeColour);
        test::FollowTrailToFood(way, withHead, follower, 1);
        EXPECT_FALSE(follower.Lost);
        EXPECT_TRUE(follower.ErasingTrail);
        EXPECT_EQ(follower.X, 4);
        EXPECT_EQ(follower.Y, 2);
    });
}

TEST(FollowTrailTest, AlarmShadesLeadLikeMarks) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "..?!...", "...a...", ".......", "......."},
            {{'?', AlarmShade(2)}});
        TAnt ant = Ant(3, 4, 2, FreeColour);
        test::FollowTrailToFood(way, sim, ant, 1);
        EXPECT_FALSE(ant.Lost);
        EXPECT_EQ(ant.X, 3);  // onto the shade ring 2 at (2, 3), aside to (+1, -1)
        EXPECT_EQ(ant.Y, 2);
    });
}

}  // namespace
}  // namespace sotrilka
