// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/turn_thresholds.h"

#include <bit>
#include <cstring>
#include <limits>

namespace sotrilka {

namespace {

__extension__ typedef unsigned __int128 TWide;

// Reals are held as whole multiples of 2^-Scale. Every float of magnitude 2^-70 .. 2^20 is
// exact there, and so is every value with a 64-bit significand that a sum of it makes.
constexpr int Scale = 100;

// 0.6 and 0.4 rounded to 64-bit significands: 0.6 = m * 2^-64 and 0.4 = m * 2^-65.
constexpr TWide SixTenths = ((TWide{3} << 65) + 5) / 10 << (Scale - 64);
constexpr TWide FourTenths = ((TWide{1} << 67) + 5) / 10 << (Scale - 65);

struct TSigned {
    bool Negative = false;
    TWide Magnitude = 0;
};

TSigned Add(TSigned a, TSigned b) {
    if (a.Negative == b.Negative) return {a.Negative, a.Magnitude + b.Magnitude};
    if (a.Magnitude >= b.Magnitude) return {a.Negative, a.Magnitude - b.Magnitude};
    return {b.Negative, b.Magnitude - a.Magnitude};
}

int BitWidth(TWide v) {
    const auto high = static_cast<uint64_t>(v >> 64);
    return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                      : std::bit_width(static_cast<uint64_t>(v)));
}

// To the nearest value with a 64-bit significand, halves to the even one.
TSigned RoundTo64Bits(TSigned v) {
    const int width = BitWidth(v.Magnitude);
    if (width <= 64) return v;
    const int drop = width - 64;
    const TWide rest = v.Magnitude & ((TWide{1} << drop) - 1);
    const TWide half = TWide{1} << (drop - 1);
    TWide kept = v.Magnitude >> drop;
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    return {v.Negative, kept << drop};
}

// floor and ceiling of v * 2^32.
int64_t FloorOfDraws(TSigned v) {
    constexpr int shift = Scale - 32;
    const TWide whole = v.Magnitude >> shift;
    const bool exact = (v.Magnitude & ((TWide{1} << shift) - 1)) == 0;
    const auto w = static_cast<int64_t>(whole);
    return v.Negative ? -(exact ? w : w + 1) : w;
}
int64_t CeilingOfDraws(TSigned v) {
    return -FloorOfDraws({!v.Negative, v.Magnitude});
}

}  // namespace

TTurnBounds TurnThresholds(float p) {
    constexpr int64_t Never = std::numeric_limits<int64_t>::max();
    if (p != p) return {Never, -Never};  // no comparison with NaN holds
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof p);
    std::memcpy(&bits, &p, sizeof bits);  // (no std::bit_cast in every library we build with)
    const bool negative = (bits >> 31) != 0;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    if (exponent >= 20) {
        // |p| > 2^20: far beyond every draw.
        return negative ? TTurnBounds{Never, -Never} : TTurnBounds{-Never, Never};
    }
    TSigned value{negative, 0};
    // Below 2^-70 p is less than a quarter of the last place of 0.4 and of 0.6: the sums
    // round back to them.
    if (exponent >= -70) {
        const TWide significand = (bits & 0x7FFFFF) | 0x800000;
        value.Magnitude = significand << (exponent - 23 + Scale);
    }
    const TSigned clockwise =
        RoundTo64Bits(Add({false, SixTenths}, {!value.Negative, value.Magnitude}));
    const TSigned anticlockwise = RoundTo64Bits(Add({false, FourTenths}, value));
    return {FloorOfDraws(clockwise), CeilingOfDraws(anticlockwise)};
}

}  // namespace sotrilka
