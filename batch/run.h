// One batch run: load, settings, start, ticks, outputs; and sweeps of many runs.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/options.h"
#include "world/simulation.h"

namespace sotrilka::batch {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;  // the world did not load, or an output was not written
inline constexpr int ExitUsage = 2;

// What a run that ran out of memory says (the picture's own loading has its message).
inline constexpr const char* OutOfMemoryMessage = "Not enough memory for the run.";

// What sets one run of a sweep apart: its seed and the swept values.
struct RunChoice {
    uint32_t seed = 0;
    std::vector<SettingValue> swept;
};

// Steps before the ticks: the random state at the seed, start-up with the picture, the
// settings (given, then swept) with one reset after them, and the start. The totals
// start from nothing.
void startLoadedRun(const BatchOptions& options, const TWorld& picture, const RunChoice& choice,
                    TSimulation& sim);

// The same with the picture `options.world` and the options' own seed. Returns the load
// message (no full stop) on failure.
std::optional<std::string> startRun(const BatchOptions& options, TSimulation& sim);

// Writes --state and --out; each failure is reported on `err`. Returns the exit status.
int writeFinalOutputs(const BatchOptions& options, const TSimulation& sim, std::ostream& err);

// The value each of the ten settings has in a run: its default, then --set, then swept.
std::vector<int> settingValues(const BatchOptions& options, const RunChoice& choice);

// The --summary header and one row.
std::string summaryHeader();
std::string summaryRow(uint64_t run, const BatchOptions& options, const RunChoice& choice,
                       const TSimulation& sim);

// The random state is one sequence that every seed joins somewhere: seed 1 is seed 0
// one draw later, so neighbouring seeds would make nearly the same run. Replicate r
// starts instead at seed + r * 2^32 / golden ratio (mod 2^32), far along the sequence
// from every other replicate; replicate 0 keeps the seed itself.
inline constexpr uint32_t ReplicateSeedStride = 0x9E3779B9u;
uint32_t replicateSeed(uint32_t seed, uint32_t replicate);

// The seed and swept values of combination `index`: the first --sweep varies slowest,
// the seed fastest.
RunChoice choiceOf(const BatchOptions& options, uint64_t index);

// The number of combinations of a sweep (1 for a single run).
uint64_t combinationCount(const BatchOptions& options);

// Messages go to `err`, each a line ending in a full stop; a sweep's summary without
// --summary goes to `out`. Returns the exit status.
int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sotrilka::batch
