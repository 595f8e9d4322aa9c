// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/observers.h"

#include "observe/decimal.h"
#include "run/areas.h"

namespace sotrilka::run {

namespace {

// The values of the regions and patches after a row's counts, before its line end.
void appendAreaValues(const AreaWatch* areas, std::string& text) {
    if (!areas) return;
    // The row written so far ends with its line end, which comes off so that the values join the
    // same row: "…,12\n" with the values 7 and 0 becomes "…,12,7,0\n".
    text.pop_back();
    for (const uint64_t v : areas->values()) {
        text.push_back(',');
        observe::appendDecimal(v, text);
    }
    text.push_back('\n');
}

}  // namespace

void TraceLines::ticked(Run& run) {
    const Run::TraceHashes hashes = run.traceHashes();
    observe::appendTraceLine(run.tick(), run.sim().Params.TickCount, hashes.raster, hashes.state,
                             out_.text);
    // Asked only once the line is complete, so text handed to the spill ends at a line end.
    out_.spillIfFull();
}

CountsRows::CountsRows(TextOut& out, uint64_t every, const AreaWatch* areas)
    : out_(out), every_(every), areas_(areas) {
    // With areas the header has to wait for started(), since the patch columns are not known here.
    if (!areas_) out_.text += header();
}

// Without areas the header is written once per object; with areas, at each start or resume of the
// run.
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
    // every_ must not be zero. With 10, rows come at ticks 10, 20 and so on; tick 0 has none,
    // because ticked is first called after a tick.
    if (run.tick() % every_ != 0) return;
    writer_.append(run.tick(), run.sim().Params.TickCount, run.counts(), out_.text);
    appendAreaValues(areas_, out_.text);
    out_.spillIfFull();
}

void SeriesRows::ticked(Run& run) {
    if (run.tick() % every_ != 0) return;
    // The prefix brings its own closing comma, so nothing is put between it and the counts row.
    out_.text += prefix_;
    writer_.append(run.tick(), run.sim().Params.TickCount, run.counts(), out_.text);
    appendAreaValues(areas_, out_.text);
    out_.spillIfFull();
}

// The order must match SeriesRows: the cells of its prefix, the counts row, then the areas. Names
// go in as they stand, without CSV quoting.
std::string seriesHeader(const std::vector<std::string>& swept,
                         const std::vector<std::string>& areaColumns) {
    std::string header = "run,world,program,seed";
    for (const std::string& name : swept)
        header += "," + name;
    header += "," + CountsRows::header();
    header.pop_back();
    for (const std::string& name : areaColumns)
        header += "," + name;
    return header + "\n";
}

}  // namespace sotrilka::run
