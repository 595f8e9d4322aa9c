// SPDX-License-Identifier: GPL-3.0-or-later
// A checkpoint, as --from and the lab's "Open run…" read it.
//
// Checked: a refusal is one line; an accepted checkpoint goes on as a run (a few ticks,
// which the sanitizers watch, each counted and a condition on the run's start weighed), and the run
// it makes, saved again before its first tick, gives the same bytes (in the fuzz build, where the
// reader takes any checksum, the same bytes before the checksum).
#include "fuzz/checks/checks.h"
#include "run/checkpoint.h"
#include "run/condition.h"
#include "run/run.h"

namespace sotrilka::fuzz {

TFailure CheckCheckpoint(std::string_view input) {
    run::Checkpoint checkpoint;
    if (const auto error = run::readCheckpoint(input, checkpoint)) {
        if (error->empty() || error->find('\n') != std::string::npos) {
            return "a refusal that is not one line";
        }
        return std::nullopt;
    }
    // Large rasters are the picture readers' to fuzz; here they only cost time.
    if (checkpoint.sim->World.Pixels.size() > 4096) return std::nullopt;
    run::Run run;
    run.resume(std::move(checkpoint));
    std::string again;
    {
        // Saved again as it resumed: the controls at its tick after the save are done, so
        // compare only when there were none.
        run::Checkpoint reread;
        run::readCheckpoint(input, reread);
        const bool pending =
            !reread.controls.empty() && reread.controls.front().tick == reread.tick;
        // Saved among the controls before the first tick, the run takes its start anew.
        const bool started = !reread.startValues.empty();
        // A file of an older version is saved again as the current one.
        const bool current = static_cast<unsigned char>(input[16]) == run::CheckpointVersion;
        if (!pending && started && current) again = run::checkpointBytes(run);
    }
    if (!again.empty() &&
        (again.size() != input.size() ||
         again.compare(0, again.size() - 4, input.substr(0, input.size() - 4)) != 0)) {
        return "a checkpoint read and saved again is another file";
    }
    run.setCheckpointWriter(
        [](const std::string&, const std::string&) { return std::optional<std::string>(); });
    // What the outputs read of it as well: the counts (--stats) and a condition on the
    // values at its start (--until).
    run::Condition condition;
    if (run::parseCondition("food<=50%food_start", condition)) return "a condition not read";
    for (int i = 0; i < 3 && run.tick() != UINT64_MAX; ++i) {
        run.step();
        (void)run::holds(condition, run::columnValues(run), run.startValues());
    }
    return std::nullopt;
}

}  // namespace sotrilka::fuzz
