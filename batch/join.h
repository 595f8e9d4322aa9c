// SPDX-License-Identifier: GPL-3.0-or-later
// Parts of one sweep (its shards, or what a run cut short left) joined into the summary the
// whole sweep writes, after checking they are of one sweep, with every run once. Rows are
// keyed by the `run` column; the other columns are carried as they are.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/sidecar.h"

namespace sotrilka::batch {

struct SummaryPart {
    std::string path;
    Sidecar sidecar;                       // read from path.json
    std::string header;                    // the first line, with its newline
    std::map<uint64_t, std::string> rows;  // by run, each record with its newline
};

// Reads a summary and its sidecar. Rows are read as CSV, a quoted cell holding commas,
// quotes or line ends: every row has the header's number of cells, ends in a newline and
// holds a run of the part's shard, once. The message names the file and the run.
std::optional<std::string> readSummaryPart(const std::string& path, SummaryPart& part);

// The runs of 0 .. runs - 1 that none of `present` holds, as "2,6,10-12" (empty for none).
std::string missingRuns(const std::vector<uint64_t>& present, uint64_t runs);

// --join: writes the summary of options.join's parts to options.summary, with its sidecar.
// Returns the exit status.
int joinSummaries(const BatchOptions& options, std::ostream& err);

}  // namespace sotrilka::batch
