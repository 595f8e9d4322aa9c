// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/random.h"

#include <cmath>

namespace sotrilka {

long double RoundHalfEven(long double v) {
    const long double lower = std::floor(v);
    const long double diff = v - lower;
    if (diff < 0.5L) return lower;
    if (diff > 0.5L) return lower + 1.0L;
    return std::fmod(lower, 2.0L) == 0.0L ? lower : lower + 1.0L;
}

int32_t RandomHeading(TRandomState& random) {
    for (;;) {
        // RandomReal is k / 2^32, so RandomReal * 10 is 10 k / 2^32: its whole part q and its
        // fraction r / 2^32 are exact in whole numbers, rounded as RoundHalfEven rounds (and
        // without the long double arithmetic that some targets only emulate).
        const uint64_t v = uint64_t{AdvanceRandom(random)} * 10u;
        const auto q = static_cast<int32_t>(v >> 32);
        const uint64_t r = v & 0xffffffffu;
        const int32_t h = r < 0x80000000u ? q : r > 0x80000000u ? q + 1 : q + (q & 1);
        if (h < 8) return h;
    }
}

TTurnBounds TurnDraws(float turnProbability) {
    constexpr double Draws = 0x1p32;
    constexpr int64_t Past = int64_t{1} << 32;  // beyond every draw
    const double p = turnProbability;
    TTurnBounds draws;
    // Scaling by 2^32 is exact; no comparison with a NaN holds.
    const double above = (1.0 - p) * Draws;
    if (!(above < Draws)) {
        draws.ClockwiseAbove = Past;
    } else if (above < -1.0) {
        draws.ClockwiseAbove = -1;
    } else {
        draws.ClockwiseAbove = static_cast<int64_t>(std::floor(above));
    }
    const double below = p * Draws;
    if (!(below > 0.0)) {
        draws.AnticlockwiseBelow = 0;
    } else if (below > Draws) {
        draws.AnticlockwiseBelow = Past;
    } else {
        draws.AnticlockwiseBelow = static_cast<int64_t>(std::ceil(below));
    }
    return draws;
}

}  // namespace sotrilka
