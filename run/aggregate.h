// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep's runs gathered by combination (world, program and swept values): the
// aggregate rows (the batch runner's --aggregate, Python's aggregate()) and the points of
// a sweep plot, from the summary's rows. Every program that aggregates writes these bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observe/spread.h"

namespace sotrilka::run {

// The summary columns an aggregate averages and a sweep plot may draw: TickCount,
// food_start and the count columns.
std::vector<std::string> measuredColumns();

// An event over the runs of one combination: how many reached it, and the median of its
// tick over all of them, the runs that never reached it counted as later than every one
// that did (none when half or more never reached it).
struct EventSummary {
    uint64_t reached = 0;
    std::optional<double> median;
};
EventSummary summariseEvent(const std::vector<std::optional<uint64_t>>& ticks);

// The counts of events whose share of runs an aggregate gives, with its Wilson interval
// (columns NAME_share, NAME_share_low, NAME_share_high): the runs in which food came home,
// a guard was killed, a predator was killed.
inline constexpr std::string_view ShareColumns[] = {"food_delivered", "guards_killed",
                                                    "predators_killed"};

struct SweepPlotPoint {
    double x = 0;
    double mean = 0;
    std::optional<double> low;  // the 95 % interval of the mean; none for one seed
    std::optional<double> high;
    std::vector<double> seeds;  // the value of every run
};

struct SweepPlotLine {
    std::string name;
    std::vector<SweepPlotPoint> points;  // in the order of x
};

// The title of a sweep plot of the columns `y` after at most `ticks` ticks on `worlds` (as
// the summary's world column has them), with the full program or the ants-only one.
std::string sweepPlotTitle(const std::vector<std::string>& y, uint64_t ticks,
                           const std::vector<std::string>& worlds, bool lite);
// The line under it: what the plot's line, dots and band are for `seeds` seeds.
std::string sweepPlotDetail(uint64_t seeds);

// What is aggregated.
struct AggregateSpec {
    std::vector<std::string> summaryHeader;  // the summary's columns, in its order
    std::vector<std::string> by;             // the swept settings, the slowest first
    std::vector<std::string> events;         // the event columns
    uint64_t seeds = 1;                      // the runs of a combination: run / seeds is it
    bool rows = true;                        // the aggregate's rows
    std::vector<std::string> y;              // the columns of a plot's panels, if any
    bool lineForEachWorld = false;           // a plot's line for each world
};

class Aggregator {
  public:
    explicit Aggregator(AggregateSpec spec);

    std::string header() const;
    // Summary rows come in the order of their runs, as the cells of each; a combination's
    // row (world, program and swept values from its first run's row) is appended to
    // `out` once a run of the next one comes, or at finish().
    void add(uint64_t run, const std::vector<std::string>& cells, std::string& out);
    void finish(std::string& out);

    // The lines of each plotted column's panel, in the order of the columns.
    const std::vector<std::vector<SweepPlotLine>>& panels() const { return panels_; }

  private:
    void close(std::string& out);

    AggregateSpec spec_;
    size_t worldColumn_ = 0;
    size_t programColumn_ = 0;
    std::vector<size_t> byColumns_;
    std::vector<size_t> yColumns_;        // the measures plotted
    std::vector<size_t> summaryColumns_;  // where each measure is in a summary row
    bool open_ = false;
    uint64_t combination_ = 0;
    std::vector<std::string> first_;  // the cells of the combination's first run
    std::vector<observe::SpreadSum> sums_;
    std::vector<std::vector<double>> ySeeds_;  // for each plotted column, every run's value
    std::vector<size_t> shareMeasures_;        // which measures ShareColumns are
    std::vector<uint64_t> shareRuns_;          // how many runs of the combination had each
    std::vector<size_t> eventColumns_;
    std::vector<std::vector<std::optional<uint64_t>>> eventTicks_;
    std::vector<std::vector<SweepPlotLine>> panels_;
};

// A number for a CSV cell: the shortest text that reads back as the same double.
void appendReal(double v, std::string& out);

}  // namespace sotrilka::run
