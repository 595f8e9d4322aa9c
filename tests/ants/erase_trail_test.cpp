// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/erase_trail.h"

#include <gtest/gtest.h>

#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Ant;
using test::MakeSimulation;

// Checks how an erasing ant takes a trail away, one pixel with each EraseTrail call. A call reads
// the pixel the ant stands on, turns it into free ground and moves the ant to a neighbour: from a
// head to any mark, from a mark to the value one higher, from free ground to 251, and failing that
// to nest ground. UnderColour ends up as the value sought or, on arrival, the nest pixel's value,
// so what Eraser is given at the start has no effect. The ant is not drawn. Heading 3 stays as it
// is until the ant arrives.
TAnt Eraser(int32_t x, int32_t y, int32_t under) {
    TAnt ant = Ant(x, y, 3, under);
    ant.ErasingTrail = true;
    return ant;
}

// The pixel in the raster chooses the rule, not UnderColour: going by the 254 given here, the ant
// would seek 255 and match neither mark.
TEST(EraseTrailTest, FromTheHeadOntoTheFirstAdjacentMarkOfAnyValue) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // 253 at (+1, 0) comes before 251 at (0, +1); nest ground and another head beside
        // the head are ignored.
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..NH...", "...H3..", "...1...", ".......", "......."});
        TAnt ant = Eraser(3, 3, 254);
        test::EraseTrail(way, sim, ant);
        EXPECT_RASTER(sim.World, {".......", ".......", "..NH...", "....3..", "...1...", ".......",
                                  "......."});
        // UnderColour is TrailHead, the kind of pixel just erased, and not the 253 the ant now
        // stands on.
        EXPECT_ANT(ant, Eraser(4, 3, TrailHead));
    });
}

// The 253 at (5, 4) is two columns away, so the first call finds nothing and the ant stays. The
// head is erased all the same, and that changes what the next call looks for.
TEST(EraseTrailTest, LoneHeadIsWhitenedAndThenOnly251OrNestLeadsOn) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "...H...", ".....3.", ".......", "......."});
        TAnt ant = Eraser(3, 3, 251);
        test::EraseTrail(way, sim, ant);
        EXPECT_ANT(ant, Eraser(3, 3, TrailHead));
        EXPECT_EQ(sim.World.Pixel(3, 3), FreeColour);

        // From a head this 252 would have been taken; from free ground it is passed over.
        sim.World.SetPixel(4, 4, 252);
        test::EraseTrail(way, sim, ant);  // free ground under it: seeks 251
        EXPECT_ANT(ant, Eraser(3, 3, 251));
        sim.World.SetPixel(2, 4, 251);
        test::EraseTrail(way, sim, ant);
        EXPECT_ANT(ant, Eraser(2, 4, 251));
    });
}

// The value sought is 252 + 1 = 253. Nest ground at (-1, -1) touches the ant as well, but would
// count only if no 253 did.
TEST(EraseTrailTest, SoughtMarkWinsOverNestAndTheFirstInScanOrderIsTaken) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // On 252: 253 at (+1, +1) and at (-1, +1); (+1, +1) comes first.
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..N....", "...2...", "..3.3..", ".......", "......."});
        TAnt ant = Eraser(3, 3, 0);
        test::EraseTrail(way, sim, ant);
        EXPECT_RASTER(sim.World, {".......", ".......", "..N....", ".......", "..3.3..", ".......",
                                  "......."});
        EXPECT_ANT(ant, Eraser(4, 4, 253));
    });
}

// Four calls lead down the diagonal from the head at (5, 5) over 251, 252 and 253 to the nest at
// (1, 1). Each call erases the pixel being left, so the raster is one step behind the ant.
TEST(EraseTrailTest, TrailShrinksFromTheHeadAndTheLastMarkWhitensOnArrival) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {"NN.....", "NN.....", "..3....", "...2...", "....1..", ".....H.", "......."});
        TAnt ant = Eraser(5, 5, 252);
        ant.Steps = 77;
        test::EraseTrail(way, sim, ant);
        EXPECT_RASTER(sim.World, {"NN.....", "NN.....", "..3....", "...2...", "....1..", ".......",
                                  "......."});
        test::EraseTrail(way, sim, ant);
        test::EraseTrail(way, sim, ant);
        // The ant stands, undrawn, on the last mark, which still shows.
        EXPECT_RASTER(sim.World, {"NN.....", "NN.....", "..3....", ".......", ".......", ".......",
                                  "......."});
        TAnt onLastMark = Eraser(2, 2, 253);
        onLastMark.Steps = 77;
        EXPECT_ANT(ant, onLastMark);
        test::EraseTrail(way, sim, ant);
        EXPECT_RASTER(sim.World, {"NN.....", "NN.....", ".......", ".......", ".......", ".......",
                                  "......."});
        TAnt expected = Ant(1, 1, 4, NestColour);  // step (-1, -1) -> 4
        expected.Exploring = true;
        expected.Steps = 77;
        EXPECT_ANT(ant, expected);
    });
}

// The new heading is the trail code of the step plus 3, modulo 8. The step (-1, -1) has code 1 and
// gives 4; (+1, +1) has code 5 and gives 8, that is 0.
TEST(EraseTrailTest, ArrivalCodeOfEveryStepIntoTheNest) {
    test::ForBothWrites([&](test::TWritesWay way) {
        const struct {
            int Dx, Dy, Heading;
        } arrivals[] = {{-1, -1, 4}, {0, -1, 5}, {+1, -1, 6}, {+1, 0, 7},
                        {+1, +1, 0}, {0, +1, 1}, {-1, +1, 2}, {-1, 0, 3}};
        for (const auto& a : arrivals) {
            TSimulation sim = MakeSimulation(
                {".......", ".......", ".......", "...1...", ".......", ".......", "......."});
            // An alarm shade instead of NestColour shows that shades count as nest ground and that
            // UnderColour takes the exact shade.
            sim.World.SetPixel(3 + a.Dx, 3 + a.Dy, AlarmShade(7));
            TAnt ant = Eraser(3, 3, 0);
            test::EraseTrail(way, sim, ant);
            EXPECT_EQ(ant.Heading, a.Heading) << a.Dx << "," << a.Dy;
            EXPECT_EQ(ant.X, 3 + a.Dx);
            EXPECT_EQ(ant.Y, 3 + a.Dy);
            EXPECT_EQ(ant.UnderColour, AlarmShade(7));
            EXPECT_TRUE(ant.Exploring);
            EXPECT_FALSE(ant.ErasingTrail);
            EXPECT_EQ(sim.World.Pixel(ant.X, ant.Y), AlarmShade(7));  // not drawn
        }
    });
}

// Food and obstacles are no way on, and the 255 sought from 254 is missing. The mark is erased
// even so, so another call would start from free ground and seek 251, as with the lone head.
TEST(EraseTrailTest, WithNothingBesideItStaysWithItsFlags) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "...4...", "..#F#..", ".......", "......."});
        TAnt ant = Eraser(3, 3, 0);
        test::EraseTrail(way, sim, ant);
        EXPECT_ANT(ant, Eraser(3, 3, 255));
        EXPECT_EQ(sim.World.Pixel(3, 3), FreeColour);
    });
}

}  // namespace
}  // namespace sotrilka
