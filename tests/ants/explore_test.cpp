// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/explore.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::AfterDraws;
using test::Ant;
using test::MakeSimulation;
using test::StateBefore;

// Checks the two halves of exploring: ExploreTurn, which may turn the ant by one heading at random
// and makes it follow a trail that touches it, and ExploreStep, which moves it by one pixel. The
// turn changes just the ant and the random state, so its tests call it directly; the step writes
// to the raster and is run through ForBothWrites. Heading has two meanings here. For an exploring
// ant 0 is up, while the trail code set on finding a trail has 2 for up, so the same number points
// elsewhere once Exploring is cleared.
TAnt Explorer(int32_t x, int32_t y, int heading, int32_t under) {
    return Ant(x, y, heading, under, &TAnt::Exploring);
}

// An ant at (3, 3) can take a step any way and still have all its neighbours inside, so the edge
// matters only where a test puts the ant there.
TSimulation OpenGround() {
    return MakeSimulation(
        {".......", ".......", ".......", ".......", ".......", ".......", "......."});
}

// --- ExploreTurn: the random turn ------------------------------------------------------

struct TTurnCase {
    const char* Name;
    // Kept as a float because the last two cases depend on how 0.1f is rounded and then widened to
    // double.
    float P;
    uint32_t NextState;  // the state the first draw makes, r1 = NextState / 2^32
    int Heading;
    int Expected;
    // 1 if the first draw already gives the right turn, otherwise 2.
    int Draws;
};

TEST(ExploreTurnTest, TurnsAndDrawCounts) {
    // 1 - double(0.1f) = 3865470560 / 2^32 exactly; 0.9f is 3865470464 / 2^32 and the
    // double 0.9 about 3865470566.4 / 2^32, so 1 - p taken in float or from the double
    // 0.1 misjudges 3865470560 or 3865470561.
    const TTurnCase cases[] = {
        {"p 1 turns right with one draw", 1.0f, 7u, 3, 4, 1},
        {"right from 7 wraps to 0", 1.0f, 7u, 7, 0, 1},
        {"p 1 and r1 exactly 0 turns left", 1.0f, 0u, 3, 2, 2},
        {"left from 0 wraps to 7", 0.5f, 0x40000000u, 0, 7, 2},  // r1 = 0.25, r2 ~ 0.25
        {"no turn needs r2 >= p", 0.2f, 0x40000000u, 5, 5, 2},
        {"r2 equal to p keeps the heading", 0.25f, 0x66B05733u, 4, 4, 2},  // r2 = 0.25
        {"p 0 never turns", 0.0f, 0xFFFFFFFFu, 6, 6, 2},
        {"r1 just above 1 - p turns right", 0.1f, 3865470561u, 2, 3, 1},
        {"r1 equal to 1 - p is no right turn", 0.1f, 3865470560u, 2, 2, 2},  // r2 ~ 0.499
    };
    for (const TTurnCase& c : cases) {
        TSimulation sim = OpenGround();
        sim.Params.TurnProbability = c.P;
        // The state is set one draw back, so that the first draw lands exactly on NextState. The
        // second draw follows from the first, so a case cannot choose r2 on its own; it needs an
        // r1 that leads to it.
        sim.RandomState.S = StateBefore(c.NextState);
        // A copy, taken before the turn moves the state on.
        const TRandomState start = sim.RandomState;
        TAnt ant = Explorer(3, 3, c.Heading, FreeColour);
        test::ExploreTurn(sim, ant);
        EXPECT_EQ(ant.Heading, c.Expected) << c.Name;
        // The state belongs to the simulation, so one draw too many or too few would change the
        // random numbers that come after it.
        EXPECT_EQ(sim.RandomState.S, AfterDraws(start, c.Draws)) << c.Name;
        EXPECT_TRUE(ant.Exploring) << c.Name;
    }
}

// --- ExploreTurn: trail detection -------------------------------------------------------

TEST(ExploreTurnTest, EveryTrailValueOnEveryNeighbourSetsItsTrailCode) {
    // Neighbour -> the code whose trail heading step goes there.
    const struct {
        // The code is the explorer heading of the same direction plus 2, modulo 8: up is heading 0
        // and code 2, left is heading 6 and code 0.
        int Dx, Dy, Code;
    } neighbours[] = {{-1, -1, 1}, {0, -1, 2}, {+1, -1, 3}, {+1, 0, 4},
                      {+1, +1, 5}, {0, +1, 6}, {-1, +1, 7}, {-1, 0, 0}};
    for (const auto& nb : neighbours) {
        // Marks and head alike: the code depends on where the pixel lies and not on its value.
        for (int32_t value = 251; value <= 256; ++value) {
            TSimulation sim = OpenGround();
            sim.Params.TurnProbability = 1.0f;  // the right turn is overwritten
            sim.World.SetPixel(3 + nb.Dx, 3 + nb.Dy, value);
            const std::string before = test::RasterText(sim.World);
            TAnt ant = Explorer(3, 3, 0, FreeColour);
            test::ExploreTurn(sim, ant);
            EXPECT_EQ(ant.Heading, nb.Code) << nb.Dx << "," << nb.Dy << " value " << value;
            // The heading alone would not prove detection: for the neighbour (-1, -1) the code is
            // 1, which is also what a right turn from 0 gives.
            EXPECT_FALSE(ant.Exploring);
            // Detection only reads; the trail must be left as it was.
            EXPECT_EQ(test::RasterText(sim.World), before);
        }
    }
}

// 250 and 257 lie just outside the trail values at either end. With probability 0 the random turn
// cannot change heading 5, so any change would have to come from a false detection.
TEST(ExploreTurnTest, NonTrailValuesAreNotDetected) {
    for (int32_t value : {250, 257, 1, 0, FoodColour, NestColour, 0x0080FF, 0x808080}) {
        TSimulation sim = OpenGround();
        sim.Params.TurnProbability = 0.0f;
        sim.World.SetPixel(2, 3, value);
        TAnt ant = Explorer(3, 3, 5, FreeColour);
        test::ExploreTurn(sim, ant);
        EXPECT_TRUE(ant.Exploring) << value;
        EXPECT_EQ(ant.Heading, 5) << value;
    }
    // In the corner five neighbours read -1.
    TSimulation sim = OpenGround();
    sim.Params.TurnProbability = 0.0f;
    // Three neighbours lie above the raster and two to its left. Their -1 must not pass for a
    // trail value.
    TAnt ant = Explorer(0, 0, 5, FreeColour);
    test::ExploreTurn(sim, ant);
    EXPECT_TRUE(ant.Exploring);
}

// The head on the left is not preferred to the mark above. It would give code 0, which is also the
// starting heading, so 2 can only come from the mark.
TEST(ExploreTurnTest, FirstTrailValueInScanOrderWins) {
    TSimulation sim = MakeSimulation(
        {".......", ".......", "...3...", "..H....", ".......", ".......", "......."});
    sim.Params.TurnProbability = 0.0f;
    TAnt ant = Explorer(3, 3, 0, FreeColour);
    test::ExploreTurn(sim, ant);
    EXPECT_EQ(ant.Heading, 2);  // (0, -1) comes before (-1, 0)
}

// --- ExploreStep ------------------------------------------------------------------------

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
            EXPECT_EQ(ant.UnderColour, FreeColour);
            EXPECT_EQ(sim.World.Pixel(3, 3), 1);
            EXPECT_EQ(sim.World.Pixel(ant.X, ant.Y), 1);
        }
    });
}

// The pattern turns with the heading: heading 0 leaves the three pixels below the ant open and
// heading 2 the three to its left. An obstacle behind the ant never stops it, while one beside it
// does when it moves straight ahead.
TEST(ExploreStepTest, FrontOfEachHeading) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // 'x': an obstacle here blocks the step; '.' does not. The ant is in the middle.
        const char* fronts[8][3] = {
            {"xxx", "x.x", "..."}, {"xxx", "..x", "..x"}, {".xx", "..x", ".xx"},
            {"..x", "..x", "xxx"}, {"...", "x.x", "xxx"}, {"x..", "x..", "xxx"},
            {"xx.", "x..", "xx."}, {"xxx", "x..", "x.."},
        };
        for (int h = 0; h < 8; ++h) {
            // One obstacle at a time, so each of the eight neighbours is tested on its own: 64
            // steps in all, 40 of them blocked.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    TSimulation sim = OpenGround();
                    sim.World.SetPixel(3 + dx, 3 + dy, 0x808080);
                    const std::string before = test::RasterText(sim.World);
                    TAnt ant = Explorer(3, 3, h, FreeColour);
                    test::ExploreStep(way, sim, ant, 1);
                    const bool blocked = fronts[h][dy + 1][dx + 1] == 'x';
                    const bool stayed = ant.X == 3 && ant.Y == 3;
                    EXPECT_EQ(stayed, blocked)
                        << "heading " << h << " obstacle " << dx << "," << dy;
                    // Staying put must also mean writing nothing: no track and no ant drawn at (3,
                    // 3).
                    if (stayed) {
                        EXPECT_EQ(test::RasterText(sim.World), before);
                    }
                }
            }
        }
    });
}

// Along the top row even a sideways step is blocked, because the front of heading 2 takes in the
// row above as well.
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
    // Must agree with the ground the case describes: it is how ExploreStep learns what is beneath
    // the ant, since the raster has the ant's own value there.
    int32_t Under;
    test::TRows7 After;
    int32_t X, Y;
    int32_t ExpectedUnder;
};

// The second and third cases show what the front decides. In both the ant stands on NestColour and
// goes up onto free ground. With nest ground at (2, 3), beside the ant and so in its front, the
// nest pixel is given back; with the whole front free it becomes track.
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
        // A new world for each case, because the step changes it.
        for (const TStepCase& c : cases) {
            SCOPED_TRACE(c.Name);
            TSimulation sim = MakeSimulation(c.Before);
            TAnt ant = Explorer(3, 3, c.Heading, c.Under);
            test::ExploreStep(way, sim, ant, 1);
            // After is turned into a world first, so that every pixel is compared and a stray
            // write anywhere fails the case.
            const auto diff = test::RasterDiff(test::ParseRaster(c.After), sim.World);
            EXPECT_TRUE(diff.empty()) << diff;
            EXPECT_EQ(ant.X, c.X);
            EXPECT_EQ(ant.Y, c.Y);
            EXPECT_EQ(ant.UnderColour, c.ExpectedUnder);
        }
    });
}

// The ant starts on the nest with nest ground above and below the target, a front that would let
// it go on to nest or free ground. What holds it at (3, 3) is therefore the target pixel and not
// the rule for leaving free ground.
TEST(ExploreStepTest, FoodAndObstaclesAreNeverEntered) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (char target : {'F', '#', '5', 'b'}) {
            // Four characters, the target and two more make up the seven columns, with the target
            // at (4, 3), straight ahead for heading 2.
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
