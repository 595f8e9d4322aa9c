// SPDX-License-Identifier: GPL-3.0-or-later
// Sweeps: many runs over a grid of settings, worlds and seeds. A plan says what the runs
// are and in which order; the engine runs any list of them on a pool of threads and hands
// each run's rows (its summary row, its series rows, its counts rows) to one ordered
// writer, in the order of the list whichever run ends first. The programs only choose the
// runs and where the rows go: the batch runner to its files, Python to pandas, a cluster
// to its futures. So every program writes a sweep's rows with the same bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "run/areas.h"
#include "run/condition.h"
#include "run/control.h"
#include "run/run.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka::run {

// The most runs one sweep may have.
inline constexpr uint64_t MaxSweepRuns = 100'000'000;

// One swept setting and its values, in the order given.
struct SweepAxis {
    TSettingId id = TSettingId::AntCount;
    std::vector<int> values;
};

// A checkpoint that a sweep goes on from (--from DIR/): its file, and what its runs' rows
// say of it, read when the sweep is planned. Each of its runs reads the file again, so that
// a sweep holds only the checkpoints of the runs under way.
struct SweepCheckpoint {
    std::string file;   // as listed, to read: DIR/run_000000.run
    std::string name;   // the `from` column: the file, or as an experiment file names it
    std::string world;  // the world its run started on, as the checkpoint names it
    uint32_t seed = 0;  // the seed its run started with
    std::vector<SettingValue> settings;  // the settings its run started with
    uint64_t tick = 0;                   // the tick it was saved at
    friend bool operator==(const SweepCheckpoint&, const SweepCheckpoint&) = default;
};

// The checkpoints of a sweep, shared by every copy of its plan and its options (a grid of
// many checkpoints is looked up run by run).
using SweepCheckpoints = std::shared_ptr<const std::vector<SweepCheckpoint>>;

// Reads a checkpoint file whole, or returns the message naming the file (no full stop). The
// programs hand in their reader, as they hand in their picture reader.
using CheckpointReader = std::function<std::optional<std::string>(const std::string&, Checkpoint&)>;

// An event: the first tick at which its condition holds, in the summary's column `name`.
struct NamedCondition {
    std::string name;
    Condition condition;
};

struct SweepPlan {
    // Each world's picture (read once, shared by its runs) and its `world` column.
    std::vector<std::shared_ptr<const TWorld>> pictures;
    std::vector<std::string> worldNames;
    TProgram program = TProgram::Full;
    std::vector<SettingValue> settings;  // every run's, in the order given
    std::vector<SweepAxis> axes;         // the first varies slowest
    uint32_t seed = 0;
    uint32_t seeds = 1;  // replicates of each combination
    uint64_t ticks = 1000;
    std::vector<Condition> until;
    std::vector<NamedCondition> events;
    std::shared_ptr<const Schedule> schedule;  // the controls, their pictures read
    bool stopped = false;
    // The regions and patches each run measures (run/areas.h). With patches, the number of
    // patches the columns have: set by measurePatches once the pictures are read.
    AreaSpec areas;
    std::optional<size_t> patchColumns;
    // Where a save=DIR/ control writes each run's checkpoint (checkpointFileOf), for the
    // programs whose sweeps save; without it such a save is the run's error.
    CheckpointWriter saves;
    // A sweep over checkpoints (--from DIR/): each takes the place of a world in the grid
    // (no pictures or worldNames then), its runs go on from it for `ticks` more ticks
    // with `settings` and the swept values as controls at its tick, then the schedule's.
    // The plan's program is theirs; `seeds` is 1, as each carries its own random state.
    SweepCheckpoints checkpoints;
    CheckpointReader readCheckpoint;

    // The rows each run gives: its summary row, its series rows (a row every
    // `seriesEvery` ticks, 0 for none) and its counts rows (every `countsEvery` ticks, 0
    // for none).
    bool summary = true;
    uint64_t seriesEvery = 0;
    uint64_t countsEvery = 0;
};

// Sets the plan's patchColumns, when it measures patches: the most patches any world has
// when its first run's first tick begins. Every run then has their columns (patch K of a
// world with fewer is 0 and never touched). The plan's pictures and schedule must be in.
void measurePatches(SweepPlan& plan);

// The columns of the plan's regions and patches in the counts, series and summary rows
// (areaColumns), and the summary's patch ticks after them (patchEventColumns).
std::vector<std::string> areaColumnsOf(const SweepPlan& plan);

// The world's name as a summary writes it: lexically normalised ("a/../b.bmp" is "b.bmp").
std::string worldColumn(std::string_view given);

// A swept setting's values from their text: "FROM:TO:STEP" (TO included) or
// "V1,V2,...", in the order given. The message on failure starts with `what` (the option's
// name, "--sweep"); a text of neither form gets `shape`.
std::optional<std::string> parseAxisValues(const TSetting& setting, std::string_view text,
                                           std::string_view what, const std::string& shape,
                                           std::vector<int>& values);

// The plan's checkpoint in the place of world `world`, or null for a plan of worlds; and
// how many checkpoints it has.
const SweepCheckpoint* checkpointOf(const SweepPlan& plan, size_t world);
size_t checkpointCount(const SweepPlan& plan);

// The `world` column of the runs of world `world`: its name, or the world its checkpoint's
// run started on.
const std::string& worldColumnOf(const SweepPlan& plan, size_t world);

// Whether --from names a folder of checkpoints (a name ending in '/', or a folder) rather
// than one checkpoint.
bool isCheckpointFolder(const std::string& from);

// The checkpoints of a folder, in the order of their names (names starting with '.', a
// program's temporary files, left out), each read with `read` to check it and to know what
// its runs' rows say. Sets the plan's checkpoints and program (and clears its worlds). The message
// names the folder or the file: an empty folder, a file that is no checkpoint, checkpoints
// of both programs.
// `shownAs` names the folder in the `from` column, when not as given (an experiment file's
// folder named relative to the file).
std::optional<std::string> readCheckpointFolder(const std::string& folder,
                                                const CheckpointReader& read, SweepPlan& plan,
                                                const std::string& shownAs = {});
// The same of the checkpoint files listed, in their order (a plan carried to where the
// folder is not).
std::optional<std::string> readCheckpointFiles(const std::vector<std::string>& files,
                                               const CheckpointReader& read, SweepPlan& plan);

// What a sweep over checkpoints refuses, as messages without the option's name:
// replicates ("the checkpoints are the replicates..."), a control outside the ticks after
// a checkpoint ("... is not within the ticks after the checkpoint F (50 to 150)"), ticks
// past the last a run counts.
std::optional<std::string> checkContinuedSeeds(const SweepPlan& plan);
std::optional<std::string> checkContinuedTicks(const SweepPlan& plan);
std::optional<std::string> checkContinuedControl(const SweepPlan& plan, const Control& control);

// The number of runs of the plan's grid, or nothing when it passes MaxSweepRuns.
std::optional<uint64_t> runCount(const SweepPlan& plan);

// What sets run `index` apart: its world, its seed and the swept values.
struct RunChoice {
    size_t world = 0;
    uint32_t seed = 0;
    std::vector<SettingValue> swept;  // one for each axis
};
RunChoice choiceOf(const SweepPlan& plan, uint64_t index);

// The last tick of the run: the plan's ticks, counted on from the checkpoint's tick for a
// run that goes on from one.
uint64_t lastTickOf(const SweepPlan& plan, const RunChoice& choice);

// The controls that make the run's settings and swept values at its checkpoint's tick, in
// the order of the plan's settings, then the axes: what --at T:NAME=VALUE would do.
std::vector<Control> continuedControls(const SweepPlan& plan, const RunChoice& choice);

// What the run starts from.
RunSpec specOf(const SweepPlan& plan, const RunChoice& choice);

// The value each setting of the table has in the run: its default, then its checkpoint's
// (for a continued run), then the plan's settings, then the swept values.
std::vector<int> settingValues(const SweepPlan& plan, const RunChoice& choice);

// The summary's columns that, beside world and program, tell the plan's combinations
// apart: the swept settings, the slowest first. In a sweep over checkpoints, whose
// checkpoints are the replicates, first what sets checkpoints apart in their rows: the
// settings whose values differ among them (neither set nor swept) and from_tick when they
// were saved at different ticks, in the summary's order.
std::vector<std::string> combinationColumns(const SweepPlan& plan);

// The headers, and the cells before each of a run's series rows.
std::string summaryHeader(const SweepPlan& plan);
std::string seriesHeader(const SweepPlan& plan);
std::string seriesPrefix(const SweepPlan& plan, uint64_t index, const RunChoice& choice);

// The refusals every program makes of a plan, as messages without the option's name:
// a grid of more than MaxSweepRuns runs; a control after the last tick ("60 is after the
// last tick (50)"); a save to one file in a sweep, whose runs would all write it ("50:save=F:
// a sweep's runs would all save to one file; save to a folder, save=DIR/"), and a save to a
// folder in a single run.
std::optional<std::string> checkRunCount(const SweepPlan& plan);

// A save in a sweep names a folder, "save=DIR/": run `index` writes DIR/run_000123.run
// (its number, six digits at least), so that every run keeps its own checkpoint.
bool savesEachRun(const Control& control);
std::string checkpointFileOf(const std::string& file, uint64_t index);
std::optional<std::string> checkControl(const Control& control, uint64_t ticks, bool sweep);

// An event's name is letters, digits and _. The message when it is a summary's column or
// named before ("found is given twice").
bool isEventName(std::string_view name);
std::optional<std::string> eventNameClash(std::string_view name,
                                          const std::vector<NamedCondition>& earlier);

// The rows of one run.
struct RunRows {
    uint64_t index = 0;      // the run's number in the grid
    std::string summary;     // its summary row
    std::string series;      // its series rows
    std::string counts;      // its counts rows, under their header, as --stats writes them
    bool cancelled = false;  // cut short by the sweep's cancel flag: no rows
};

// A run's save that could not be written ("FILE: reason"), or a checkpoint it goes on
// from that could no longer be read: the sweep ends with it.
struct SaveFailed : std::runtime_error {
    explicit SaveFailed(const std::string& message);
};

// Runs run `index` of the plan; polls `cancel` (if given) between its ticks. Throws
// SaveFailed when a save of the run fails, or its checkpoint cannot be read.
RunRows runOne(const SweepPlan& plan, uint64_t index, const std::atomic<bool>* cancel = nullptr);

// The runs of a sweep, in the order their rows are written: `first`, `first + step`, ...
// (`count` of them), or the numbers `listed`, in the order given.
struct RunList {
    uint64_t first = 0;
    uint64_t step = 1;
    uint64_t count = 0;
    std::vector<uint64_t> listed;
    bool useList = false;

    static RunList all(uint64_t runs) { return {0, 1, runs, {}, false}; }
    static RunList of(std::vector<uint64_t> runs) { return {0, 1, 0, std::move(runs), true}; }
    uint64_t size() const { return useList ? listed.size() : count; }
    uint64_t at(uint64_t position) const {
        return useList ? listed[static_cast<size_t>(position)] : first + position * step;
    }
};

struct SweepCalls {
    // Whether the run at this position is left out (its rows are kept from before): it is
    // handed to `write` in its place with no rows.
    std::function<bool(uint64_t position)> skip;
    // On the thread that ran it, as soon as it ends: a message stops the sweep.
    std::function<std::optional<std::string>(RunRows&)> finished;
    // In the list's order, one call at a time: `rows` is null for a run left out.
    std::function<void(uint64_t position, RunRows* rows)> write;
    // After each run that ran, one call at a time: how many have.
    std::function<void(uint64_t done)> progress;
    // When given, called on the calling thread about every 50 ms while the runs go on;
    // false cancels the sweep. Without it the calling thread runs too.
    std::function<bool()> poll;
};

// How a sweep ended.
struct SweepEnd {
    bool cancelled = false;
    std::optional<std::string> error;  // the first `finished` message
};

// Runs the list's runs on `jobs` threads (0: one per core). A cancel (the flag set, from
// anywhere, or `poll` returning false) ends every run under way between two ticks and
// starts no other; rows are then written only up to the first run not finished. Throws
// what a run threw (std::bad_alloc) after the other threads have ended.
SweepEnd runSweep(const SweepPlan& plan, const RunList& runs, unsigned jobs,
                  const SweepCalls& calls, std::atomic<bool>* cancel = nullptr);

// The rows of the list's runs, in its order: their summary rows (or series rows, for a
// plan without a summary) one text a run. Nothing when cancelled.
std::optional<std::vector<std::string>> sweepRows(const SweepPlan& plan, const RunList& runs,
                                                  unsigned jobs,
                                                  const std::function<bool()>& poll = {});

}  // namespace sotrilka::run
