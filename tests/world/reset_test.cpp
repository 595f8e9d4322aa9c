// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "tests/support/raster_text.h"
#include "world/simulation.h"

namespace sotrilka {
namespace {

// Runs ResetWorld on prepared simulations and compares the raster, agents, random state and show
// count it leaves with expected values. WhiteWorld supplies a started-up simulation on free
// ground; a test then plants pixels, parameters or slots, resets and reads back. Exact positions
// can be expected because equal starts give equal draws. Parameters must be changed before
// ResetWorld, which reads the counts and the nest radius as it runs.
TSimulation WhiteWorld(int32_t w, int32_t h) {
    TSimulation sim;
    StartUp(sim);
    sim.World.Assign(w, h, std::vector<int32_t>(static_cast<size_t>(w) * h, FreeColour));
    return sim;
}

// The pass clears every value IsClearedByReset names and keeps every other, wherever the
// value lies in the blocks the pass works in: each value of the table at every offset of a
// run of 67 pixels, with the nest far from them.
TEST(ResetTest, ThePassClearsExactlyTheValuesItNames) {
    // Neighbours one below and one above a colour catch a comparison that is off by one, and the
    // int32_t extremes catch one that mishandles the sign.
    const std::vector<int32_t> values = {INT32_MIN,
                                         -1,
                                         0,
                                         1,
                                         TrailMarkFirst,
                                         TrailHead,
                                         FoodColour - 1,
                                         FoodColour,
                                         FoodColour + 1,
                                         NestColour,
                                         AlarmShade(1),
                                         PredatorColour - 1,
                                         PredatorColour,
                                         PredatorColour + 1,
                                         GuardColourBase,
                                         GuardColourLast,
                                         0x808080,
                                         FreeColour,
                                         INT32_MAX};
    // 67 is odd, so successive runs start at different offsets within a block whose size is a
    // power of two.
    constexpr int32_t Run = 67;
    const auto width = static_cast<int32_t>(values.size()) * Run;
    constexpr int32_t Height = 64;
    TSimulation sim = WhiteWorld(width, Height);
    sim.Params.NestRadius = 10;
    // Row y holds value k at x = k * Run + (y % Run): every value at every offset.
    auto at = [&](int32_t x, int32_t y) {
        // Adding width keeps the dividend positive when the row's shift exceeds x. With 19 values
        // width is 1273: at x = 2, y = 5 the sum is 1270, and 1270 / 67 gives 18, so the last
        // value wraps round to the start of the row.
        return values[static_cast<size_t>((x - y % Run + width) % width / Run)];
    };
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            sim.World.Pixels[sim.World.Index(x, y)] = at(x, y);
    }
    ResetWorld(sim);
    const int32_t cx = width / 2, cy = Height / 2;
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The skipped square encloses the disc of radius 10, so nest paint cannot be mistaken
            // for a wrongly cleared pixel.
            if (std::abs(x - cx) <= 10 && std::abs(y - cy) <= 10) continue;  // the nest
            const int32_t v = at(x, y);
            // ASSERT stops at the first wrong pixel; otherwise a broken rule could report tens of
            // thousands of them.
            ASSERT_EQ(sim.World.Pixel(x, y), IsClearedByReset(v) ? FreeColour : v)
                << "value " << v << " at (" << x << ", " << y << ")";
        }
    }
}

TEST(ResetTest, FirstDrawsOfTheProgramSeedTheFirstTwoAnts) {
    TSimulation sim = WhiteWorld(624, 417);
    ResetWorld(sim);
    // The centre is half of each side, rounded down: 417 / 2 is 208.
    const int32_t cx = 312, cy = 208;
    EXPECT_EQ(sim.Ants[0].X, cx);
    EXPECT_EQ(sim.Ants[0].Y, cy);
    EXPECT_EQ(sim.Ants[0].Heading, 3);
    EXPECT_EQ(sim.Ants[1].X, cx - 8);
    EXPECT_EQ(sim.Ants[1].Y, cy - 3);
    EXPECT_EQ(sim.Ants[1].Heading, 4);
    // Ten is the default ant count, so slots 0 to 9 are seeded.
    for (int n = 0; n < 10; ++n) {
        const TAnt& a = sim.Ants[n];
        EXPECT_TRUE(a.Exploring && !a.Carrying && !a.LayingTrail && !a.ErasingTrail && !a.Lost);
        EXPECT_EQ(a.UnderColour, NestColour);
        EXPECT_EQ(a.Steps, 0);
        // Offsets of at most 11 on each axis keep an ant within 16 pixels of the centre, inside
        // the default nest radius of 25. That agrees with NestColour being the colour under it.
        EXPECT_LT(std::abs(a.X - cx), 12);
        EXPECT_LT(std::abs(a.Y - cy), 12);
    }
    EXPECT_FALSE(sim.Ants[10].Exploring);  // beyond the count: never seeded
}

TEST(ResetTest, GuardsDrawLikeAntsAndPredatorsAfterThem) {
    // With one ant, guard 0 makes the draws that ant 2 makes with the defaults.
    TSimulation sim = WhiteWorld(624, 417);
    // Ant 0 still takes the first draws, so guard 0 receives the next ones and must match what the
    // previous test expects of Ants[1]: 304, 205 and heading 4.
    sim.Params.AntCount = 1;
    ResetWorld(sim);
    EXPECT_EQ(sim.Guards[0].X, 312 - 8);
    EXPECT_EQ(sim.Guards[0].Y, 208 - 3);
    EXPECT_EQ(sim.Guards[0].Heading, 4);
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(sim.Guards[k].Active);
        EXPECT_FALSE(sim.Guards[k].Responding || sim.Guards[k].AlarmRaised);
        EXPECT_EQ(sim.Guards[k].UnderColour, NestColour);
    }
    EXPECT_FALSE(sim.Guards[5].Active);
    for (int p = 0; p < 5; ++p) {
        const TPredator& pr = sim.Predators[p];
        EXPECT_TRUE(pr.Active);
        // Predators may start anywhere in the raster, and here the ground under them is recorded
        // as free.
        EXPECT_EQ(pr.UnderColour, FreeColour);
        EXPECT_TRUE(sim.World.Contains(pr.X, pr.Y));
    }
    EXPECT_FALSE(sim.Predators[5].Active);
}

TEST(ResetTest, ClearingRuleAndNestDisc) {
    const int32_t values[] = {
        FoodColour,     0x007FFF,        256,     255, 1, 0, 0x800081, 0x80007F,
        PredatorColour, GuardColourBase, 0x0080F0};
    // Entry i tells whether values[i] survives the reset, so the two arrays must keep the same
    // order and length. For example 0x80007F stays while 0x007FFF becomes free ground.
    const bool kept[] = {true, false, false, false, false, false, true, true, false, true, true};
    TSimulation sim = WhiteWorld(41, 41);
    sim.Params.NestRadius = 10;
    // Row 0 lies 20 rows above the centre, beyond the nest radius of 10, so the disc cannot cover
    // these samples.
    for (int i = 0; i < 11; ++i)
        sim.World.SetPixel(i, 0, values[i]);
    sim.World.SetPixel(20, 20, 0x808080);  // an obstacle inside the disc
    // Taken just before the reset, so that only the reset's own showing is counted.
    const uint64_t shows = sim.ShowCount;
    ResetWorld(sim);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(sim.World.Pixel(i, 0), kept[i] ? values[i] : FreeColour) << std::hex << values[i];
    }
    for (int y = 0; y < 41; ++y) {
        for (int x = 0; x < 41; ++x) {
            // The rim belongs to the disc: at (30, 20) the squared distance is exactly 100 and the
            // pixel must be nest.
            if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 100) {
                ASSERT_EQ(sim.World.Pixel(x, y), NestColour) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(sim.ShowCount, shows + 1);
}

TEST(ResetTest, EmptyRasterStillDrawsAndPutsPredatorsAtTheOrigin) {
    TSimulation sim;
    StartUp(sim);
    // A value other than 0 proves that the reset writes the position instead of leaving it as it
    // was.
    sim.Predators[0].X = 7;
    ResetWorld(sim);
    EXPECT_EQ(sim.Predators[0].X, 0);
    EXPECT_EQ(sim.Predators[0].Y, 0);
    EXPECT_NE(sim.RandomState.S, 0u);
    EXPECT_EQ(sim.Ants[0].X, 0);
}

TEST(ResetTest, KeepsParametersAndRecordsBeyondTheCounts) {
    TSimulation sim = WhiteWorld(50, 50);
    sim.Params.TickCount = 777;
    sim.Params.Running = true;
    // Slots 10 and 5 are the first ones past the default counts of ten ants and five predators.
    sim.Ants[10].X = 99;
    sim.Predators[5].Opponent = GuardColourBase + 3;
    // Slot 0 is within the count, so it is seeded again, yet its Opponent has to survive.
    sim.Predators[0].Opponent = GuardColourBase + 1;
    ResetWorld(sim);
    EXPECT_EQ(sim.Params.TickCount, 777);
    EXPECT_TRUE(sim.Params.Running);
    EXPECT_EQ(sim.Ants[10].X, 99);
    EXPECT_EQ(sim.Predators[5].Opponent, GuardColourBase + 3);
    EXPECT_EQ(sim.Predators[0].Opponent, GuardColourBase + 1);  // not written by the reset
}

TEST(ResetTest, SameStartSameWorld) {
    TSimulation a = WhiteWorld(100, 80), b = WhiteWorld(100, 80);
    ResetWorld(a);
    ResetWorld(b);
    // Comparing the random state also catches a differing number of draws that left the same
    // pixels.
    EXPECT_EQ(a.RandomState.S, b.RandomState.S);
    EXPECT_EQ(a.World.Pixels, b.World.Pixels);
}

}  // namespace
}  // namespace sotrilka
