// SPDX-License-Identifier: GPL-3.0-or-later
// Student's t quantiles against published values, and the spread of a few whole numbers
// against a hand computation.
#include "observe/spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace sotrilka::observe {
namespace {

TEST(SpreadTest, StudentTMatchesPublishedQuantiles) {
    // The 0.975 quantiles, to ten significant digits; those past 1000 degrees of freedom
    // come from the exact finite sum, which the function leaves for an expansion there.
    const std::pair<uint64_t, double> table[] = {
        {1, 12.70620474},    {2, 4.302652730},    {3, 3.182446305},      {4, 2.776445105},
        {5, 2.570581836},    {7, 2.364624252},    {10, 2.228138852},     {15, 2.131449546},
        {20, 2.085963447},   {29, 2.045229642},   {30, 2.042272456},     {40, 2.021075390},
        {60, 2.000297822},   {100, 1.983971519},  {120, 1.979930405},    {1000, 1.962339081},
        {1001, 1.962336705}, {5000, 1.960438552}, {100000, 1.959987708},
    };
    for (const auto& [df, t] : table)
        EXPECT_NEAR(studentT975(df), t, 5e-9) << "df " << df;
    // The limit is the normal quantile; the quantiles fall as the degrees of freedom grow.
    EXPECT_NEAR(studentT975(uint64_t{1} << 40), 1.959963984540054, 1e-11);
    for (uint64_t df = 1; df < 3000; ++df)
        ASSERT_GT(studentT975(df), studentT975(df + 1)) << "df " << df;
}

TEST(SpreadTest, MeanDeviationAndIntervalByHand) {
    // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, squares about it sum to 32, s^2 = 32 / 7.
    SpreadSum sum;
    for (const uint64_t v : {9, 4, 4, 5, 2, 4, 7, 5})
        sum.add(v);
    const Spread s = sum.spread();
    EXPECT_EQ(s.count, 8u);
    EXPECT_DOUBLE_EQ(s.mean, 5.0);
    ASSERT_TRUE(s.deviation && s.low && s.high);
    EXPECT_NEAR(*s.deviation, std::sqrt(32.0 / 7), 1e-12);
    const double half = 2.364624252 * std::sqrt(32.0 / 7) / std::sqrt(8.0);
    EXPECT_NEAR(*s.low, 5 - half, 1e-8);
    EXPECT_NEAR(*s.high, 5 + half, 1e-8);

    // One value: a mean, no deviation, no interval. Equal values: an interval of width 0.
    SpreadSum one;
    one.add(42);
    EXPECT_DOUBLE_EQ(one.spread().mean, 42.0);
    EXPECT_FALSE(one.spread().deviation || one.spread().low || one.spread().high);
    SpreadSum same;
    for (int i = 0; i < 3; ++i)
        same.add(uint64_t{1} << 40);
    EXPECT_EQ(*same.spread().deviation, 0.0);
    EXPECT_EQ(*same.spread().low, *same.spread().high);

    // Large values lose nothing to rounding: the variance of {x, x + 2} is 2 for any x.
    SpreadSum large;
    large.add(uint64_t{1} << 62);
    large.add((uint64_t{1} << 62) + 2);
    EXPECT_NEAR(*large.spread().deviation, std::sqrt(2.0), 1e-12);
}

}  // namespace
}  // namespace sotrilka::observe
