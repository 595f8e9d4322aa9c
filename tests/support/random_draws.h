// SPDX-License-Identifier: GPL-3.0-or-later
// Steering the random source in tests: the state before a wanted draw, and the state a
// number of draws later.
#pragma once

#include <cstdint>

#include "world/random.h"

namespace sotrilka::test {

inline constexpr uint32_t LcgMultiplier = 134775813u;

// The multiplier's inverse modulo 2^32 (Newton's iteration doubles the correct bits).
constexpr uint32_t LcgInverse() {
    uint32_t inv = LcgMultiplier;  // correct to 3 bits for an odd number
    for (int i = 0; i < 5; ++i)
        inv *= 2u - LcgMultiplier * inv;
    return inv;
}
static_assert(LcgMultiplier * LcgInverse() == 1u);

// The state from which the next draw makes the state `next`: RandomReal then gives
// exactly next / 2^32.
constexpr uint32_t StateBefore(uint32_t next) {
    return (next - 1u) * LcgInverse();
}

// The state after k more draws of either kind.
inline uint32_t StateAfterDraws(uint32_t s, int k) {
    TRandomState r{s};
    for (int i = 0; i < k; ++i)
        RandomReal(r);
    return r.S;
}

}  // namespace sotrilka::test
