// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/spread.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sotrilka::observe {

namespace {

// P(|T| < t) for T with `df` degrees of freedom, from the closed form that a whole number
// of degrees of freedom has (a finite sum of powers of cos atan(t / sqrt(df))).
double centralMass(double t, uint64_t df) {
    const double theta = std::atan(t / std::sqrt(static_cast<double>(df)));
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double c2 = c * c;
    if (df % 2 == 1) {
        if (df == 1) return 2 * theta / std::numbers::pi;
        double term = c;
        double sum = c;
        for (uint64_t k = 3; k + 2 <= df; k += 2) {
            term *= c2 * static_cast<double>(k - 1) / static_cast<double>(k);
            sum += term;
        }
        return 2 / std::numbers::pi * (theta + s * sum);
    }
    double term = 1;
    double sum = 1;
    for (uint64_t k = 2; k + 2 <= df; k += 2) {
        term *= c2 * static_cast<double>(k - 1) / static_cast<double>(k);
        sum += term;
    }
    return s * sum;
}

}  // namespace

double studentT975(uint64_t df) {
    if (df > 1000) {
        // The Cornish-Fisher expansion about the normal quantile, to the fourth order.
        const double z = 1.959963984540054;
        const double n = static_cast<double>(df);
        const double z2 = z * z;
        return z + z * (z2 + 1) / (4 * n) + z * ((5 * z2 + 16) * z2 + 3) / (96 * n * n) +
               z * (((3 * z2 + 19) * z2 + 17) * z2 - 15) / (384 * n * n * n) +
               z * ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) /
                   (92160 * n * n * n * n);
    }
    // The mass within +-t grows with t: halve the bracket until it is one double wide.
    double low = 0;
    double high = 100;
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        if (middle <= low || middle >= high) break;
        (centralMass(middle, df) < 0.95 ? low : high) = middle;
    }
    return (low + high) / 2;
}

void SpreadSum::add(uint64_t value) {
    ++count_;
    sum_ += value;
    squares_ += Wide{value} * value;
}

Spread SpreadSum::spread() const {
    Spread s;
    s.count = count_;
    if (count_ == 0) return s;
    const auto n = static_cast<long double>(count_);
    s.mean = static_cast<double>(static_cast<long double>(sum_) / n);
    if (count_ < 2) return s;
    // n * sum(x^2) - (sum x)^2 is a whole number, never below 0.
    const Wide numerator = Wide{count_} * squares_ - sum_ * sum_;
    const long double variance = static_cast<long double>(numerator) / (n * (n - 1));
    const long double deviation = std::sqrt(variance);
    const long double half = studentT975(count_ - 1) * deviation / std::sqrt(n);
    s.deviation = static_cast<double>(deviation);
    // The values are counts: an interval that reaches below 0 is cut there.
    s.low = std::max(0.0, static_cast<double>(static_cast<long double>(s.mean) - half));
    s.high = static_cast<double>(static_cast<long double>(s.mean) + half);
    return s;
}

Share wilsonShare(uint64_t runs, uint64_t count) {
    Share share;
    if (count == 0) return share;
    // The score interval of a binomial proportion at 95 %: never outside [0, 1], and not
    // empty where every run, or none, had it.
    constexpr long double z = 1.959963984540054L;
    const auto n = static_cast<long double>(count);
    const long double p = static_cast<long double>(runs) / n;
    const long double denominator = 1 + z * z / n;
    const long double centre = (p + z * z / (2 * n)) / denominator;
    const long double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / denominator;
    share.share = static_cast<double>(p);
    share.low = static_cast<double>(std::max(0.0L, centre - half));
    share.high = static_cast<double>(std::min(1.0L, centre + half));
    return share;
}

}  // namespace sotrilka::observe
