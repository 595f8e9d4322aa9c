// SPDX-License-Identifier: GPL-3.0-or-later
// ExploreTurn: the random turn and the draws it takes, and the trail values on the
// neighbours it notices, the first in scan order.
#include <gtest/gtest.h>

#include <string>

#include "ants/explore.h"
#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::AfterDraws;
using test::Explorer;
using test::MakeSimulation;
using test::OpenGround;
using test::StateBefore;

struct TTurnCase {
    const char* Name;
    float P;
    uint32_t NextState;  // the state the first draw makes, r1 = NextState / 2^32
    int Heading;
    int Expected;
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
        sim.RandomState.S = StateBefore(c.NextState);
        const TRandomState start = sim.RandomState;
        TAnt ant = Explorer(3, 3, c.Heading, FreeColour);
        test::ExploreTurn(sim, ant);
        EXPECT_EQ(ant.Heading, c.Expected) << c.Name;
        EXPECT_EQ(sim.RandomState.S, AfterDraws(start, c.Draws)) << c.Name;
        EXPECT_TRUE(ant.Exploring) << c.Name;
    }
}

TEST(ExploreTurnTest, EveryTrailValueOnEveryNeighbourSetsItsTrailCode) {
    // Neighbour -> the code whose trail heading step goes there.
    const struct {
        int Dx, Dy, Code;
    } neighbours[] = {{-1, -1, 1}, {0, -1, 2}, {+1, -1, 3}, {+1, 0, 4},
                      {+1, +1, 5}, {0, +1, 6}, {-1, +1, 7}, {-1, 0, 0}};
    for (const auto& nb : neighbours) {
        for (int32_t value = 251; value <= 256; ++value) {
            TSimulation sim = OpenGround();
            sim.Params.TurnProbability = 1.0f;  // the right turn is overwritten
            sim.World.SetPixel(3 + nb.Dx, 3 + nb.Dy, value);
            const std::string before = test::RasterText(sim.World);
            TAnt ant = Explorer(3, 3, 0, FreeColour);
            test::ExploreTurn(sim, ant);
            EXPECT_EQ(ant.Heading, nb.Code) << nb.Dx << "," << nb.Dy << " value " << value;
            EXPECT_FALSE(ant.Exploring);
            EXPECT_EQ(test::RasterText(sim.World), before);
        }
    }
}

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
    TAnt ant = Explorer(0, 0, 5, FreeColour);
    test::ExploreTurn(sim, ant);
    EXPECT_TRUE(ant.Exploring);
}

TEST(ExploreTurnTest, FirstTrailValueInScanOrderWins) {
    TSimulation sim = MakeSimulation(
        {".......", ".......", "...3...", "..H....", ".......", ".......", "......."});
    sim.Params.TurnProbability = 0.0f;
    TAnt ant = Explorer(3, 3, 0, FreeColour);
    test::ExploreTurn(sim, ant);
    EXPECT_EQ(ant.Heading, 2);  // (0, -1) comes before (-1, 0)
}

}  // namespace
}  // namespace sotrilka
