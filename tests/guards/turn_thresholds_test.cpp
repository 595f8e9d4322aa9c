// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/turn_thresholds.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "guards/guard_patrol.h"
#include "tests/guards/guard_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/random_draws.h"
#include "tests/support/raster_text.h"
#include "world/settings.h"

namespace sotrilka {
namespace {

#if LDBL_MANT_DIG == 64
constexpr bool ExtendedLongDouble = true;
#else
constexpr bool ExtendedLongDouble = false;
#endif

// The thresholds as the turn once formed them: in long double from the stored float.
long double ClockwiseThreshold(float p) {
    return 0.6L - static_cast<long double>(p);
}
long double AnticlockwiseThreshold(float p) {
    return 0.4L + static_cast<long double>(p);
}

// Scaling by 2^32 is exact, so these are the whole-draw thresholds of the long double ones.
void ExpectSameAsLongDouble(float p) {
    SCOPED_TRACE(testing::Message() << "p " << std::hexfloat << p);
    const TTurnBounds t = TurnThresholds(p);
    EXPECT_EQ(t.ClockwiseAbove,
              static_cast<int64_t>(std::floor(std::ldexp(ClockwiseThreshold(p), 32))));
    EXPECT_EQ(t.AnticlockwiseBelow,
              static_cast<int64_t>(std::ceil(std::ldexp(AnticlockwiseThreshold(p), 32))));
}

std::vector<float> PanelProbabilities() {
    std::vector<float> out;
    for (int percent = 0; percent <= 100; ++percent)
        out.push_back(TurnProbabilityOfPercent(percent));
    return out;
}

TEST(TurnThresholdsTest, EqualTheLongDoubleThresholdsForEveryPanelPercentage) {
    if (!ExtendedLongDouble) GTEST_SKIP() << "long double has no 64-bit significand here";
    for (const float p : PanelProbabilities())
        ExpectSameAsLongDouble(p);
}

// Beyond the panel: floats near the binades of the sums, tiny and negative ones, and a
// spread of random floats, where a rounding slip of the integer sum would show.
TEST(TurnThresholdsTest, EqualTheLongDoubleThresholdsForOtherFloats) {
    if (!ExtendedLongDouble) GTEST_SKIP() << "long double has no 64-bit significand here";
    std::vector<float> ps{0.0f,     -0.0f,     0.1f,     0.35f,        0.6f,
                          1.0f,     0x1p-60f,  0x1p-66f, 0x1p-68f,     0x1p-70f,
                          0x1p-71f, 0x1p-100f, FLT_MIN,  FLT_TRUE_MIN, 1000.0f};
    for (const float base : {0.1f, 0.2f, 0.6f, 0.35f, 0.5f, 1.0f}) {
        float below = base;
        float above = base;
        for (int i = 0; i < 40; ++i) {
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, 2.0f);
            ps.push_back(below);
            ps.push_back(above);
        }
    }
    // Halves of the last place of 0.6 and of 0.4, where rounding goes to the even neighbour.
    for (int k = 1; k <= 8; ++k) {
        ps.push_back(std::ldexp(static_cast<float>(k), -65));
        ps.push_back(std::ldexp(static_cast<float>(k), -66));
    }
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(-1.5f, 1.5f);
    std::uniform_int_distribution<int> exponent(-75, 5);
    for (int i = 0; i < 100000; ++i)
        ps.push_back(std::ldexp(unit(random), exponent(random)));
    for (const float p : ps) {
        ExpectSameAsLongDouble(p);
        ExpectSameAsLongDouble(-p);
    }
}

// The heading 3 turns to, by the long double comparisons of the draws that follow `first`.
uint8_t LongDoubleTurn(float p, uint32_t first) {
    const long double r1 = std::ldexp(static_cast<long double>(first), -32);
    if (r1 > ClockwiseThreshold(p)) return 4;
    const uint32_t second = first * RandomMultiplier + 1u;
    const long double r2 = std::ldexp(static_cast<long double>(second), -32);
    return r2 < AnticlockwiseThreshold(p) ? 2 : 3;
}

// The turn itself, for every percentage, at the first draws on either side of the
// clockwise threshold and with second draws on either side of the anticlockwise one.
TEST(TurnThresholdsTest, GuardTurnsAsTheLongDoubleComparisonsAtTheBoundaryDraws) {
    test::ForBothWrites([&](test::TWritesWay way) {
        if (!ExtendedLongDouble) GTEST_SKIP() << "long double has no 64-bit significand here";
        for (const float p : PanelProbabilities()) {
            const TTurnBounds t = TurnThresholds(p);
            std::vector<uint32_t> firsts{0, 1, 0x80000000u, 0xFFFFFFFFu};
            for (int64_t d = -2; d <= 2; ++d) {
                if (const int64_t k = t.ClockwiseAbove + d; k >= 0 && k <= 0xFFFFFFFF)
                    firsts.push_back(static_cast<uint32_t>(k));
                // The state before a second draw k is the first draw.
                if (const int64_t k = t.AnticlockwiseBelow + d; k >= 0 && k <= 0xFFFFFFFF)
                    firsts.push_back(test::StateBefore(static_cast<uint32_t>(k)));
            }
            for (const uint32_t first : firsts) {
                SCOPED_TRACE(testing::Message() << "p " << p << " first draw " << first);
                TSimulation sim = test::MakeSimulation({"###", "#A#", "###"});
                sim.Params.TurnProbability = p;
                sim.RandomState.S = test::StateBefore(first);
                TGuard guard = test::GuardAt(1, 1, 3);
                test::GuardPatrol(way, sim, guard, GuardColourBase);
                EXPECT_EQ(guard.Heading, LongDoubleTurn(p, first));
            }
        }
    });
}

}  // namespace
}  // namespace sotrilka
