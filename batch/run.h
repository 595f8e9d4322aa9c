// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner's run: a single run or a sweep, and its exit codes.
#pragma once

#include <ostream>

#include "batch/options.h"

namespace sotrilka::batch {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;  // the world did not load, or an output was not written
inline constexpr int ExitUsage = 2;

// What a run that ran out of memory says (the picture's own loading has its message).
inline constexpr const char* OutOfMemoryMessage = "Not enough memory for the run.";

// Messages go to `err`, each a line ending in a full stop; a sweep's summary without
// --summary goes to `out`. Returns the exit status.
int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

// --check: whether every input can be read as the run would read it (each world, each
// picture --at loads, the checkpoint of --from), with the run's message (exit 1) if not.
int checkInputs(const BatchOptions& options, std::ostream& err);

}  // namespace sotrilka::batch
