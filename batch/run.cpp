// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/run.h"

#include <new>

#include "batch/join.h"
#include "batch/single_run.h"
#include "batch/sweep.h"
#include "picture/picture_file.h"
#include "run/checkpoint.h"

namespace sotrilka::batch {

// Sends a run to the join, the sweep or the single run, and, for a check, tries out its inputs
// without running anything. A join is tested for first, so it wins when the options also describe
// a sweep. Both functions turn a failed allocation into a message and ExitFailed, so
// std::bad_alloc does not reach the caller.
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

int checkInputs(const BatchOptions& options, std::ostream& err) {
    try {
        std::vector<std::string> worlds = options.worlds;
        // The single world is tried only when there is neither a list of worlds nor a checkpoint
        // to go on from.
        if (worlds.empty() && options.from.empty() && !options.world.empty())
            worlds.push_back(options.world);
        for (const std::string& name : worlds) {
            TWorld picture;
            if (auto error = LoadPicture(name, picture)) {
                err << *error << ".\n";
                return ExitFailed;
            }
        }
        std::shared_ptr<const run::Schedule> schedule;
        if (auto error = makeSchedule(options, schedule)) {
            err << *error << ".\n";
            return ExitFailed;
        }
        // A folder's checkpoints are read into a copy, as the caller's options are const; that
        // call hands back an exit status, which is passed on as it is.
        if (options.fromFolder) {
            BatchOptions read = options;
            if (auto exit = readCheckpointsOrReport(read, err)) return *exit;
        } else if (!options.from.empty()) {
            run::Checkpoint checkpoint;
            if (auto error = readCheckpointFile(options.from, checkpoint)) {
                err << *error << ".\n";
                return ExitFailed;
            }
        }
        return ExitOk;
    } catch (const std::bad_alloc&) {
        err << OutOfMemoryMessage << "\n";
        return ExitFailed;
    }
}

}  // namespace sotrilka::batch
