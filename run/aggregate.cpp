// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/aggregate.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "observe/decimal.h"
#include "observe/statistics.h"
#include "run/summary.h"

namespace sotrilka::run {

// Gathers summary rows by combination and turns each combination into an aggregate row and a point
// in every plotted panel. The constructor resolves the column names to places, add() puts a row
// into its open combination, and write() works out the statistics, called from add() once the
// front combination is whole or from finish() for what is left. The order of these columns is
// shared by header(), the sums and the share and plot indices, so a change here moves them
// together.
std::vector<std::string> measuredColumns() {
    std::vector<std::string> columns = {"TickCount", "food_start"};
    for (const std::string_view c : observe::CountColumns)
        columns.emplace_back(c);
    return columns;
}

void appendReal(double v, std::string& out) {
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, so the buffer is large enough and
    // the error code is not looked at.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

EventSummary summariseEvent(const std::vector<std::optional<uint64_t>>& ticks) {
    EventSummary e;
    std::vector<uint64_t> reached;
    for (const std::optional<uint64_t>& t : ticks)
        if (t) reached.push_back(*t);
    e.reached = reached.size();
    std::sort(reached.begin(), reached.end());
    // The runs that never reached it count as later than every one that did: the median is
    // known while its place, or both of an even count's middle places, hold reached runs.
    const size_t n = ticks.size();
    if (n == 0) return e;
    const size_t upper = n / 2;
    // Ticks 5, none, 9 and 7 give reached {5, 7, 9}, n 4 and upper 2: the median is (7 + 9) / 2 =
    // 8. With 5 and 7 alone reached, place 2 is past the end and there is no median.
    if (upper >= reached.size()) return e;
    if (n % 2 == 1) {
        e.median = static_cast<double>(reached[upper]);
    } else {
        e.median =
            (static_cast<double>(reached[upper - 1]) + static_cast<double>(reached[upper])) / 2;
    }
    return e;
}

std::string sweepPlotTitle(const std::vector<std::string>& y, uint64_t ticks,
                           const std::vector<std::string>& worlds, bool lite) {
    std::string names;
    for (const std::string& w : worlds) {
        if (!names.empty()) names += ", ";
        names += std::filesystem::path(w).filename().string();
    }
    std::string columns;
    // Three columns a, b and c come out as "a, b and c": the last takes the "and", the first
    // nothing.
    for (size_t k = 0; k < y.size(); ++k)
        columns += (k == 0 ? "" : k + 1 == y.size() ? " and " : ", ") + y[k];
    return "Sotrilka: " + columns + " after " + std::to_string(ticks) + " ticks, " + names + ", " +
           (lite ? "ants only" : "ants, guards and predators");
}

std::string sweepPlotDetail(uint64_t fewest, uint64_t most, Replicates replicates) {
    const bool seeds = replicates == Replicates::Seeds;
    // Also taken when no combination was written, as the count is then 0.
    if (most <= 1) {
        return std::string("line: the one run of each value (one ") +
               (seeds ? "seed" : "checkpoint") + ")";
    }
    const std::string count = fewest == most
                                  ? std::to_string(most)
                                  : std::to_string(fewest) + " to " + std::to_string(most);
    return "line: the mean of " + count + (seeds ? " seeds" : " checkpoints") + "; dots: each " +
           (seeds ? "seed" : "checkpoint") +
           "'s run; band: the 95% confidence interval of the mean (Student's t)";
}

namespace {

// Where `name` is among `columns`; a column the summary lacks is a caller's mistake.
size_t place(const std::vector<std::string>& columns, std::string_view name) {
    const auto it = std::find(columns.begin(), columns.end(), name);
    if (it == columns.end()) {
        throw std::invalid_argument("the summary has no column " + std::string(name));
    }
    return static_cast<size_t>(it - columns.begin());
}

// Gives 0 for a cell that is empty, does not begin with a digit or overflows 64 bits, as
// from_chars then leaves v alone.
uint64_t wholeCell(const std::string& cell) {
    uint64_t v = 0;
    std::from_chars(cell.data(), cell.data() + cell.size(), v);
    return v;
}

}  // namespace

// Looks every name up once, throwing when one is missing. The world, program, by, summary and
// event places are places in a summary row; yColumns_ and shareMeasures_ are places among the
// measures, and so index a combination's sums.
Aggregator::Aggregator(AggregateSpec spec) : spec_(std::move(spec)) {
    const std::vector<std::string>& header = spec_.summaryHeader;
    const std::vector<std::string> columns = measuredColumns();
    worldColumn_ = place(header, "world");
    programColumn_ = place(header, "program");
    for (const std::string& name : spec_.by)
        byColumns_.push_back(place(header, name));
    for (const std::string& column : columns)
        summaryColumns_.push_back(place(header, column));
    for (const std::string& y : spec_.y)
        yColumns_.push_back(place(columns, y));
    // write() uses x to pick a by column; without plotted or by columns it returns before that, so
    // x is then not tested.
    if (!yColumns_.empty() && !byColumns_.empty() && spec_.x >= byColumns_.size()) {
        throw std::invalid_argument("a sweep plot's x is none of the columns of a combination");
    }
    panels_.resize(yColumns_.size());
    for (const std::string_view name : ShareColumns)
        shareMeasures_.push_back(place(columns, name));
    for (const std::string& name : spec_.events)
        eventColumns_.push_back(place(header, name));
}

// The groups must keep the order in which write() puts out its values: the measures, the events,
// then the shares.
std::string Aggregator::header() const {
    std::string header = "combination,world,program";
    for (const std::string& name : spec_.by)
        header += "," + name;
    header += ",seeds";
    for (const std::string& column : measuredColumns()) {
        for (const char* part : {"_mean", "_sd", "_ci_low", "_ci_high"})
            header += "," + column + part;
    }
    for (const std::string& name : spec_.events)
        header += "," + name + "_reached," + name + "_median";
    for (const std::string_view name : ShareColumns) {
        for (const char* part : {"_share", "_share_low", "_share_high"})
            header += "," + std::string(name) + part;
    }
    return header + "\n";
}

void Aggregator::add(const std::vector<std::string>& row, std::string& out) {
    if (row.size() != spec_.summaryHeader.size()) {
        throw std::invalid_argument("a summary row of " + std::to_string(row.size()) +
                                    " cells under a header of " +
                                    std::to_string(spec_.summaryHeader.size()));
    }
    // Each cell with its length before it, so that no two combinations share a key.
    std::string key;
    // Cells ab and c give 2:ab1:c, while a and bc give 1:a2:bc.
    for (const size_t c : {worldColumn_, programColumn_}) {
        key += std::to_string(row[c].size()) + ":" + row[c];
    }
    for (const size_t c : byColumns_)
        key += std::to_string(row[c].size()) + ":" + row[c];
    // A new key gets the number after the last open one: with 3 written and 2 open, number 5. A
    // known key keeps the number it has.
    const auto [found, added] = numbers_.try_emplace(key, written_ + open_.size());
    if (added) {
        Combination& made = open_.emplace_back();
        made.first = row;
        // The map holds its own copy of the key, so this one can be moved; add() needs it later to
        // erase the entry.
        made.key = std::move(key);
        made.sums.resize(summaryColumns_.size());
        made.ySeeds.resize(yColumns_.size());
        made.shareRuns.assign(shareMeasures_.size(), 0);
        made.eventTicks.resize(eventColumns_.size());
    }
    // Open combinations have consecutive numbers, so with 3 written, number 5 is at place 2.
    Combination& c = open_[found->second - written_];
    for (size_t i = 0; i < summaryColumns_.size(); ++i) {
        const uint64_t v = wholeCell(row[summaryColumns_[i]]);
        c.sums[i].add(v);
        for (size_t k = 0; k < yColumns_.size(); ++k)
            if (yColumns_[k] == i) c.ySeeds[k].push_back(static_cast<double>(v));
        // A run counts once whatever the size of the number: 7 guards killed add one, as 1 would.
        for (size_t k = 0; k < shareMeasures_.size(); ++k)
            if (shareMeasures_[k] == i && v != 0) ++c.shareRuns[k];
    }
    for (size_t i = 0; i < eventColumns_.size(); ++i) {
        const std::string& cell = row[eventColumns_[i]];
        // A run without the event stays in the list as nothing, since the median is taken over all
        // runs.
        c.eventTicks[i].push_back(cell.empty() ? std::nullopt
                                               : std::optional<uint64_t>(wholeCell(cell)));
    }
    // The whole combinations at the front are written; the others wait for their rows.
    if (spec_.runsEach == 0) return;
    // Stops at the first combination still short of rows, even when later ones are whole, so that
    // the output keeps the order of the first rows.
    while (!open_.empty() && open_.front().sums.front().count() >= spec_.runsEach) {
        write(open_.front(), out);
        // Erased before the pop, which destroys the key used here.
        numbers_.erase(open_.front().key);
        open_.pop_front();
        // Goes up with each pop, so that a number minus written_ still finds its place in open_.
        ++written_;
    }
}

// Writes the combinations left, whole or not. Nothing is popped inside the loop, but written_ must
// still go up, as write() takes the row's number from it.
void Aggregator::finish(std::string& out) {
    for (const Combination& c : open_) {
        write(c, out);
        ++written_;
    }
    open_.clear();
    numbers_.clear();
}

void Aggregator::write(const Combination& c, std::string& out) {
    const std::vector<std::string>& first = c.first;
    const uint64_t runs = c.sums.front().count();
    // The first combination sets the value; otherwise the starting 0 would remain the minimum.
    fewest_ = written_ == 0 ? runs : std::min(fewest_, runs);
    most_ = std::max(most_, runs);
    if (spec_.rows) {
        observe::appendDecimal(written_, out);
        out += "," + csvCell(first[worldColumn_]) + "," + first[programColumn_];
        for (const size_t b : byColumns_)
            out += "," + first[b];
        out.push_back(',');
        observe::appendDecimal(runs, out);
        for (const observe::SpreadSum& sum : c.sums) {
            const observe::Spread s = sum.spread();
            out.push_back(',');
            appendReal(s.mean, out);
            // A missing value leaves its cell empty but keeps the comma, so that later cells stay
            // under their headers.
            for (const std::optional<double>& v : {s.deviation, s.low, s.high}) {
                out.push_back(',');
                if (v) appendReal(*v, out);
            }
        }
        for (const std::vector<std::optional<uint64_t>>& ticks : c.eventTicks) {
            const EventSummary e = summariseEvent(ticks);
            out.push_back(',');
            observe::appendDecimal(e.reached, out);
            out.push_back(',');
            if (e.median) appendReal(*e.median, out);
        }
        for (size_t k = 0; k < shareMeasures_.size(); ++k) {
            const observe::Share share =
                observe::wilsonShare(c.shareRuns[k], c.sums[shareMeasures_[k]].count());
            for (const std::optional<double>& v : {share.share, share.low, share.high}) {
                out.push_back(',');
                if (v) appendReal(*v, out);
            }
        }
        out.push_back('\n');
    }
    // The panels are filled even when the aggregate's rows are off. Without a by column there is
    // no x to place a point at.
    if (yColumns_.empty() || byColumns_.empty()) return;
    // A line for each world and values of the columns other than x.
    std::string name;
    if (spec_.lineForEachWorld) {
        name = std::filesystem::path(first[worldColumn_]).filename().string();
    }
    // With by columns a and b, x being a, and a b cell of 4, the name is "b 4", after the world's
    // file name if there is one.
    for (size_t b = 0; b < byColumns_.size(); ++b) {
        if (b == spec_.x) continue;
        if (!name.empty()) name += ", ";
        name += spec_.by[b] + " " + first[byColumns_[b]];
    }
    const double x = static_cast<double>(std::stoll(first[byColumns_[spec_.x]]));
    for (size_t k = 0; k < yColumns_.size(); ++k) {
        std::vector<SweepPlotLine>& lines = panels_[k];
        // Combinations that differ in x alone have the same name and so share a line; a new name
        // adds a line at the end.
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const SweepPlotLine& l) { return l.name == name; });
        // Adding a line may move the vector's storage, so the iterator is taken anew from insert.
        if (line == lines.end()) line = lines.insert(lines.end(), SweepPlotLine{name, {}});
        const observe::Spread s = c.sums[yColumns_[k]].spread();
        line->points.push_back({x, s.mean, s.low, s.high, c.ySeeds[k]});
    }
}

}  // namespace sotrilka::run
