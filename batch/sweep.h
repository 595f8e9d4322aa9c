// SPDX-License-Identifier: GPL-3.0-or-later
// Sweeps: many runs over a grid of settings and seeds, shared among threads, with one
// summary row each in the order of the grid.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "batch/options.h"
#include "world/simulation.h"

namespace sotrilka::batch {

// What sets one run of a sweep apart: its seed and the swept values.
struct RunChoice {
    uint32_t seed = 0;
    std::vector<SettingValue> swept;
};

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

// The sweep of `options`: its shard's runs on `options.jobs` threads, the summary to
// --summary or to `out`. Returns the exit status.
int runSweep(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sotrilka::batch
