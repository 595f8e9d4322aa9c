// SPDX-License-Identifier: GPL-3.0-or-later
// ReachFoodNearby: food in the ring round a follower is taken, the first clockwise from the
// upper-left corner, and the new head is beside the ant; food beside it is not its business.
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

// The ant stands on the old trail head, and under is the value that head takes once food is
// reached. The new marks are one lower, because values fall toward the food, with 251 followed by
// 255.
TAnt FollowerOnHead(int32_t under) {
    return Ant(3, 3, 2, under);
}

TEST(ReachFoodNearbyTest, BridgeAndMovePixelBothCarryTheNewMark) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", "...F...", ".......", "...H...", ".......", ".......", "......."});
        TAnt ant = FollowerOnHead(253);
        EXPECT_TRUE(test::ReachFoodNearby(way, sim, ant));
        // Old head -> 253, bridge (-1, -1) and the ant's new pixel (0, -1) -> 252, food -> head.
        EXPECT_RASTER(sim.World, {".......", "...H...", "..22...", "...3...", ".......", ".......",
                                  "......."});
        // Heading keeps its 2 and UnderColour takes the new mark, so a later count goes on from
        // 252. ReachFoodNearby does not draw the ant, which is why the raster shows '2' and not
        // 'a' at (3, 2).
        TAnt expected = Ant(3, 2, 2, 252);
        expected.Carrying = true;
        EXPECT_ANT(ant, expected);
    });
}

TEST(ReachFoodNearbyTest, Under251GivesMarks251And255) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // The first candidate (+1, -1) is blocked, so the bridge is (+1, 0), the move target.
        TSimulation sim = MakeSimulation(
            {".......", ".......", "....#..", "...H.F.", ".......", ".......", "......."});
        TAnt ant = FollowerOnHead(251);
        EXPECT_TRUE(test::ReachFoodNearby(way, sim, ant));
        // Bridge and move target are the same pixel here, so a single 255 joins the old head, now
        // 251, to the new one at (5, 3).
        EXPECT_RASTER(sim.World, {".......", ".......", "....#..", "...15H.", ".......", ".......",
                                  "......."});
        EXPECT_EQ(ant.X, 4);
        EXPECT_EQ(ant.Y, 3);
        EXPECT_EQ(ant.UnderColour, 255);
    });
}

TEST(ReachFoodNearbyTest, LastCandidateAndMoveTargetAreOverwrittenUnread) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Food at (0, +2): candidates (+1, +1) '#', (0, +1) '#', (-1, +1) ant b's body.
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "...H...", "..b##..", "...F...", "......."});
        // No candidate is free, so the last one, (-1, +1), becomes the bridge although b stands
        // there, and the ant moves to (0, +1) although it is blocked. Both get 254, one below the
        // 255 of the old head.
        TAnt ant = FollowerOnHead(255);
        EXPECT_TRUE(test::ReachFoodNearby(way, sim, ant));
        EXPECT_RASTER(sim.World, {".......", ".......", ".......", "...5...", "..44#..", "...H...",
                                  "......."});
        EXPECT_EQ(ant.X, 3);
        EXPECT_EQ(ant.Y, 4);
    });
}

TEST(ReachFoodNearbyTest, CornerFoodPaintsTheDiagonalUnread) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".F.....", "..N....", "...H...", ".......", ".......", "......."});
        // Food at (-2, -2) touches the old head's surroundings only at (-1, -1), so that pixel is
        // both bridge and move target. Its nest colour is replaced by 251, one below 252.
        TAnt ant = FollowerOnHead(252);
        EXPECT_TRUE(test::ReachFoodNearby(way, sim, ant));
        EXPECT_RASTER(sim.World, {".......", ".H.....", "..1....", "...2...", ".......", ".......",
                                  "......."});
        EXPECT_EQ(ant.X, 2);
        EXPECT_EQ(ant.Y, 2);
    });
}

TEST(ReachFoodNearbyTest, FirstFoodClockwiseFromTheUpperLeftCornerIsTaken) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Ring positions (-1, -2) second, (+2, 0) seventh, (-2, +2) thirteenth.
        TSimulation sim = MakeSimulation(
            {".......", "..F....", ".......", "...H.F.", ".......", ".F.....", "......."});
        TAnt ant = FollowerOnHead(253);
        EXPECT_TRUE(test::ReachFoodNearby(way, sim, ant));
        // Candidates (-1, -1), (0, -1): the first is free; the move is (-1, -1).
        EXPECT_RASTER(sim.World, {".......", "..H....", "..2....", "...3.F.", ".......", ".F.....",
                                  "......."});
        EXPECT_EQ(ant.X, 2);
        EXPECT_EQ(ant.Y, 2);
    });
}

TEST(ReachFoodNearbyTest, AdjacentFoodIsNotItsBusiness) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..F....", "...HF..", ".......", ".......", "......."});
        // Both foods lie within one pixel of the ant, inside the ring. The false result must come
        // with no writes at all: the head is still a head and has not become 253.
        TAnt ant = FollowerOnHead(253);
        EXPECT_FALSE(test::ReachFoodNearby(way, sim, ant));
        EXPECT_ANT(ant, FollowerOnHead(253));
        EXPECT_RASTER(sim.World, {".......", ".......", "..F....", "...HF..", ".......", ".......",
                                  "......."});
    });
}

TEST(ReachFoodNearbyTest, EveryRingPositionEndsBesideTheNewHead) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (int fy = -2; fy <= 2; ++fy) {
            for (int fx = -2; fx <= 2; ++fx) {
                // Skips the nine pixels at distance 0 or 1, which leaves the 16 positions of the
                // ring.
                if (std::abs(fx) < 2 && std::abs(fy) < 2) continue;
                TSimulation sim = MakeSimulation(
                    {".......", ".......", ".......", "...H...", ".......", ".......", "......."});
                sim.World.SetPixel(3 + fx, 3 + fy, FoodColour);
                TAnt ant = FollowerOnHead(254);
                // ASSERT leaves the lambda at the first failure, since the checks below mean
                // nothing if the ant has not moved.
                ASSERT_TRUE(test::ReachFoodNearby(way, sim, ant));
                const std::string where = std::to_string(fx) + "," + std::to_string(fy);
                EXPECT_EQ(sim.World.Pixel(3 + fx, 3 + fy), TrailHead) << where;
                EXPECT_EQ(sim.World.Pixel(3, 3), 254) << where;
                // With 254 under the ant, the old head becomes 254 and the new marks 253. The
                // value can be read at the ant's own pixel because the ant is not drawn.
                EXPECT_EQ(sim.World.Pixel(ant.X, ant.Y), 253) << where;
                // Together with the next check this keeps the ant within one pixel of the food on
                // both axes, so the new head is beside it and the trail has no gap.
                EXPECT_LE(std::abs(ant.X - 3 - fx), 1) << where;
                EXPECT_LE(std::abs(ant.Y - 3 - fy), 1) << where;
                // One or two new marks, each beside both the old head and the food.
                int marks = 0;
                // The whole raster is searched, so a mark written far from the path is caught too.
                // Nothing else here has the value 253.
                for (int32_t y = 0; y < 7; ++y) {
                    for (int32_t x = 0; x < 7; ++x) {
                        if (sim.World.Pixel(x, y) != 253) continue;
                        ++marks;
                        EXPECT_LE(std::abs(x - 3), 1) << where;
                        EXPECT_LE(std::abs(y - 3), 1) << where;
                        EXPECT_LE(std::abs(x - 3 - fx), 1) << where;
                        EXPECT_LE(std::abs(y - 3 - fy), 1) << where;
                    }
                }
                // With everything free the bridge is the first candidate: '2' where it
                // differs from the move target.
                const char* counts[5] = {"11221", "1...1", "2...2", "1...2", "11221"};
                // Rows are fy and columns fx, each shifted by 2. Food at (0, -2) reads
                // counts[0][2], '2', for the bridge (-1, -1) and the move target (0, -1); food at
                // (-1, -2) reads '1', as both are (-1, -1).
                EXPECT_EQ(marks, counts[fy + 2][fx + 2] - '0') << where;
            }
        }
    });
}

}  // namespace
}  // namespace sotrilka
