// SPDX-License-Identifier: GPL-3.0-or-later
// Parts of one sweep (its shards, or what a run cut short left) joined into the summary the
// whole sweep writes, after checking they are of one sweep, with every run once. Rows are
// keyed by the `run` column; the other columns are carried as they are.
#pragma once

#include <cstddef>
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
// quotes or line ends: every row has the header's number of cells, ends in a newline (a
// CRLF line end is kept as a newline) and holds a run of the part's shard, once. The
// message names the file and the run. With `keepCutEnd` a last row cut short is left out
// rather than refused.
std::optional<std::string> readSummaryPart(const std::string& path, SummaryPart& part,
                                           bool keepCutEnd = false);

// --resume: the complete rows of `summary` that a sweep with `sidecar` and a summary
// starting with `header` keeps, by run, checked as a join checks its parts. A summary that
// is not there, or has no sidecar (the run died before writing it), keeps none; a sidecar
// that cannot be read or is not a sweep's is refused, the summary left as it is.
std::optional<std::string> resumableRows(const std::string& summary, const Sidecar& sidecar,
                                         const std::string& header,
                                         std::map<uint64_t, std::string>& kept);

// The runs of 0 .. runs - 1 that none of `present` holds, as "2,6,10-12" (empty for none);
// with `most`, at most that many ranges, then ",..." when there are more.
std::string missingRuns(const std::vector<uint64_t>& present, uint64_t runs,
                        size_t most = SIZE_MAX);

// --join: writes the summary of options.join's parts to options.summary, with its sidecar.
// Returns the exit status.
int joinSummaries(const BatchOptions& options, std::ostream& err);

}  // namespace sotrilka::batch
