// SPDX-License-Identifier: GPL-3.0-or-later
// Integers in decimal, as every output file writes them: no locale, no leading zeros, a
// minus sign before a negative number. Two digits at a time from a table, for the rows
// written after every tick. And whole numbers read back, as every program reads them
// from its options, controls, conditions and files.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace sotrilka::observe {

// The longest 64-bit number in decimal: 2^64 - 1 has 20 digits, -2^63 a sign and 19.
inline constexpr size_t DecimalMax = 20;

namespace decimal_detail {

// "00" "01" .. "99".
inline constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

constexpr size_t digitCount(uint64_t v) {
    size_t digits = 1;
    while (v >= 100) {
        v /= 100;
        digits += 2;
    }
    return digits + (v >= 10);
}

}  // namespace decimal_detail

// Writes v at `out`, which has room for DecimalMax characters, and returns the end.
inline char* writeDecimal(uint64_t v, char* out) {
    using decimal_detail::DigitPairs;
    if (v < 10) {
        *out = static_cast<char>('0' + v);
        return out + 1;
    }
    char* const end = out + decimal_detail::digitCount(v);
    char* p = end;
    while (v >= 100) {
        const size_t pair = 2 * static_cast<size_t>(v % 100);
        v /= 100;
        p -= 2;
        p[0] = DigitPairs[pair];
        p[1] = DigitPairs[pair + 1];
    }
    if (v >= 10) {
        const size_t pair = 2 * static_cast<size_t>(v);  // v < 100 here
        p -= 2;
        p[0] = DigitPairs[pair];
        p[1] = DigitPairs[pair + 1];
    } else {
        *--p = static_cast<char>('0' + v);
    }
    return end;
}

inline char* writeDecimal(int64_t v, char* out) {
    // The magnitude in unsigned arithmetic, where that of -2^63 fits.
    uint64_t magnitude = static_cast<uint64_t>(v);
    if (v < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    return writeDecimal(magnitude, out);
}

// Appends v. An argument of another integer type is ambiguous between the two: widen it
// to the one meant, as in appendDecimal(uint64_t{tickCount}, out).
inline void appendDecimal(uint64_t v, std::string& out) {
    char buffer[DecimalMax];
    out.append(buffer, writeDecimal(v, buffer));
}

inline void appendDecimal(int64_t v, std::string& out) {
    char buffer[DecimalMax];
    out.append(buffer, writeDecimal(v, buffer));
}

// A whole number of digits only (no sign, no '+', no spaces), that fits `out`: false for
// anything else, an overflow among them; `out` is then left as it was.
template <std::integral T>
bool parseWhole(std::string_view text, T& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace sotrilka::observe
