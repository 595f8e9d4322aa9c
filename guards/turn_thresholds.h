// SPDX-License-Identifier: GPL-3.0-or-later
// The draws at which a patrolling guard turns, as whole numbers. A draw is k / 2^32; the
// guard turns clockwise when it exceeds 0.6 - p and anticlockwise when it is below 0.4 + p,
// both formed with a 64-bit significand rounded to nearest from the stored float p. The
// thresholds are worked out here in exact integer arithmetic, so that the turn is the same
// on a platform whose long double is narrower.
#pragma once

#include <cstdint>
#include <cstring>

namespace sotrilka {

struct TTurnThresholds {
    int64_t ClockwiseAbove;      // clockwise when k > ClockwiseAbove
    int64_t AnticlockwiseBelow;  // anticlockwise when k < AnticlockwiseBelow
};

TTurnThresholds TurnThresholds(float p);

namespace detail {
// TurnThresholds of the last probability this thread asked for: working them out takes
// longer than the rest of a guard's tick, and the probability seldom changes.
struct TThresholdCache {
    bool Valid = false;
    uint32_t Bits = 0;  // of the float, so that every NaN and both zeros stay apart
    TTurnThresholds Thresholds{};
};
inline constinit thread_local TThresholdCache ThresholdCache;
}  // namespace detail

inline const TTurnThresholds& CachedTurnThresholds(float p) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof p);
    std::memcpy(&bits, &p, sizeof bits);
    detail::TThresholdCache& cache = detail::ThresholdCache;
    if (!cache.Valid || cache.Bits != bits) [[unlikely]] {
        cache.Thresholds = TurnThresholds(p);
        cache.Bits = bits;
        cache.Valid = true;
    }
    return cache.Thresholds;
}

}  // namespace sotrilka
