// One batch run: load, settings, start, ticks, outputs.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "batch/options.h"
#include "world/simulation.h"

namespace sotrilka::batch {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;  // the world did not load, or an output was not written
inline constexpr int ExitUsage = 2;

// Steps before the ticks: start-up with the picture `options.world`, the settings with
// one reset after them, and the start. Returns the load message (no full stop) on failure.
std::optional<std::string> startRun(const BatchOptions& options, TSimulation& sim);

// Writes --state and --out; each failure is reported on `err`. Returns the exit status.
int writeFinalOutputs(const BatchOptions& options, const TSimulation& sim, std::ostream& err);

// Messages go to `err`, each a line ending in a full stop. Returns the exit status.
int runBatch(const BatchOptions& options, std::ostream& err);

}  // namespace sotrilka::batch
