// SPDX-License-Identifier: GPL-3.0-or-later
// ExploreStep: an exploring ant steps one pixel its way and leaves one track pixel, is
// blocked by the raster's edge, steps into, within and out of the nest, and never enters
// food or obstacles.
#include <gtest/gtest.h>

#include <string>

#include "ants/explore.h"
#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Explorer;
using test::MakeSimulation;
using test::OpenGround;

// Puts an ant at a known pixel, lets ExploreStep move it once and checks the ant and the raster.
// Headings run clockwise from 0, straight up. The front of a heading is the pixel ahead and two
// more on either side of it. On free ground a wholly free front lets the ant go on and leave
// track, while nest ground ahead can be entered whatever the rest of the front holds. UnderColour
// carries what the ant covers from one step to the next and is given back where no track is left.
TEST(ExploreStepTest, EachHeadingStepsOnePixelAndLeavesOneTrackPixel) {
    test::ForBothWrites([&](test::TWritesWay way) {
        const struct {
            int Dx, Dy;
        } steps[] = {{0, -1}, {+1, -1}, {+1, 0}, {+1, +1}, {0, +1}, {-1, +1}, {-1, 0}, {-1, -1}};
        for (int h = 0; h < 8; ++h) {
            TSimulation sim = OpenGround();
            TAnt ant = Explorer(3, 3, h, FreeColour);
            test::ExploreStep(way, sim, ant, 1);
            EXPECT_EQ(ant.X, 3 + steps[h].Dx) << h;
            EXPECT_EQ(ant.Y, 3 + steps[h].Dy) << h;
            // The pixel itself reads 1 by now, as the ant is drawn on it; UnderColour keeps the
            // free ground below.
            EXPECT_EQ(ant.UnderColour, FreeColour);
            // Track and ant have the same value, so only the ant's coordinates tell which of the
            // two pixels it is on.
            EXPECT_EQ(sim.World.Pixel(3, 3), 1);
            EXPECT_EQ(sim.World.Pixel(ant.X, ant.Y), 1);
        }
    });
}

// Five of the eight neighbours block. With heading 2 the step goes to (4, 3), yet an obstacle at
// (3, 2) or (3, 4) stops it too, although the ant would not enter either pixel.
TEST(ExploreStepTest, FrontOfEachHeading) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // 'x': an obstacle here blocks the step; '.' does not. The ant is in the middle.
        const char* fronts[8][3] = {
            {"xxx", "x.x", "..."}, {"xxx", "..x", "..x"}, {".xx", "..x", ".xx"},
            {"..x", "..x", "xxx"}, {"...", "x.x", "xxx"}, {"x..", "x..", "xxx"},
            {"xx.", "x..", "xx."}, {"xxx", "x..", "x.."},
        };
        for (int h = 0; h < 8; ++h) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // The middle is the ant's own place and not part of any front.
                    if (dx == 0 && dy == 0) continue;
                    TSimulation sim = OpenGround();
                    sim.World.SetPixel(3 + dx, 3 + dy, 0x808080);
                    // The ant is not drawn in this raster, so a blocked step that drew it, even
                    // without moving, would show up as a difference.
                    const std::string before = test::RasterText(sim.World);
                    TAnt ant = Explorer(3, 3, h, FreeColour);
                    test::ExploreStep(way, sim, ant, 1);
                    // Offsets from -1 to 1 become indices from 0 to 2: the obstacle at (+1, -1) is
                    // looked up in fronts[h][0][2].
                    const bool blocked = fronts[h][dy + 1][dx + 1] == 'x';
                    const bool stayed = ant.X == 3 && ant.Y == 3;
                    EXPECT_EQ(stayed, blocked)
                        << "heading " << h << " obstacle " << dx << "," << dy;
                    if (stayed) {
                        EXPECT_EQ(test::RasterText(sim.World), before);
                    }
                }
            }
        }
    });
}

// The pixel ahead, (4, 0), is free and inside the raster. The step fails because (3, -1) and (4,
// -1) belong to the front and a pixel outside does not count as free.
TEST(ExploreStepTest, TheRasterEdgeBlocks) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = OpenGround();
        TAnt ant = Explorer(3, 0, 2, FreeColour);  // front reaches row -1
        test::ExploreStep(way, sim, ant, 1);
        EXPECT_EQ(ant.X, 3);
        EXPECT_EQ(ant.Y, 0);
    });
}

// An exploring ant at (3, 3) with the given heading and UnderColour takes one step.
struct TStepCase {
    const char* Name;
    test::TRows7 Before;
    int Heading;
    // What lies beneath the ant at (3, 3). It has to be given separately, because Before shows
    // just the ant there.
    int32_t Under;
    test::TRows7 After;
    int32_t X, Y;
    // What the ant covers after the step, which After cannot show for the same reason.
    int32_t ExpectedUnder;
};

// In the rasters 'a' means ant or track alike. In the third case the upper one is the ant at (3,
// 2) and the lower one the track that replaced the nest pixel; in the last case the lower one is
// old track at (3, 4), which is part of the front of heading 2.
TEST(ExploreStepTest, StepsIntoWithinAndOutOfTheNest) {
    test::ForBothWrites([&](test::TWritesWay way) {
        const TStepCase cases[] = {
            {"from free ground into the nest",
             {".......", ".......", ".......", "...a!..", ".......", ".......", "......."},
             2,
             FreeColour,
             {".......", ".......", ".......", "....a..", ".......", ".......", "......."},
             4,
             3,
             AlarmShade(1)},
            {"from the nest onto free ground leaves no track: nest beside the ant, so no free "
             "front",
             {".......", ".......", ".......", "..Na...", "..NN...", ".......", "......."},
             0,
             NestColour,
             {".......", ".......", "...a...", "..NN...", "..NN...", ".......", "......."},
             3,
             2,
             FreeColour},
            {"on the nest with a free front the nest pixel becomes track",
             {".......", ".......", ".......", "...a...", "..NNN..", ".......", "......."},
             0,
             NestColour,
             {".......", ".......", "...a...", "...a...", "..NNN..", ".......", "......."},
             3,
             2,
             FreeColour},
            {"within the nest it gives back what it covered",
             {".......", ".......", "..N!N..", "..NaN..", "..NNN..", ".......", "......."},
             0,
             NestColour,
             {".......", ".......", "..NaN..", "..NNN..", "..NNN..", ".......", "......."},
             3,
             2,
             AlarmShade(1)},
            {"blocked on free ground by its own track in the front, it writes nothing",
             {".......", ".......", ".......", "...a...", "...a...", ".......", "......."},
             2,
             FreeColour,
             {".......", ".......", ".......", "...a...", "...a...", ".......", "......."},
             3,
             3,
             FreeColour},
        };
        for (const TStepCase& c : cases) {
            // Puts the case's name into each failure message, since all cases share the same
            // checks.
            SCOPED_TRACE(c.Name);
            TSimulation sim = MakeSimulation(c.Before);
            TAnt ant = Explorer(3, 3, c.Heading, c.Under);
            test::ExploreStep(way, sim, ant, 1);
            // Comparing the whole raster also catches a write to a pixel far from the ant.
            const auto diff = test::RasterDiff(test::ParseRaster(c.After), sim.World);
            EXPECT_TRUE(diff.empty()) << diff;
            EXPECT_EQ(ant.X, c.X);
            EXPECT_EQ(ant.Y, c.Y);
            EXPECT_EQ(ant.UnderColour, c.ExpectedUnder);
        }
    });
}

// Nest ground fills the other four pixels of the front. From the nest such a front does not stop a
// step onto nest or free ground, so the ant can be held back here by the target alone. The '5' is
// a trail mark, which is no ground to step on either.
TEST(ExploreStepTest, FoodAndObstaclesAreNeverEntered) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (char target : {'F', '#', '5', 'b'}) {
            // The first part must be a std::string: a literal plus a char would move a pointer
            // instead of joining text.
            const std::string row = std::string("...a") + target + "..";
            TSimulation sim = MakeSimulation(
                {".......", ".......", "..NNN..", row, "..NNN..", ".......", "......."});
            TAnt ant = Explorer(3, 3, 2, NestColour);
            test::ExploreStep(way, sim, ant, 1);
            EXPECT_EQ(ant.X, 3) << target;
        }
    });
}

}  // namespace
}  // namespace sotrilka
