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

}  // namespace
}  // namespace sotrilka
