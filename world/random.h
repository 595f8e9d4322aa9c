// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one random source: a 32-bit linear congruential generator that is
// never seeded, so every run draws the same sequence.
#pragma once

#include <cstdint>
#include <cstring>

namespace sotrilka {

struct TRandomState {
    uint32_t S = 0;
};

// S := S * RandomMultiplier + 1 modulo 2^32.
inline constexpr uint32_t RandomMultiplier = 134775813u;

// Every draw of either kind first advances the state once.
inline uint32_t AdvanceRandom(TRandomState& random) {
    random.S = random.S * RandomMultiplier + 1u;
    return random.S;
}

// 0..n-1 (0 when n is 0): the upper half of the 64-bit product S * n.
inline uint32_t Random(TRandomState& random, uint32_t n) {
    return static_cast<uint32_t>((uint64_t{AdvanceRandom(random)} * n) >> 32);
}

// S / 2^32, exact: a real in [0, 1).
inline double RandomReal(TRandomState& random) {
    return static_cast<double>(AdvanceRandom(random)) * 0x1p-32;
}

// RandomReal * 10 rounded half to even, drawn again while it is 8 or more.
int32_t RandomHeading(TRandomState& random);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 7.5 -> 8, -1.5 -> -2).
long double RoundHalfEven(long double v);

// The bounds of a random turn as whole draws: a draw is k / 2^32 for a whole k, and the
// agent turns clockwise when the first draw's k exceeds ClockwiseAbove, else
// anticlockwise when a second draw's k is below AnticlockwiseBelow.
struct TTurnBounds {
    int64_t ClockwiseAbove = 0;
    int64_t AnticlockwiseBelow = 0;
};

// The random turn of ants and predators, by the turn probability p: clockwise when the
// draw exceeds 1 - p, anticlockwise when it is below p. Each comparison with a real bound
// is one with a whole number: k / 2^32 > 1 - p when k > floor((1 - p) 2^32), and
// k / 2^32 < p when k < ceil(p 2^32). Exactly the comparisons of RandomReal with 1 - p
// and p, for every float p (a NaN turns neither way).
TTurnBounds TurnDraws(float turnProbability);

// Compute(p) for the last probability p this thread asked for: the bounds of a turn take
// longer to work out than the rest of an agent's tick, and the probability seldom changes.
// Keyed by the float's bits, so that every NaN and both zeros stay apart.
template <TTurnBounds (*Compute)(float)>
const TTurnBounds& CachedTurnBounds(float p) {
    struct TCache {
        uint64_t Key = 0;  // Stored is Compute of the float with bits b when Key is 2^32 + b
        TTurnBounds Stored{};
    };
    constinit thread_local TCache cache;
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof p);
    std::memcpy(&bits, &p, sizeof bits);
    const uint64_t key = uint64_t{1} << 32 | bits;
    if (cache.Key != key) [[unlikely]] {
        cache.Stored = Compute(p);
        cache.Key = key;
    }
    return cache.Stored;
}

}  // namespace sotrilka
