// SPDX-License-Identifier: GPL-3.0-or-later
// The generator: its sequence from the program's start, and Random(n) as the upper half of
// the product.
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

}  // namespace
}  // namespace sotrilka
