// SPDX-License-Identifier: GPL-3.0-or-later
// PickUpFood: an explorer beside food leaves the trail head and starts laying, a follower
// eats it, and an ant with no food beside it changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ants/take_food.h"
#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Ant;
using test::MakeSimulation;

TSimulation FoodAround() {
    // Food at (+1, 0), (+1, +1) and (-1, +1) of the ant at (3, 3): (+1, 0) is first.
    return MakeSimulation(
        {".......", ".......", "..#....", "..#aF..", "..F.F..", ".......", "......."});
}

TEST(PickUpFoodTest, ExploringAntLeavesTheTrailHeadAndStartsLaying) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = FoodAround();
        TAnt ant = Ant(3, 3, 6, FreeColour);
        ant.Exploring = true;
        ant.Steps = 42;
        EXPECT_TRUE(test::PickUpFood(way, sim, ant));
        EXPECT_RASTER(sim.World, {".......", ".......", "..#....", "..#aH..", "..F.F..", ".......",
                                  "......."});
        TAnt expected = Ant(3, 3, 6, TrailHead);
        expected.Carrying = true;
        expected.LayingTrail = true;
        expected.Steps = 42;
        EXPECT_ANT(ant, expected);
    });
}

TEST(PickUpFoodTest, FollowingAntEatsTheFood) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = FoodAround();
        TAnt ant = Ant(3, 3, 6, 254);
        EXPECT_TRUE(test::PickUpFood(way, sim, ant));
        EXPECT_RASTER(sim.World, {".......", ".......", "..#....", "..#a...", "..F.F..", ".......",
                                  "......."});
        TAnt expected = Ant(3, 3, 6, TrailHead);
        expected.Carrying = true;
        EXPECT_ANT(ant, expected);
    });
}

TEST(PickUpFoodTest, NoAdjacentFoodChangesNothing) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Food two pixels away and a colour next to food do not count.
        TSimulation sim = MakeSimulation(
            {".......", ".F.....", ".......", "...a...", "....?..", ".......", "......."},
            {{'?', FoodColour + 1}});
        TAnt ant = Ant(3, 3, 6, FreeColour);
        ant.Exploring = true;
        EXPECT_FALSE(test::PickUpFood(way, sim, ant));
        TAnt expected = Ant(3, 3, 6, FreeColour);
        expected.Exploring = true;
        EXPECT_ANT(ant, expected);
        EXPECT_RASTER(sim.World,
                      {".......", ".F.....", ".......", "...a...", "....?..", ".......", "......."},
                      {{'?', FoodColour + 1}});
    });
}

}  // namespace
}  // namespace sotrilka
