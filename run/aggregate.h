// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep's runs gathered by combination (world, program and swept values): the
// aggregate rows (the batch runner's --aggregate, Python's aggregate()) and the points of
// a sweep plot, from the summary's rows. Every program that aggregates writes these bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// What the runs of a combination are: a sweep's seeds, or the checkpoints of a sweep over
// checkpoints, each gone on with the combination's values.
enum class Replicates { Seeds, Checkpoints };

// The line under it: what the plot's line, dots and band are when each combination has
// from `fewest` to `most` runs.
std::string sweepPlotDetail(uint64_t fewest, uint64_t most,
                            Replicates replicates = Replicates::Seeds);

// What is aggregated.
struct AggregateSpec {
    std::vector<std::string> summaryHeader;  // the summary's columns, in its order
    // The columns beside world and program whose cells make a combination: the swept
    // settings, the slowest first (run::combinationColumns).
    std::vector<std::string> by;
    std::vector<std::string> events;  // the event columns
    // The rows of every combination, when the caller knows it (a sweep's seeds): each
    // combination is then written as soon as its last row is in, so that memory stays the
    // same however many combinations there are; 0: all at finish(). The rows are grouped
    // by their cells alone: a combination with all its rows in takes no more.
    uint64_t runsEach = 0;
    bool rows = true;               // the aggregate's rows
    std::vector<std::string> y;     // the columns of a plot's panels, if any
    size_t x = 0;                   // which of `by` a plot's x is
    bool lineForEachWorld = false;  // a plot's line for each world
};

class Aggregator {
  public:
    explicit Aggregator(AggregateSpec spec);

    std::string header() const;
    // Summary rows come in any order, as the cells of each. A row belongs to the
    // combination of its world, program and `by` cells; the combinations are numbered in
    // the order of their first rows, and each one's row (its values from its first row's
    // cells) is appended to `out` in that order, at finish() or, with `runsEach`, once it
    // and every one before it are whole.
    void add(const std::vector<std::string>& cells, std::string& out);
    void finish(std::string& out);

    // The lines of each plotted column's panel, in the order of the columns: a line for
    // each world (with lineForEachWorld) and values of the `by` columns other than x,
    // named "World, NAME VALUE, ...", its points in the order of the combinations.
    const std::vector<std::vector<SweepPlotLine>>& panels() const { return panels_; }
    // The fewest and the most runs of a combination written (0 before any).
    uint64_t fewestRuns() const { return fewest_; }
    uint64_t mostRuns() const { return most_; }

  private:
    struct Combination {
        std::vector<std::string> first;  // the cells of its first row
        std::string key;
        std::vector<observe::SpreadSum> sums;
        std::vector<std::vector<double>> ySeeds;  // for each plotted column, every run's value
        std::vector<uint64_t> shareRuns;          // how many of its runs had each share's event
        std::vector<std::vector<std::optional<uint64_t>>> eventTicks;
    };
    void write(const Combination& c, std::string& out);

    AggregateSpec spec_;
    size_t worldColumn_ = 0;
    size_t programColumn_ = 0;
    std::vector<size_t> byColumns_;
    std::vector<size_t> yColumns_;        // the measures plotted
    std::vector<size_t> summaryColumns_;  // where each measure is in a summary row
    std::vector<size_t> shareMeasures_;   // which measures ShareColumns are
    std::vector<size_t> eventColumns_;
    std::deque<Combination> open_;  // not yet written, in the order of their first rows
    uint64_t written_ = 0;          // the combinations written: the number of open_.front()
    std::unordered_map<std::string, uint64_t> numbers_;  // of the open ones, by key
    uint64_t fewest_ = 0;
    uint64_t most_ = 0;
    std::vector<std::vector<SweepPlotLine>> panels_;
};

// A number for a CSV cell: the shortest text that reads back as the same double.
void appendReal(double v, std::string& out);

}  // namespace sotrilka::run
