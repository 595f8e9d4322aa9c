// SPDX-License-Identifier: GPL-3.0-or-later
// Conditions on a run's counts: when a run stops (--until) and when something happened in
// it (--event). A comparison sets a statistics column against a whole number, or against a
// percentage of a column's value at the run's start: "food_delivered>=1",
// "food<=50%food_start", "exploring==0", and the columns of regions and patches
// (run/areas.h): "food@river<=50%" (P% alone: of the column's own start),
// "patches_empty>=1". A condition is one comparison, or comparisons
// joined by "and" and "or" and grouped by parentheses; "and" binds tighter than "or":
// "food_delivered>=25 and lost<50%lost_start or tick>=5000".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observe/statistics.h"
#include "run/run.h"

namespace sotrilka::run {

// The columns a condition may name: "tick", "TickCount" and the count columns.
std::vector<std::string> conditionColumns();

struct Comparison {
    enum class Compare : uint8_t { Less, LessEqual, Equal, GreaterEqual, Greater };
    static constexpr size_t Unbound = SIZE_MAX;
    // Into conditionColumns() and then the columns of the run's regions and patches; a
    // column of a region or patch is named in `area` (`areaStart`) and Unbound until
    // bindAreaColumns.
    size_t column = 0;
    std::string area;
    std::string areaStart;
    Compare compare = Compare::Equal;
    // The right side: `number`, or numerator / denominator percent of `startColumn`'s
    // value at the start.
    bool ofStart = false;
    uint64_t number = 0;
    uint64_t numerator = 0;
    uint64_t denominator = 1;
    size_t startColumn = 0;
};

struct Condition {
    using Compare = Comparison::Compare;
    // A node of the condition's tree: a comparison, or "and" / "or" of two nodes.
    struct Node {
        enum class Kind : uint8_t { Compare, And, Or };
        Kind kind = Kind::Compare;
        uint32_t first = 0;   // the comparison, or the left node
        uint32_t second = 0;  // the right node
    };
    // The most comparisons and the deepest nesting of parentheses a condition may have.
    static constexpr size_t MaxComparisons = 64;
    static constexpr size_t MaxDepth = 16;

    std::string text;  // as written
    std::vector<Comparison> comparisons;
    std::vector<Node> nodes;  // the root last
};

// Reads a condition; returns the message (naming the columns when a name is unknown, and
// the place, counted in characters from 1, of what cannot be read in a condition of more
// than one comparison).
std::optional<std::string> parseCondition(std::string_view text, Condition& condition);

// Binds the conditions' columns of regions and patches to their place after
// conditionColumns() among `areaColumns` (run/areas.h: areaColumns); returns the message
// when one is not there.
std::optional<std::string> bindAreaColumns(Condition& condition,
                                           const std::vector<std::string>& areaColumns);

// The values of conditionColumns() in a run as it stands.
std::vector<uint64_t> columnValues(Run& run);

bool holds(const Comparison& comparison, const std::vector<uint64_t>& values,
           const std::vector<uint64_t>& start);
bool holds(const Condition& condition, const std::vector<uint64_t>& values,
           const std::vector<uint64_t>& start);

// Whether any condition needs the counts (not only "tick" and "TickCount").
bool needsCounts(const std::vector<Condition>& conditions);

// Watches a run for its stop conditions and its events. The first stop condition that
// holds, at the start or after a tick, asks the run to stop; an event's tick is the first
// at which its condition holds (the start is tick 0).
class AreaWatch;

class ConditionWatch final : public Observer {
  public:
    // With `areas`, added to the run before this watch, the conditions may name the
    // columns of its regions and patches; those that name a column it does not have never
    // hold (the programs refuse them first: bindAreaColumns).
    ConditionWatch(std::vector<Condition> until, std::vector<Condition> events,
                   const AreaWatch* areas = nullptr);

    void started(Run& run) override;
    void ticked(Run& run) override;

    // The stop condition that ended the run, if any.
    const Condition* stoppedBy() const { return stoppedBy_; }
    // Each event's first tick, or nothing while it has not held.
    const std::vector<std::optional<uint64_t>>& eventTicks() const { return eventTicks_; }

  private:
    void check(Run& run);
    void bindAreas();

    const AreaWatch* areas_;
    size_t areaColumnsBound_ = SIZE_MAX;
    std::vector<Condition> until_;
    std::vector<Condition> events_;
    bool counts_;
    std::vector<uint64_t> start_;
    std::vector<uint64_t> values_;
    const Condition* stoppedBy_ = nullptr;
    std::vector<std::optional<uint64_t>> eventTicks_;
    size_t pending_ = 0;  // events not yet reached
};

}  // namespace sotrilka::run
