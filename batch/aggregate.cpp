// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/aggregate.h"

#include <algorithm>

#include "batch/sweep.h"
#include "run/csv.h"

namespace sotrilka::batch {

std::vector<std::string> summaryCells(const std::string& row) {
    std::vector<std::string> out;
    size_t position = 0;
    run::readCsvRecord(row, position, out);
    return out;
}

run::AggregateSpec aggregateSpec(const BatchOptions& options, const std::string& summaryHeader,
                                 bool rows, bool plot) {
    run::AggregateSpec spec;
    spec.summaryHeader = summaryCells(summaryHeader);
    const run::SweepPlan plan = sweepPlan(options);
    spec.by = run::combinationColumns(plan);
    spec.events = eventNames(options);
    // The combinations of a sweep over worlds come whole one after the other; a sweep
    // over checkpoints has few, each gathered from every checkpoint.
    if (!options.checkpoints) spec.runsEach = options.seeds;
    spec.rows = rows;
    if (plot) spec.y = options.y;
    // The plot's x is the first swept setting, after what sets checkpoints apart.
    spec.x = spec.by.size() - options.sweeps.size();
    std::vector<std::string> worlds;
    for (size_t k = 0; k < run::checkpointCount(plan); ++k) {
        const std::string& world = run::worldColumnOf(plan, k);
        if (std::find(worlds.begin(), worlds.end(), world) == worlds.end()) worlds.push_back(world);
    }
    spec.lineForEachWorld = options.worlds.size() > 1 || worlds.size() > 1;
    return spec;
}

}  // namespace sotrilka::batch
