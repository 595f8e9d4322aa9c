// SPDX-License-Identifier: GPL-3.0-or-later
// Sweeps: many runs over a grid of settings and seeds, shared among threads, with one
// summary row each in the order of the grid.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "batch/options.h"
#include "observe/statistics.h"
#include "world/simulation.h"

namespace sotrilka::batch {

// What sets one run of a sweep apart: its seed, the swept values and its world (an index
// into the options' worlds).
struct RunChoice {
    uint32_t seed = 0;
    std::vector<SettingValue> swept;
    size_t world = 0;
};

// The value each of the ten settings has in a run: its default, then --set, then swept.
std::vector<int> settingValues(const BatchOptions& options, const RunChoice& choice);

// The --summary header and one row. `foodStart` is the food on the world after start-up.
std::string summaryHeader();
std::string summaryRow(uint64_t run, const BatchOptions& options, const RunChoice& choice,
                       uint64_t foodStart, const TSimulation& sim);

// The world's name as given, the program's column, and a CSV cell of any text.
const std::string& worldName(const BatchOptions& options, const RunChoice& choice);
std::string_view programName(const BatchOptions& options);
std::string csvCell(std::string_view text);

// The random state is one sequence that every seed joins somewhere: seed 1 is seed 0
// one draw later, so neighbouring seeds would make nearly the same run. Replicate r
// starts instead at seed + r * 2^32 / golden ratio (mod 2^32), far along the sequence
// from every other replicate; replicate 0 keeps the seed itself.
inline constexpr uint32_t ReplicateSeedStride = 0x9E3779B9u;
uint32_t replicateSeed(uint32_t seed, uint32_t replicate);

// The world, seed and swept values of run `index`: the world varies slowest, then the
// first --sweep, ..., the seed fastest.
RunChoice choiceOf(const BatchOptions& options, uint64_t index);

// The number of runs of a sweep (1 for a single run).
uint64_t combinationCount(const BatchOptions& options);

// The sweep of `options`: its shard's runs on `options.jobs` threads, the summary to
// --summary or to `out`. Returns the exit status.
int runSweep(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sotrilka::batch
