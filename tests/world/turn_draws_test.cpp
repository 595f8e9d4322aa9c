// SPDX-License-Identifier: GPL-3.0-or-later
// Turn draws decide as the comparisons of RandomReal with the probabilities do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/random_draws.h"
#include "world/random.h"

namespace sotrilka {
namespace {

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
