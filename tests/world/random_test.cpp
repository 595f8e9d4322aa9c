// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/random.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace sotrilka
