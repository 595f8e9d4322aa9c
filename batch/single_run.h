// SPDX-License-Identifier: GPL-3.0-or-later
// One run: the picture, the settings, the ticks and every output of a single run.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "batch/options.h"
#include "world/simulation.h"

namespace sotrilka::batch {

struct RunChoice;

// Steps before the ticks: the random state at the seed, start-up with the picture, the
// settings (given, then swept) with one reset after them, and the start. The totals
// start from nothing.
void startLoadedRun(const BatchOptions& options, const TWorld& picture, const RunChoice& choice,
                    TSimulation& sim);

// The same with the picture `options.world` and the options' own seed. Returns the load
// message (no full stop) on failure.
std::optional<std::string> startRun(const BatchOptions& options, TSimulation& sim);

// The single run of `options` with its outputs. Returns the exit status.
int runOne(const BatchOptions& options, std::ostream& err);

}  // namespace sotrilka::batch
