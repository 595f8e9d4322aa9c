// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/lay_trail_home.h"

#include <gtest/gtest.h>

#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Ant;
using test::MakeSimulation;

// A laden ant partway home. For it, under is the last trail value, not a ground colour:
// LayTrailHome marks the pixel it leaves with the next value, so TrailHead leads to 251, 253 to
// 254 and 255 back to 251. Steps along the track leave Heading at 3, so the same helper also
// builds the expected ants.
TAnt Layer(int32_t x, int32_t y, int32_t under) {
    TAnt ant = Ant(x, y, 3, under);
    ant.Carrying = true;
    ant.LayingTrail = true;
    return ant;
}

TEST(LayTrailHomeTest, FirstMarkBesideTheHeadIs251) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "..aaH..", ".......", ".......", "......."});
        TAnt ant = Layer(3, 3, TrailHead);
        test::LayTrailHome(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", ".......", "..a1H..", ".......", ".......",
                                  "......."});
        // The ant now stands on what was its own track, but UnderColour holds the 251 just laid.
        // The next tick counts on from it, so storing the ground colour here would break the
        // numbering.
        EXPECT_ANT(ant, Layer(2, 3, 251));
    });
}

TEST(LayTrailHomeTest, MarksCountUpToTheNestAndTheDiagonalArrivalSetsHeading5) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {"NN.....", "NNa....", "...a...", "....a..", ".....a.", "......H", "......."});
        TAnt ant = Layer(5, 4, TrailHead);
        for (int tick = 0; tick < 3; ++tick)
            test::LayTrailHome(way, sim, ant, 1);
        // Three ticks have left 251 at (5, 4), 252 at (4, 3) and 253 at (3, 2). The ant is beside
        // the nest but not in it, so it is still laying.
        EXPECT_ANT(ant, Layer(2, 1, 253));
        test::LayTrailHome(way, sim, ant, 1);
        // The mark of the arrival lies on the last pixel outside the nest.
        EXPECT_RASTER(sim.World, {"Na.....", "NN4....", "...3...", "....2..", ".....1.", "......H",
                                  "......."});
        // Built with Ant, not Layer, because arrival clears Carrying and LayingTrail and
        // UnderColour holds real ground again. Both (1, 0) and (1, 1) are nest; (-1, -1) is
        // scanned before (-1, 0), and code 5 steps (+1, +1) back onto the 254.
        TAnt expected = Ant(1, 0, 5, NestColour);
        EXPECT_ANT(ant, expected);
    });
}

TEST(LayTrailHomeTest, MarksWrapFrom255To251) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", ".aaa...", ".......", ".......", "......."});
        TAnt ant = Layer(3, 3, 254);
        for (int tick = 0; tick < 2; ++tick)
            test::LayTrailHome(way, sim, ant, 1);
        // Starting from 254, the first tick leaves 255 on (3, 3) and the second leaves 251 on (2,
        // 3).
        EXPECT_RASTER(sim.World, {".......", ".......", ".......", ".a15...", ".......", ".......",
                                  "......."});
        EXPECT_EQ(ant.UnderColour, 251);
    });
}

TEST(LayTrailHomeTest, ArrivalCodeOfEveryStepIntoTheNest) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Step into the nest -> Heading; the trail heading step of that code leads back.
        const struct {
            int Dx, Dy, Heading;
        } arrivals[] = {{-1, -1, 5}, {0, -1, 6}, {+1, -1, 7}, {+1, 0, 0},
                        {+1, +1, 1}, {0, +1, 2}, {-1, +1, 3}, {-1, 0, 4}};
        for (const auto& a : arrivals) {
            TSimulation sim = MakeSimulation(
                {".......", ".......", ".......", "...a...", ".......", ".......", "......."});
            // The only nest pixel carries an alarm shade, so the case also needs shades to count
            // as nest ground and to be kept in UnderColour. The arrival code is the code of the
            // step plus 4, modulo 8: (+1, -1) is code 3 and gives 7.
            sim.World.SetPixel(3 + a.Dx, 3 + a.Dy, AlarmShade(3));
            TAnt ant = Layer(3, 3, 255);
            test::LayTrailHome(way, sim, ant, 1);
            EXPECT_EQ(ant.Heading, a.Heading) << a.Dx << "," << a.Dy;
            EXPECT_EQ(ant.UnderColour, AlarmShade(3));
            EXPECT_FALSE(ant.Carrying);
            EXPECT_FALSE(ant.LayingTrail);
            EXPECT_EQ(sim.World.Pixel(3, 3), 251);
            EXPECT_EQ(sim.World.Pixel(ant.X, ant.Y), 1);
        }
    });
}

TEST(LayTrailHomeTest, OwnTrackWinsOverNestAndTheFirstNestPixelInScanOrderIsEntered) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..N....", "..aa...", "...NN..", ".......", "......."});
        // Nest ground at (-1, -1) is scanned before the track at (-1, 0), yet the track must win.
        // One scan that accepted whichever came first would enter the nest here.
        TAnt ant = Layer(3, 3, 252);
        test::LayTrailHome(way, sim, ant, 1);
        EXPECT_EQ(ant.X, 2);
        EXPECT_EQ(ant.Y, 3);
        EXPECT_TRUE(ant.LayingTrail);
        // Now at (2, 3): nest at (0, -1) and (+1, +1); (0, -1) comes first.
        test::LayTrailHome(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", "..a....", "..43...", "...NN..", ".......",
                                  "......."});
        EXPECT_EQ(ant.Heading, 6);
    });
}

TEST(LayTrailHomeTest, WithNeitherTrackNorNestTheAntStaysAndIsDrawn) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", "..bFH..", "..#.5..", "..b#F..", ".......", "......."});
        // The raster leaves (3, 3) free so that the drawing shows up. No mark is laid and
        // UnderColour stays 253, so a blocked tick does not use up a trail value.
        TAnt ant = Layer(3, 3, 253);
        test::LayTrailHome(way, sim, ant, 1);
        EXPECT_RASTER(sim.World, {".......", ".......", "..bFH..", "..#a5..", "..b#F..", ".......",
                                  "......."});
        EXPECT_ANT(ant, Layer(3, 3, 253));
    });
}

TEST(LayTrailHomeTest, Ant251TakesTheMarkItJustLaidForItsTrack) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {".......", ".......", ".......", "..111H.", ".......", ".......", "......."});
        // An ant is drawn as its own number, so for ant 251 each '1' may be body, track or mark;
        // the raster cannot tell them apart.
        TAnt ant = Layer(4, 3, TrailHead);
        test::LayTrailHome(way, sim, ant, 251);
        EXPECT_EQ(ant.X, 3);
        // (+1, 0), now the mark 251, comes before the track pixel at (-1, 0).
        test::LayTrailHome(way, sim, ant, 251);
        // The second tick left 252 on (3, 3) and went back to (4, 3), covering the 251 there. The
        // remaining track at (2, 3) is never reached.
        EXPECT_RASTER(sim.World, {".......", ".......", ".......", "..121H.", ".......", ".......",
                                  "......."});
        EXPECT_ANT(ant, Layer(4, 3, 252));
    });
}

}  // namespace
}  // namespace sotrilka
