// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace sotrilka::observe {
namespace {

// Checks the decimal writers against std::to_chars. Magnitudes supplies unsigned values around
// each power of ten, and the signed test takes both signs of those that fit. Each value goes
// through appendDecimal, after an "x" that must survive, and through writeDecimal into a buffer of
// exactly DecimalMax characters.
template <typename T>
std::string ToChars(T v) {
    char buffer[24];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}

// Every digit count and both sides of every power of ten, up to the largest number.
std::vector<uint64_t> Magnitudes() {
    std::vector<uint64_t> values{0, 1, 9, std::numeric_limits<uint64_t>::max(),
                                 std::numeric_limits<uint64_t>::max() - 1};
    for (uint64_t p = 10;; p *= 10) {
        values.insert(values.end(), {p - 1, p, p + 1, p + p / 2 + 7});
        // Tested before the multiplication, so p never wraps: 10^18 is still within max / 10 and
        // goes on to 10^19, where the loop ends.
        if (p > std::numeric_limits<uint64_t>::max() / 10) break;
    }
    return values;
}

TEST(DecimalTest, UnsignedNumbersAreWrittenAtEveryLength) {
    for (const uint64_t v : Magnitudes()) {
        std::string out = "x";
        appendDecimal(v, out);
        EXPECT_EQ(out, "x" + ToChars(v)) << v;

        // At the end of a buffer that has just the room for the longest.
        char buffer[DecimalMax];
        EXPECT_EQ(std::string(buffer, writeDecimal(v, buffer)), ToChars(v)) << v;
    }
}

TEST(DecimalTest, SignedNumbersAreWrittenAtEveryLengthOnBothSidesOfZero) {
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    std::vector<int64_t> values{Min, Min + 1, Max, Max - 1, -1};
    for (const uint64_t m : Magnitudes()) {
        // Larger magnitudes have no int64_t counterpart. The extremes are listed by hand above,
        // since no value from Magnitudes lands on Max and negating Max stops one short of Min.
        if (m > static_cast<uint64_t>(Max)) continue;
        values.insert(values.end(), {static_cast<int64_t>(m), -static_cast<int64_t>(m)});
    }
    for (const int64_t v : values) {
        std::string out = "x";
        appendDecimal(v, out);
        EXPECT_EQ(out, "x" + ToChars(v)) << v;

        char buffer[DecimalMax];
        EXPECT_EQ(std::string(buffer, writeDecimal(v, buffer)), ToChars(v)) << v;
    }
    std::string extremes;
    appendDecimal(Min, extremes);
    appendDecimal(Max, extremes);
    EXPECT_EQ(extremes, "-92233720368547758089223372036854775807");
}

}  // namespace
}  // namespace sotrilka::observe
