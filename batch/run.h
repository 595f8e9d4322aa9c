// One batch run: load, settings, start, ticks, outputs.
#pragma once

#include <ostream>

#include "batch/options.h"

namespace sotrilka::batch {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;  // the world did not load, or an output was not written
inline constexpr int ExitUsage = 2;

// Messages go to `err`, each a line ending in a full stop. Returns the exit status.
int runBatch(const BatchOptions& options, std::ostream& err);

}  // namespace sotrilka::batch
