// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/carry_home.h"

#include <gtest/gtest.h>

#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Ant;
using test::Carrier;
using test::MakeSimulation;

// Runs one or two ticks of CarryHomeAlongTrail on small text rasters and compares the raster and
// the ant with what should come out. The heading holds a trail code: the ant steps by it, normally
// onto a mark, and looks beside that mark for the next value or else for nest ground. It then
// either arrives in the nest or stands aside on a free pixel with a code that leads back. The
// raster shows the ant and UnderColour keeps what it covers, so a case has to set up both. Worlds
// are built inside the lambda, so no write way sees what another one left.
TEST(CarryHomeTest, UsualTickAdvancesOneMarkAndStepsAside) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", ".12345.", "...a...", ".......", "......."});
        TAnt ant = Carrier(3, 4, 2, FreeColour);  // trail code 2 leads up onto the mark 253
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        // Onto 253, on to 254 at (4, 3), aside to (+1, -1), the first free pixel clockwise
        // from the upper right; code 7 leads back.
        EXPECT_RASTER(sim.World, {".......", ".......", ".....a.", ".12345.", ".......", ".......",
                                  "......."});
        EXPECT_ANT(ant, Carrier(5, 2, 7, FreeColour));
    });
}

// Code 1 is the step (-1, -1), from (4, 4) onto 255 at (3, 3). The value sought there is 251, not
// 256: mark values start over after 255.
TEST(CarryHomeTest, Mark255LeadsTo251) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", "...#...", "..15...", "....a..", ".......", "......."});
        TAnt ant = Carrier(4, 4, 1, FreeColour);
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        // At 251 (2, 3): (+1, -1) is an obstacle, (+1, 0) a mark, so aside to (+1, +1).
        EXPECT_RASTER(sim.World, {".......", ".......", "...#...", "..15...", "...a...", ".......",
                                  "......."});
        EXPECT_ANT(ant, Carrier(3, 4, 1, FreeColour));
    });
}

// Code 6 takes the ant down onto the head at (3, 3). From a head no particular value is sought, so
// the scan order alone picks the mark. The aside step then starts at that mark: (4, 3) plus (+1,
// -1) is (5, 2).
TEST(CarryHomeTest, FromTheHeadOntoTheFirstMarkOfAnyValue) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Nest ground and another head beside the head are passed over; 254 at (+1, 0)
        // beats 251 at (0, +1).
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..NaH..", "...H4..", "...1...", ".......", "......."});
        TAnt ant = Carrier(3, 2, 6, FreeColour);
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        // The pixel the ant left, (3, 2), gets its UnderColour back, while the head and the marks
        // it passed keep their values.
        EXPECT_RASTER(sim.World, {".......", ".......", "..N.Ha.", "...H4..", "...1...", ".......",
                                  "......."});
        EXPECT_ANT(ant, Carrier(5, 2, 7, FreeColour));
    });
}

// From 253 at (3, 3) both nest ground at (2, 2) and 254 at (4, 4) can be reached in one step.
TEST(CarryHomeTest, SoughtMarkWinsOverNestGround) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..N....", "...3...", "...a4..", ".......", "......."});
        TAnt ant = Carrier(3, 4, 2, FreeColour);
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        // Arriving in the nest would have cleared Carrying, so the flag tells which of the two was
        // taken.
        EXPECT_TRUE(ant.Carrying);
        EXPECT_EQ(sim.World.Pixel(4, 4), 254);  // walked over, only read
    });
}

// No 254 touches the mark at (3, 3), so nest ground ends the walk. Of three nest pixels the one at
// (-1, -1) is taken; it holds an alarm shade, which counts as nest ground too. Code 5 is the step
// (+1, +1) back to the mark.
TEST(CarryHomeTest, CarrierArrivesWithoutASideStep) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..!N...", "..N3...", "...a...", ".......", "......."});
        TAnt ant = Carrier(3, 4, 2, FreeColour);
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", "..aN...", "..N3...", ".......", ".......",
                                  "......."});
        // UnderColour has to be the shade and not plain NestColour, because the drawn ant hides
        // that pixel and nothing else remembers its value.
        EXPECT_ANT(ant, Ant(2, 2, 5, AlarmShade(1)));  // following state
    });
}

// An ant with Lost set walks like a carrier; the difference is its state on arrival, where
// Exploring replaces Lost and Steps is kept. The new code is the arrival step turned round: (+1,
// +1) is code 5, and 5 + 4 modulo 8 is 1.
TEST(CarryHomeTest, LostAntArrivesAndExploresAgain) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "...3...", "...aN..", ".......", "......."});
        TAnt ant = Ant(3, 4, 2, FreeColour);
        ant.Lost = true;
        ant.Steps = 77;
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        TAnt expected = Ant(4, 4, 1, NestColour);  // step (+1, +1) -> code 1
        expected.Exploring = true;
        expected.Steps = 77;
        EXPECT_ANT(ant, expected);
    });
}

// Without a second step the ant steps aside from the mark it reached first: (3, 3) plus (+1, -1)
// is (4, 2).
TEST(CarryHomeTest, NothingToWalkToOnlyStepsAside) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "...3...", "...a...", ".......", "......."});
        TAnt ant = Carrier(3, 4, 2, FreeColour);
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        EXPECT_ANT(ant, Carrier(4, 2, 7, FreeColour));
        // The next tick tries the same mark again from there.
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        // Code 7 leads from (4, 2) back onto 253. Ending on (4, 2) again needs the ant's old pixel
        // to be given back before a free one is looked for; still drawn, it would count as taken.
        EXPECT_ANT(ant, Carrier(4, 2, 7, FreeColour));
        EXPECT_RASTER(sim.World, {".......", ".......", "....a..", "...3...", ".......", ".......",
                                  "......."});
    });
}

// Walls at the sides and marks above and below leave no free pixel around (2, 3), so the ant stays
// on the mark itself and UnderColour holds 253 until it moves on.
TEST(CarryHomeTest, InAOnePixelGapTheAntCoversTheMarkAndRestoresItNextTick) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {"##1####", "##5####", "##4####", "##3####", "##2####", "##a####", "#######"});
        TAnt ant = Carrier(2, 5, 2, 251);
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {"##1####", "##5####", "##4####", "##a####", "##2####", "##1####",
                                  "#######"});
        // Code 2 still points up, so the next tick steps onto 254 at (2, 2) and ends on 255 at (2,
        // 1).
        EXPECT_ANT(ant, Carrier(2, 3, 2, 253));
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {"##1####", "##a####", "##4####", "##3####", "##2####", "##1####",
                                  "#######"});
        EXPECT_ANT(ant, Carrier(2, 1, 2, 255));
    });
}

// Code 0 is the step (-1, 0), which from (0, 3) goes to column -1. The rule of value plus one
// still applies there, so the pixel at (0, 2) is taken for the next mark.
TEST(CarryHomeTest, AHeadingStepOffTheRasterSeeksZero) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // -1 + 1 = 0: the value an ant record that was never seeded leaves at the origin.
        TSimulation sim = MakeSimulation(
            {".......", ".......", "0......", "a......", ".......", ".......", "......."},
            {{'0', 0}});
        TAnt ant = Carrier(0, 3, 0, FreeColour);
        test::CarryHomeAlongTrail(way, sim, ant, 1);
        EXPECT_RASTER(sim.World,
                      {".......", ".a.....", "0......", ".......", ".......", ".......", "......."},
                      {{'0', 0}});
        EXPECT_ANT(ant, Carrier(1, 1, 7, FreeColour));
    });
}

}  // namespace
}  // namespace sotrilka
