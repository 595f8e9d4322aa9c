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
        // RandomReal is k / 2^32, so the product with 10 is exact.
        const auto h = static_cast<int32_t>(RoundHalfEven(RandomReal(random) * 10.0L));
        if (h < 8) return h;
    }
}

}  // namespace sotrilka
