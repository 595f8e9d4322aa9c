// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding to a whole number: halves go to the even neighbour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/random_draws.h"
#include "world/random.h"

namespace sotrilka {
namespace {

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
    const struct {
        long double in, out;
    } cases[] = {{2.5L, 2}, {7.5L, 8},    {0.5L, 0},    {-1.5L, -2}, {-0.5L, 0},
                 {1.5L, 2}, {2.4999L, 2}, {2.5001L, 3}, {-2.6L, -3}, {3.0L, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << static_cast<double>(c.in);
}

}  // namespace
}  // namespace sotrilka
