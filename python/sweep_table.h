// SPDX-License-Identifier: GPL-3.0-or-later
// The sweeps of the Python module: the run layer's sweep engine, with its rows handed to
// Python as the text of the batch runner's --summary or --series, which the package reads
// into pandas. The plan, the grid, the pool and the rows are the engine's, so a sweep
// gives the bytes the batch runner gives for the same options.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/sweep.h"

namespace sotrilka::python {

// A sweep's plan as Python gives it, with the files it reads.
struct SweepRequest {
    run::SweepPlan plan;                  // without pictures or schedule: readInputs reads them
    std::vector<std::string> worldFiles;  // the files to read, as bytes
    std::vector<run::Control> controls;   // as --at, in the order given
};

// Reads every world's picture and the pictures the controls load into the plan, with
// `read` (the files themselves when none is given). The message of the first that cannot
// be read (no full stop).
std::optional<std::string> readInputs(SweepRequest& request,
                                      const run::PictureReader& read = nullptr);

// The header of the plan's rows: the summary's, or the series' for a plan without one.
std::string rowsHeader(const run::SweepPlan& plan);

// The rows of the listed runs on `jobs` threads (0: one per core), one text a run in the
// list's order, with the interpreter's lock released while they run. `poll` is called with
// the lock held about every 50 ms; when it returns false the runs under way end between
// two ticks and nothing is returned.
std::optional<std::vector<std::string>> runRows(const run::SweepPlan& plan,
                                                const run::RunList& runs, unsigned jobs,
                                                const std::function<bool()>& poll);

}  // namespace sotrilka::python
