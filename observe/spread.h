// SPDX-License-Identifier: GPL-3.0-or-later
// The spread of one measure over the seeds of a combination: the mean, the sample standard
// deviation and the 95 % confidence interval of the mean by Student's t, cut at 0 (the
// least a count can be); and the share of the runs in which something happened, with its
// 95 % interval by Wilson's score.
#pragma once

#include <cstdint>
#include <optional>

namespace sotrilka::observe {

// The t that a two-sided 95 % interval takes with `df` degrees of freedom (df >= 1): the
// 0.975 quantile of Student's t distribution. Exact to a few units in the last place up to
// 1000 degrees of freedom, within 1e-13 above.
double studentT975(uint64_t df);

struct Spread {
    uint64_t count = 0;
    double mean = 0;
    // With fewer than two values there is no deviation and no interval. `low` is never
    // below 0.
    std::optional<double> deviation;
    std::optional<double> low;
    std::optional<double> high;
};

// The share of `count` runs in which something happened in `runs` of them, with Wilson's
// 95 % score interval; none of the three when there are no runs.
struct Share {
    std::optional<double> share;
    std::optional<double> low;
    std::optional<double> high;
};
Share wilsonShare(uint64_t runs, uint64_t count);

// Sums whole numbers exactly, so that the result does not depend on their order.
class SpreadSum {
  public:
    void add(uint64_t value);
    Spread spread() const;
    uint64_t count() const { return count_; }

  private:
    __extension__ using Wide = unsigned __int128;
    uint64_t count_ = 0;
    Wide sum_ = 0;
    Wide squares_ = 0;
};

}  // namespace sotrilka::observe
