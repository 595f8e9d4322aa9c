// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/summary.h"

#include "observe/decimal.h"
#include "observe/statistics.h"
#include "observe/trace.h"
#include "world/settings.h"

namespace sotrilka::run {

// Builds the summary's CSV text and works out which seed and values a numbered run of a sweep
// gets. summaryHeader and summaryRow each list the columns by hand, so a column added, moved or
// removed in one must change in the other too. Their optional tails line up only if the caller
// passes names and outcome values in the same order. The functions keep no state between calls.
std::string_view programName(TProgram program) {
    return program == TProgram::AntsOnly ? "lite" : "full";
}

std::string csvCell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string cell = "\"";
    for (const char c : text) {
        // A quote is written twice: a,"b" becomes "a,""b""".
        if (c == '"') cell.push_back('"');
        cell.push_back(c);
    }
    return cell + "\"";
}

std::string summaryHeader(const std::vector<std::string>& eventNames,
                          const std::vector<std::string>& areaColumns) {
    std::string header = "run,world,program,seed";
    for (const TSetting& s : Settings)
        header += "," + std::string(s.Name);
    header += ",ticks,ticks_run,stopped_by,TickCount,food_start";
    for (const std::string_view column : observe::CountColumns)
        header += "," + std::string(column);
    header += ",raster_hash";
    // Event names pass through csvCell because they may hold commas or quotes; area names are
    // added as they stand.
    for (const std::string& name : eventNames)
        header += "," + csvCell(name);
    for (const std::string& name : areaColumns)
        header += "," + name;
    return header + "\n";
}

std::string summaryRow(uint64_t run, std::string_view world, TProgram program, uint32_t seed,
                       const std::vector<int>& settings, uint64_t ticks, const RunOutcome& outcome,
                       const TSimulation& sim) {
    std::string row;
    observe::appendDecimal(run, row);
    row += "," + csvCell(world) + "," + std::string(programName(program)) + ",";
    observe::appendDecimal(uint64_t{seed}, row);
    for (const int v : settings) {
        row.push_back(',');
        // Widened as a signed value, so a negative setting keeps its sign.
        observe::appendDecimal(int64_t{v}, row);
    }
    for (const uint64_t v : {ticks, outcome.ticksRun}) {
        row.push_back(',');
        observe::appendDecimal(v, row);
    }
    row += "," + csvCell(outcome.stoppedBy) + ",";
    observe::appendDecimal(uint64_t{sim.Params.TickCount}, row);
    row.push_back(',');
    observe::appendDecimal(outcome.foodStart, row);
    // No comma is pushed first, unlike for the cells around it: appendCounts puts one before each
    // count.
    observe::appendCounts(observe::countTick(sim), row);
    row += "," + observe::hashHex(observe::rasterHash(sim.World));
    for (const std::optional<uint64_t>& tick : outcome.eventTicks) {
        row.push_back(',');
        // An event that never held leaves an empty cell, which stays distinct from tick 0: ticks 5
        // and none give ",5,".
        if (tick) observe::appendDecimal(*tick, row);
    }
    for (const uint64_t v : outcome.areaValues) {
        row.push_back(',');
        observe::appendDecimal(v, row);
    }
    // The patch ticks follow all the area values, so the header's areaColumns must end with their
    // names.
    for (const std::optional<uint64_t>& tick : outcome.patchTicks) {
        row.push_back(',');
        if (tick) observe::appendDecimal(*tick, row);
    }
    return row + "\n";
}

uint32_t replicateSeed(uint32_t seed, uint32_t replicate) {
    // Unsigned arithmetic wraps mod 2^32 as intended: seed 5 with replicate 2 gives 0x3C6EF377.
    return seed + replicate * ReplicateSeedStride;
}

// Reads the index as a number with mixed digits, the lowest being the replicate. With 2 replicates
// and axes of 3 and 4 values, index 29 gives replicate 1, then 14 % 4 = 2 on the last axis, 3 % 3
// = 0 on the first, and world 1. Neither replicates nor an axis size may be zero.
GridPosition gridPosition(uint64_t index, uint32_t replicates,
                          const std::vector<size_t>& axisSizes) {
    GridPosition p;
    p.replicate = static_cast<uint32_t>(index % replicates);
    index /= replicates;
    p.values.resize(axisSizes.size());
    // Counts down from the last axis, the fastest of them; with no axes the loop is skipped.
    for (size_t k = axisSizes.size(); k-- > 0;) {
        p.values[k] = static_cast<size_t>(index % axisSizes[k]);
        index /= axisSizes[k];
    }
    // What is left is not checked against the number of worlds, so the caller must keep the index
    // within the grid.
    p.world = static_cast<size_t>(index);
    return p;
}

}  // namespace sotrilka::run
