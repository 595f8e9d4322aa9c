// SPDX-License-Identifier: GPL-3.0-or-later
// Random headings: draws map to headings with halves to even, and draws of eight or more
// are drawn again.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/random_draws.h"
#include "world/random.h"

namespace sotrilka {
namespace {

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

}  // namespace
}  // namespace sotrilka
