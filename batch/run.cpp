// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/run.h"

#include <new>

#include "batch/join.h"
#include "batch/single_run.h"
#include "batch/sweep.h"

namespace sotrilka::batch {

int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    try {
        if (!options.join.empty()) return joinSummaries(options, err);
        return options.isSweep() ? runSweep(options, out, err) : runOne(options, out, err);
    } catch (const std::bad_alloc&) {
        // Unwound: every output not yet committed has dropped its temporary file.
        err << OutOfMemoryMessage << "\n";
        return ExitFailed;
    }
}

}  // namespace sotrilka::batch
