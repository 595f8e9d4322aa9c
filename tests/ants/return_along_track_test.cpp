#include "ants/return_along_track.h"

#include <gtest/gtest.h>

#include "tests/ants/ant_test_support.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Ant;
using test::MakeSimulation;

TAnt Returner(int32_t x, int32_t y, int32_t under, uint16_t steps) {
    TAnt ant = Ant(x, y, 4, under);
    ant.Exploring = true;
    ant.Steps = steps;
    return ant;
}

TEST(ReturnAlongTrackTest, FirstOwnTrackPixelInScanOrderIsTakenAndTheOldOneWhitened) {
    // Track pixels at (-1, 0) and (+1, 0): (+1, 0) comes first; b's track is ignored.
    TSimulation sim = MakeSimulation(
        {".......", ".......", "..b....", "..aaa..", ".......", ".......", "......."});
    TAnt ant = Returner(3, 3, FreeColour, 101);
    ReturnAlongTrack(sim, ant, 1);
    EXPECT_RASTER(sim.World,
                  {".......", ".......", "..b....", "..a.a..", ".......", ".......", "......."});
    TAnt expected = Returner(4, 3, FreeColour, 101);
    EXPECT_ANT(ant, expected);
}

TEST(ReturnAlongTrackTest, OwnTrackWinsOverNestGround) {
    TSimulation sim = MakeSimulation(
        {".......", ".......", "..N....", "..Na...", "..a....", ".......", "......."});
    TAnt ant = Returner(3, 3, FreeColour, 101);
    ReturnAlongTrack(sim, ant, 1);
    EXPECT_EQ(ant.X, 2);
    EXPECT_EQ(ant.Y, 4);
    EXPECT_EQ(ant.Steps, 101);
}

TEST(ReturnAlongTrackTest, ArrivalOnTheFirstNestPixelInScanOrder) {
    // (+1, +1) holds an alarm shade and comes before (0, +1).
    TSimulation sim = MakeSimulation(
        {".......", ".......", ".......", "...a...", "..NN!..", ".......", "......."});
    TAnt ant = Returner(3, 3, FreeColour, 101);
    ReturnAlongTrack(sim, ant, 1);
    EXPECT_RASTER(sim.World,
                  {".......", ".......", ".......", ".......", "..NNa..", ".......", "......."});
    TAnt expected = Returner(4, 4, AlarmShade(1), 0);
    EXPECT_ANT(ant, expected);
}

TEST(ReturnAlongTrackTest, StartingOnNestGroundWhitensItAndStepsOn) {
    TSimulation sim = MakeSimulation(
        {".......", ".......", "..NNN..", "..NaN..", "..NNN..", ".......", "......."});
    TAnt ant = Returner(3, 3, NestColour, 101);
    ReturnAlongTrack(sim, ant, 1);
    EXPECT_RASTER(sim.World,
                  {".......", ".......", "..aNN..", "..N.N..", "..NNN..", ".......", "......."});
    EXPECT_EQ(ant.Steps, 0);
}

TEST(ReturnAlongTrackTest, NeitherTrackNorNestStaysAndIsRedrawn) {
    TSimulation sim = MakeSimulation(
        {".......", ".......", "..#F#..", "..5a2..", "..bbb..", ".......", "......."});
    TAnt ant = Returner(3, 3, FreeColour, 101);
    ReturnAlongTrack(sim, ant, 1);
    EXPECT_RASTER(sim.World,
                  {".......", ".......", "..#F#..", "..5a2..", "..bbb..", ".......", "......."});
    TAnt expected = Returner(3, 3, FreeColour, 101);
    EXPECT_ANT(ant, expected);
}

TEST(ReturnAlongTrackTest, Ant251FollowsMarksOfItsColour) {
    TSimulation sim = MakeSimulation(
        {".......", ".......", ".......", "...12..", "..1....", ".......", "......."});
    TAnt ant = Returner(3, 3, FreeColour, 101);
    ReturnAlongTrack(sim, ant, 251);
    EXPECT_RASTER(sim.World,
                  {".......", ".......", ".......", "....2..", "..1....", ".......", "......."});
    EXPECT_EQ(ant.X, 2);
    EXPECT_EQ(ant.Y, 4);
}

}  // namespace
}  // namespace sotrilka
