// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/random_draws.h"

namespace sotrilka {
namespace {

TEST(RandomTest, SequenceFromProgramStart) {
    TRandomState r;
    EXPECT_EQ(Random(r, 1000000), 0u);  // S = 1
    EXPECT_EQ(r.S, 1u);
    EXPECT_NEAR(RandomReal(r), 0.031380, 1e-6);
    EXPECT_EQ(r.S, 134775814u);
    EXPECT_EQ(Random(r, 10), 8u);
    EXPECT_EQ(r.S, 3698175007u);

    TRandomState first;
    EXPECT_EQ(RandomReal(first), 0x1p-32);
}

TEST(RandomTest, RandomOfZeroIsZeroAndStillDraws) {
    TRandomState r{123456789u};
    EXPECT_EQ(Random(r, 0), 0u);
    EXPECT_EQ(r.S, 2335298922u);
}

TEST(RandomTest, RandomIsUpperHalfOfProduct) {
    TRandomState r{0xFFFFFFFEu};
    EXPECT_EQ(Random(r, 0xFFFFFFFFu), 4025415670u);
    EXPECT_EQ(r.S, 4025415671u);
}

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
    const struct {
        long double in, out;
    } cases[] = {{2.5L, 2}, {7.5L, 8},    {0.5L, 0},    {-1.5L, -2}, {-0.5L, 0},
                 {1.5L, 2}, {2.4999L, 2}, {2.5001L, 3}, {-2.6L, -3}, {3.0L, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << static_cast<double>(c.in);
}

// A state whose next draw gives RandomReal == v (v a multiple of 2^-32).
TRandomState StateBefore(double v) {
    return TRandomState{test::StateBefore(static_cast<uint32_t>(std::ldexp(v, 32)))};
}

TEST(RandomHeadingTest, DrawsMapToHeadingsWithHalvesToEven) {
    const struct {
        double draw;
        int32_t heading;
    } cases[] = {{0.0, 0},   {0.04, 0},  {0.05, 0},  {0.0500001, 1}, {0.25, 2},
                 {0.375, 4}, {0.625, 6}, {0.125, 1}, {0.7499, 7},    {0.3, 3}};
    for (const auto& c : cases) {
        TRandomState r = StateBefore(c.draw);
        const double v = std::ldexp(std::floor(std::ldexp(c.draw, 32)), -32);
        TRandomState probe = r;
        ASSERT_EQ(RandomReal(probe), v);
        EXPECT_EQ(RandomHeading(r), c.heading) << c.draw;
    }
}

TEST(RandomHeadingTest, DrawsOfEightOrMoreAreDrawnAgain) {
    // 0.75 -> 7.5 -> 8; the next draws are 0xC0000001 (7.500000002 -> 8), 0xC8088406
    // (7.81 -> 8) and 0x9C6DAC1F (6.11 -> 6).
    TRandomState r = StateBefore(0.75);
    EXPECT_EQ(r.S, 3870316339u);
    EXPECT_EQ(RandomHeading(r), 6);
    EXPECT_EQ(r.S, 0x9C6DAC1Fu);
}

// The heading of a draw k is RoundHalfEven(k / 2^32 * 10) in long double, for the draws at
// and around every half (where rounding to even decides) and a spread of others; the
// state after the draw is the one after as many draws as it took.
TEST(RandomHeadingTest, IsTheLongDoubleRoundingOfEveryDraw) {
    std::vector<uint32_t> draws;
    for (uint64_t half = 0; half < 10; ++half) {
        const uint64_t at = ((2 * half + 1) << 32) / 20;  // the draw nearest (half + 0.5) / 10
        for (uint64_t d = at - 3; d <= at + 3; ++d)
            draws.push_back(static_cast<uint32_t>(d));
    }
    for (uint64_t k = 0; k < (uint64_t{1} << 32); k += 40009)
        draws.push_back(static_cast<uint32_t>(k));
    draws.push_back(0xffffffffu);
    for (const uint32_t k : draws) {
        TRandomState r{test::StateBefore(k)};
        TRandomState probe = r;
        int32_t want = 8;
        while (want >= 8)
            want = static_cast<int32_t>(RoundHalfEven(RandomReal(probe) * 10.0L));
        EXPECT_EQ(RandomHeading(r), want) << k;
        EXPECT_EQ(r.S, probe.S) << k;
    }
}

// The whole-draw bounds decide as the comparisons of RandomReal with 1 - p and p do, at
// and around each bound, for probabilities in and outside [0, 1], NaN and infinities.
TEST(TurnDrawsTest, DecideAsTheRealComparisons) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float probabilities[] = {0.0f,   -0.0f, 1.0f,  0.5f, 0.1f,  0.3f, 0.999f, 1e-10f,
                                   1e-40f, 0.25f, -0.5f, 2.0f, 3e38f, nan,  inf,    -inf};
    for (const float p : probabilities) {
        const TTurnBounds draws = TurnDraws(p);
        EXPECT_EQ(CachedTurnBounds<TurnDraws>(p).ClockwiseAbove, draws.ClockwiseAbove) << p;
        EXPECT_EQ(CachedTurnBounds<TurnDraws>(p).AnticlockwiseBelow, draws.AnticlockwiseBelow) << p;
        std::vector<int64_t> ks = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
        for (const int64_t t : {draws.ClockwiseAbove, draws.AnticlockwiseBelow}) {
            for (int64_t d = -2; d <= 2; ++d)
                ks.push_back(t + d);
        }
        for (const int64_t k : ks) {
            if (k < 0 || k > 0xFFFFFFFF) continue;
            const double draw = std::ldexp(static_cast<double>(k), -32);
            const double q = p;
            EXPECT_EQ(k > draws.ClockwiseAbove, draw > 1.0 - q) << p << " " << k;
            EXPECT_EQ(k < draws.AnticlockwiseBelow, draw < q) << p << " " << k;
        }
    }
}

}  // namespace
}  // namespace sotrilka
