// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the ant behaviour tests: ant records in one line, a readable dump of
// a record, and control over the random source's next draws.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/random_draws.h"
#include "world/agents.h"
#include "world/random.h"

namespace sotrilka::test {

// An ant at (x, y) with no flag set (the following state), or with just `flag` set.
inline TAnt Ant(int32_t x, int32_t y, int heading, int32_t under, bool TAnt::*flag = nullptr) {
    TAnt ant;
    ant.X = x;
    ant.Y = y;
    ant.Heading = static_cast<int8_t>(heading);
    ant.UnderColour = under;
    if (flag) ant.*flag = true;
    return ant;
}

inline std::string Describe(const TAnt& a) {
    std::string s = "(" + std::to_string(a.X) + ", " + std::to_string(a.Y) + ") heading " +
                    std::to_string(a.Heading) + " under " + std::to_string(a.UnderColour) +
                    " steps " + std::to_string(a.Steps);
    if (a.Carrying) s += " Carrying";
    if (a.Exploring) s += " Exploring";
    if (a.LayingTrail) s += " LayingTrail";
    if (a.ErasingTrail) s += " ErasingTrail";
    if (a.Lost) s += " Lost";
    return s;
}

// Compares whole records and prints both on failure.
#define EXPECT_ANT(actual, expected) \
    EXPECT_EQ(::sotrilka::test::Describe(actual), ::sotrilka::test::Describe(expected))

// The state after k more draws of either kind.
inline uint32_t AfterDraws(TRandomState r, int k) {
    return StateAfterDraws(r.S, k);
}

}  // namespace sotrilka::test
