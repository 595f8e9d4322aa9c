// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep's runs gathered by combination (world, program and swept values): the
// --aggregate rows and the points of the --sweep-plot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"
#include "batch/sweep_plot.h"
#include "observe/spread.h"

namespace sotrilka::batch {

// An event over the runs of one combination: how many reached it, and the median of its
// tick over all of them, the runs that never reached it counted as later than every one
// that did (none when half or more never reached it).
struct EventSummary {
    uint64_t reached = 0;
    std::optional<double> median;
};
EventSummary summariseEvent(const std::vector<std::optional<uint64_t>>& ticks);

// The counts of events whose share of runs --aggregate gives, with its Wilson interval
// (columns NAME_share, NAME_share_low, NAME_share_high): the runs in which food came home,
// a guard was killed, a predator was killed.
inline constexpr std::string_view ShareColumns[] = {"food_delivered", "guards_killed",
                                                    "predators_killed"};

class Aggregator {
  public:
    // `rows` asks for --aggregate rows, `plot` for the points of the --y columns.
    Aggregator(const BatchOptions& options, bool rows, bool plot);

    std::string header() const;
    // Summary rows come in the order of their runs; a combination's row is appended to
    // `out` once a run of the next one comes, or at finish().
    void add(uint64_t run, const std::string& summaryRow, std::string& out);
    void finish(std::string& out);

    // The lines of each --y column's panel, in the order of the columns.
    const std::vector<std::vector<SweepPlotLine>>& panels() const { return panels_; }

  private:
    void close(std::string& out);

    const BatchOptions& options_;
    bool rows_;
    bool plot_;
    std::vector<size_t> yColumns_;        // the measures --y names
    std::vector<size_t> summaryColumns_;  // where each measure is in a summary row
    bool open_ = false;
    uint64_t combination_ = 0;
    std::vector<observe::SpreadSum> sums_;
    std::vector<std::vector<double>> ySeeds_;  // for each --y column, every run's value
    std::vector<size_t> shareMeasures_;        // which measures ShareColumns are
    std::vector<uint64_t> shareRuns_;          // how many runs of the combination had each
    std::vector<size_t> eventColumns_;
    std::vector<std::vector<std::optional<uint64_t>>> eventTicks_;
    std::vector<std::vector<SweepPlotLine>> panels_;
};

// A number for a CSV cell: the shortest text that reads back as the same double.
void appendReal(double v, std::string& out);

}  // namespace sotrilka::batch
