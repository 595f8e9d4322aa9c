// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/aggregate.h"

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
    for (const SweepRange& s : options.sweeps)
        spec.by.emplace_back(s.setting->Name);
    spec.events = eventNames(options);
    spec.seeds = options.seeds;
    spec.rows = rows;
    if (plot) spec.y = options.y;
    spec.lineForEachWorld = options.worlds.size() > 1;
    return spec;
}

}  // namespace sotrilka::batch
