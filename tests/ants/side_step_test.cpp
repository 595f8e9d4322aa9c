// SPDX-License-Identifier: GPL-3.0-or-later
// The side step of an ant carrying food home: onto the first free neighbour clockwise from
// the upper right, with the code that leads back; without one it stays on the mark.
#include <gtest/gtest.h>

#include "ants/carry_home.h"
#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Carrier;
using test::MakeSimulation;

// The side step and the ant drawn where it lands, from an ant on the mark 253 at (3, 3).
void SideStepAndDrawAt(test::TWritesWay way, TSimulation& sim, TAnt& ant) {
    test::WithWrites(way, sim, [&](auto writes) {
        SideStepAndDraw(sim.World, writes, ant, test::NeighboursOf(sim, ant), 1);
    });
}

TEST(SideStepTest, EachFreeNeighbourAndTheCodeThatLeadsBack) {
    test::ForBothWrites([&](test::TWritesWay way) {
        const struct {
            int Dx, Dy, Heading;
        } steps[] = {{+1, -1, 7}, {+1, 0, 0}, {+1, +1, 1}, {0, +1, 2},
                     {-1, +1, 3}, {-1, 0, 4}, {-1, -1, 5}, {0, -1, 6}};
        for (const auto& s : steps) {
            TSimulation sim = MakeSimulation(
                {".......", ".......", "..###..", "..#3#..", "..###..", ".......", "......."});
            sim.World.SetPixel(3 + s.Dx, 3 + s.Dy, FreeColour);
            TAnt ant = Carrier(3, 3, 0, 253);
            SideStepAndDrawAt(way, sim, ant);
            EXPECT_ANT(ant, Carrier(3 + s.Dx, 3 + s.Dy, s.Heading, FreeColour));
            EXPECT_EQ(sim.World.Pixel(ant.X, ant.Y), 1) << s.Dx << "," << s.Dy;
            EXPECT_EQ(sim.World.Pixel(3, 3), 253);  // the mark is left as it was
        }
    });
}

TEST(SideStepTest, FirstFreeClockwiseFromTheUpperRight) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // (0, +1) comes before the free (-1, +1), (-1, 0) and (0, -1), which is last.
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..#.#..", "...3#..", "....#..", ".......", "......."});
        TAnt ant = Carrier(3, 3, 0, 253);
        SideStepAndDrawAt(way, sim, ant);
        EXPECT_ANT(ant, Carrier(3, 4, 2, FreeColour));
        EXPECT_RASTER(sim.World, {".......", ".......", "..#.#..", "...3#..", "...a#..", ".......",
                                  "......."});

        // Without a free neighbour it stays, takes the mark under it and covers it.
        TSimulation blocked = MakeSimulation(
            {".......", ".......", "..###..", "..#3#..", "..###..", ".......", "......."});
        TAnt stuck = Carrier(3, 3, 4, FreeColour);
        SideStepAndDrawAt(way, blocked, stuck);
        EXPECT_ANT(stuck, Carrier(3, 3, 4, 253));
        EXPECT_RASTER(blocked.World, {".......", ".......", "..###..", "..#a#..", "..###..",
                                      ".......", "......."});
    });
}

}  // namespace
}  // namespace sotrilka
