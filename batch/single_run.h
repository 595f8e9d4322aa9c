// SPDX-License-Identifier: GPL-3.0-or-later
// One run: the picture, the settings, the ticks and every output of a single run.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "batch/options.h"
#include "run/run.h"
#include "run/sweep.h"
#include "world/simulation.h"

namespace sotrilka::batch {

// The one run of a command that is no sweep: its seed, nothing swept.
run::RunChoice singleChoice(const BatchOptions& options);

// The run of `options` with the choice of a sweep's run (or the single run's seed) on
// `picture`.
run::RunSpec runSpec(const BatchOptions& options, const run::RunChoice& choice,
                     std::shared_ptr<const TWorld> picture);

// The --at controls with their pictures read. Returns the first load's message (no full
// stop) on failure.
std::optional<std::string> makeSchedule(const BatchOptions& options,
                                        std::shared_ptr<const run::Schedule>& schedule);

// The simulation of the single run of `options` as it starts, without its controls.
// Returns the load message (no full stop) on failure.
std::optional<std::string> startRun(const BatchOptions& options, TSimulation& sim);

// The checkpoint of --from, read whole. Returns the message (no full stop) on failure.
std::optional<std::string> readCheckpointFile(const std::string& name, run::Checkpoint& checkpoint);

// The single run of `options` with its outputs. Returns the exit status.
int runOne(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sotrilka::batch
