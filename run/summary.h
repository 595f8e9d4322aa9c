// SPDX-License-Identifier: GPL-3.0-or-later
// The summary of runs: one CSV row a run, with the run's identity (world, program, seed,
// the ten settings), how long it ran and why it stopped, its final counts and totals, the
// hash of its final raster and the ticks of its events. Every program that writes or
// returns a summary writes these bytes. Also the grid of a sweep: which seed and values
// run number i has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/simulation.h"

namespace sotrilka::run {

// How a run ended, beside its final state.
struct RunOutcome {
    uint64_t ticksRun = 0;
    std::string stoppedBy = "ticks";  // the --until condition as written, or "ticks"
    uint64_t foodStart = 0;           // food pixels when the first tick began
    std::vector<std::optional<uint64_t>> eventTicks;  // empty: never held (censored)
    // The run's regions and patches (run/areas.h), when it has them: the values of their
    // columns at the end, and each patch's tick first touched and emptied.
    std::vector<uint64_t> areaValues;
    std::vector<std::optional<uint64_t>> patchTicks;
};

// The header: run, world, program, seed, the settings, ticks, ticks_run, stopped_by,
// TickCount, food_start, the count columns, raster_hash, then one column per event, then
// the columns of regions and patches and the patches' ticks (areaColumns and
// patchEventColumns of run/areas.h), if any.
std::string summaryHeader(const std::vector<std::string>& eventNames,
                          const std::vector<std::string>& areaColumns = {});

// One row. `settings` are the values of the ten settings in the table's order; `ticks`
// is the ceiling the run was given.
std::string summaryRow(uint64_t run, std::string_view world, TProgram program, uint32_t seed,
                       const std::vector<int>& settings, uint64_t ticks, const RunOutcome& outcome,
                       const TSimulation& sim);

// "full" or "lite".
std::string_view programName(TProgram program);

// A CSV cell of any text: in double quotes, its quotes doubled, when it holds a comma, a
// quote or a line end.
std::string csvCell(std::string_view text);

// The random state is one sequence that every seed joins somewhere: seed 1 is seed 0
// one draw later, so neighbouring seeds would make nearly the same run. Replicate r
// starts instead at seed + r * 0x9E3779B9 (2^32 divided by the golden ratio), mod 2^32,
// far along the sequence from every other replicate; replicate 0 keeps the seed itself.
inline constexpr uint32_t ReplicateSeedStride = 0x9E3779B9u;
uint32_t replicateSeed(uint32_t seed, uint32_t replicate);

// Where run `index` of a grid stands: the world varies slowest, then the first axis, ...,
// the replicate fastest.
struct GridPosition {
    size_t world = 0;
    std::vector<size_t> values;  // an index into each axis
    uint32_t replicate = 0;
};
GridPosition gridPosition(uint64_t index, uint32_t replicates,
                          const std::vector<size_t>& axisSizes);

}  // namespace sotrilka::run
