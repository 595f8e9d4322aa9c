// SPDX-License-Identifier: GPL-3.0-or-later
// Sweeps: many runs over a grid of settings and seeds, shared among threads, with one
// summary row each in the order of the grid.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/sweep_plot.h"
#include "observe/statistics.h"
#include "run/condition.h"
#include "run/run.h"
#include "run/summary.h"
#include "run/sweep.h"
#include "world/simulation.h"

namespace sotrilka::batch {

using run::RunChoice;

// The plan of `options`' grid: its worlds' names, settings, axes, seeds, ticks, conditions
// and events; without pictures or schedule, which runSweep reads.
run::SweepPlan sweepPlan(const BatchOptions& options);

// The value each setting of the table has in a run: its default, then --set, then swept.
std::vector<int> settingValues(const BatchOptions& options, const RunChoice& choice);

// The --summary header and one row of run `index`.
std::string summaryHeader(const BatchOptions& options);
std::string summaryRow(uint64_t index, const BatchOptions& options, const RunChoice& choice,
                       const run::RunOutcome& outcome, const TSimulation& sim);

// The --series header, and the cells of run `index` before each of its counts rows.
// Without the columns of regions and patches, which are known once the pictures are read.
std::string seriesHeader(const BatchOptions& options);
std::string seriesPrefix(uint64_t index, const BatchOptions& options, const RunChoice& choice);

// How a run ended; the watch of --until and --event, when either is given.
run::RunOutcome outcomeOf(const run::Run& run, const run::ConditionWatch* watch);
std::optional<run::ConditionWatch> conditionWatch(const BatchOptions& options,
                                                  const run::AreaWatch* areas = nullptr);
// The sweep plot's title (the columns, ticks, worlds and program), its line of detail (what
// the line, the dots and the band are, for the runs of each combination the aggregator
// wrote) and its axes.
SweepPlotInfo sweepPlotInfo(const BatchOptions& options, const run::Aggregator& aggregator);

// The message when a condition names a column of regions or patches that the runs do not
// have ("--until: unknown column 'food@lake' in ...").
std::optional<std::string> checkAreaColumns(const BatchOptions& options,
                                            const std::vector<std::string>& areaColumns);

// Every --until and --event condition, with the option that gave it ("--event NAME").
std::vector<std::pair<std::string, const run::Condition*>> conditionsOf(
    const BatchOptions& options);

// The names of the --event columns.
std::vector<std::string> eventNames(const BatchOptions& options);

// The world's name as given, the program's column, and a CSV cell of any text.
const std::string& worldName(const BatchOptions& options, const RunChoice& choice);
std::string_view programName(const BatchOptions& options);
std::string csvCell(std::string_view text);

using run::replicateSeed;
using run::ReplicateSeedStride;

// The world, seed and swept values of run `index`: the world varies slowest, then the
// first --sweep, ..., the seed fastest.
RunChoice choiceOf(const BatchOptions& options, uint64_t index);

// --from DIR/: reads the folder's checkpoints into options.checkpoints (and their program)
// and checks the sweep against them. The message, with `usage` set for a misuse of the
// options (--at outside the ticks after a checkpoint) rather than a folder that cannot be
// gone on from.
std::optional<std::string> readCheckpoints(BatchOptions& options, bool& usage);
// The same, its message written to `err` as the batch runner reports it; the exit code on
// failure.
std::optional<int> readCheckpointsOrReport(BatchOptions& options, std::ostream& err);

// The number of runs of a sweep (1 for a single run).
uint64_t combinationCount(const BatchOptions& options);

// The sweep of `options`: its shard's runs on `options.jobs` threads, the summary to
// --summary or to `out`. Returns the exit status.
int runSweep(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sotrilka::batch
