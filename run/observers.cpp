// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/observers.h"

#include "observe/decimal.h"
#include "run/areas.h"

namespace sotrilka::run {

void TraceLines::ticked(Run& run) {
    writer_.appendLine(run.tick(), run.sim(), out_.text);
    out_.spillIfFull();
}

CountsRows::CountsRows(TextOut& out, uint64_t every, const AreaWatch* areas)
    : out_(out), every_(every), areas_(areas) {
    if (!areas_) out_.text += header();
}

void CountsRows::started(Run&) {
    // The patches, and so the columns, are known once the run has started.
    if (!areas_) return;
    std::string h = header();
    h.pop_back();
    for (const std::string& c : areaColumns(areas_->spec(), areas_->columnPatches()))
        h += "," + c;
    out_.text += h + "\n";
}

std::string CountsRows::header() {
    std::string header = "tick,TickCount";
    for (const std::string_view column : observe::CountColumns)
        header += "," + std::string(column);
    return header + "\n";
}

void CountsRows::ticked(Run& run) {
    if (run.tick() % every_ != 0) return;
    writer_.append(run.tick(), run.sim().Params.TickCount, run.counts(), out_.text);
    if (areas_) {
        out_.text.pop_back();
        for (const uint64_t v : areas_->values()) {
            out_.text.push_back(',');
            observe::appendDecimal(v, out_.text);
        }
        out_.text.push_back('\n');
    }
    out_.spillIfFull();
}

void SeriesRows::ticked(Run& run) {
    if (run.tick() % every_ != 0) return;
    out_.text += prefix_;
    writer_.append(run.tick(), run.sim().Params.TickCount, run.counts(), out_.text);
    out_.spillIfFull();
}

std::string seriesHeader(const std::vector<std::string>& swept) {
    std::string header = "run,world,program,seed";
    for (const std::string& name : swept)
        header += "," + name;
    return header + "," + CountsRows::header();
}

}  // namespace sotrilka::run
