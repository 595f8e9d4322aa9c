// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/aggregate.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "batch/csv.h"
#include "batch/sweep.h"
#include "observe/decimal.h"
#include "observe/statistics.h"

namespace sotrilka::batch {

void appendReal(double v, std::string& out) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

namespace {

// The cells of a whole record of CSV, quotes taken off.
std::vector<std::string> cells(std::string_view record) {
    std::vector<std::string> out;
    size_t position = 0;
    readCsvRecord(record, position, out);
    return out;
}

}  // namespace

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
    if (upper >= reached.size()) return e;
    if (n % 2 == 1) {
        e.median = static_cast<double>(reached[upper]);
    } else {
        e.median =
            (static_cast<double>(reached[upper - 1]) + static_cast<double>(reached[upper])) / 2;
    }
    return e;
}

Aggregator::Aggregator(const BatchOptions& options, bool rows, bool plot)
    : options_(options), rows_(rows), plot_(plot) {
    const std::vector<std::string> columns = measuredColumns();
    const std::vector<std::string> header = cells(summaryHeader(options_));
    for (const std::string& column : columns) {
        summaryColumns_.push_back(
            static_cast<size_t>(std::find(header.begin(), header.end(), column) - header.begin()));
    }
    for (const std::string& y : options.y) {
        yColumns_.push_back(
            static_cast<size_t>(std::find(columns.begin(), columns.end(), y) - columns.begin()));
    }
    ySeeds_.resize(yColumns_.size());
    panels_.resize(yColumns_.size());
    sums_.resize(columns.size());
    for (const std::string_view name : ShareColumns) {
        shareMeasures_.push_back(
            static_cast<size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin()));
    }
    shareRuns_.assign(shareMeasures_.size(), 0);
    for (const std::string& name : eventNames(options_)) {
        eventColumns_.push_back(
            static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin()));
    }
    eventTicks_.resize(eventColumns_.size());
}

std::string Aggregator::header() const {
    std::string header = "combination,world,program";
    for (const SweepRange& s : options_.sweeps)
        header += "," + std::string(s.setting->Name);
    header += ",seeds";
    for (const std::string& column : measuredColumns()) {
        for (const char* part : {"_mean", "_sd", "_ci_low", "_ci_high"})
            header += "," + column + part;
    }
    for (const std::string& name : eventNames(options_))
        header += "," + name + "_reached," + name + "_median";
    for (const std::string_view name : ShareColumns) {
        for (const char* part : {"_share", "_share_low", "_share_high"})
            header += "," + std::string(name) + part;
    }
    return header + "\n";
}

void Aggregator::add(uint64_t run, const std::string& summaryRow, std::string& out) {
    const uint64_t combination = run / options_.seeds;
    if (open_ && combination != combination_) close(out);
    open_ = true;
    combination_ = combination;
    const std::vector<std::string> row = cells(summaryRow);
    for (size_t i = 0; i < summaryColumns_.size(); ++i) {
        const std::string& cell = row.at(summaryColumns_[i]);
        uint64_t v = 0;
        std::from_chars(cell.data(), cell.data() + cell.size(), v);
        sums_[i].add(v);
        for (size_t k = 0; plot_ && k < yColumns_.size(); ++k)
            if (yColumns_[k] == i) ySeeds_[k].push_back(static_cast<double>(v));
        for (size_t k = 0; k < shareMeasures_.size(); ++k)
            if (shareMeasures_[k] == i && v != 0) ++shareRuns_[k];
    }
    for (size_t i = 0; i < eventColumns_.size(); ++i) {
        const std::string& cell = row.at(eventColumns_[i]);
        std::optional<uint64_t> tick;
        if (!cell.empty()) {
            uint64_t v = 0;
            std::from_chars(cell.data(), cell.data() + cell.size(), v);
            tick = v;
        }
        eventTicks_[i].push_back(tick);
    }
}

void Aggregator::finish(std::string& out) {
    if (open_) close(out);
    open_ = false;
}

void Aggregator::close(std::string& out) {
    const RunChoice choice = choiceOf(options_, combination_ * options_.seeds);
    if (rows_) {
        observe::appendDecimal(combination_, out);
        out +=
            "," + csvCell(worldName(options_, choice)) + "," + std::string(programName(options_));
        for (const run::SettingValue& v : choice.swept) {
            out.push_back(',');
            observe::appendDecimal(int64_t{v.value}, out);
        }
        out.push_back(',');
        observe::appendDecimal(sums_.front().count(), out);
        for (const observe::SpreadSum& sum : sums_) {
            const observe::Spread s = sum.spread();
            out.push_back(',');
            appendReal(s.mean, out);
            for (const std::optional<double>& v : {s.deviation, s.low, s.high}) {
                out.push_back(',');
                if (v) appendReal(*v, out);
            }
        }
        for (std::vector<std::optional<uint64_t>>& ticks : eventTicks_) {
            const EventSummary e = summariseEvent(ticks);
            out.push_back(',');
            observe::appendDecimal(e.reached, out);
            out.push_back(',');
            if (e.median) appendReal(*e.median, out);
        }
        for (size_t k = 0; k < shareMeasures_.size(); ++k) {
            const observe::Share share =
                observe::wilsonShare(shareRuns_[k], sums_[shareMeasures_[k]].count());
            for (const std::optional<double>& v : {share.share, share.low, share.high}) {
                out.push_back(',');
                if (v) appendReal(*v, out);
            }
        }
        out.push_back('\n');
    }
    for (std::vector<std::optional<uint64_t>>& ticks : eventTicks_)
        ticks.clear();
    if (plot_ && !choice.swept.empty()) {
        // A line for each world and value of the second swept setting.
        std::string name;
        if (options_.worlds.size() > 1) {
            name = std::filesystem::path(worldName(options_, choice)).filename().string();
        }
        if (choice.swept.size() > 1) {
            if (!name.empty()) name += ", ";
            name += std::string(SettingOf(choice.swept[1].id).Name) + " " +
                    std::to_string(choice.swept[1].value);
        }
        for (size_t k = 0; k < yColumns_.size(); ++k) {
            std::vector<SweepPlotLine>& lines = panels_[k];
            auto line = std::find_if(lines.begin(), lines.end(),
                                     [&](const SweepPlotLine& l) { return l.name == name; });
            if (line == lines.end()) line = lines.insert(lines.end(), SweepPlotLine{name, {}});
            const observe::Spread s = sums_[yColumns_[k]].spread();
            line->points.push_back(
                {static_cast<double>(choice.swept[0].value), s.mean, s.low, s.high, ySeeds_[k]});
        }
    }
    for (observe::SpreadSum& sum : sums_)
        sum = {};
    shareRuns_.assign(shareMeasures_.size(), 0);
    for (std::vector<double>& seeds : ySeeds_)
        seeds.clear();
}

}  // namespace sotrilka::batch
