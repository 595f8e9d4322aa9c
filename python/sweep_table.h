// SPDX-License-Identifier: GPL-3.0-or-later
// The sweeps of the Python module: every combination of some settings' values on some
// worlds, with replicates, run on threads, written as the batch runner's --summary or
// --series text. The grid, the seeds and the rows are the run layer's, so a sweep gives the
// bytes the batch runner gives for the same options.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/condition.h"
#include "run/control.h"
#include "run/run.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka::python {

// The most runs one sweep may have, as in the batch runner.
inline constexpr uint64_t MaxRuns = 100'000'000;

// One swept setting and its values, in the order given.
struct Axis {
    TSettingId id = TSettingId::AntCount;
    std::vector<int> values;
};

// An event: the first tick at which its condition holds, in the column `name`.
struct NamedCondition {
    std::string name;
    run::Condition condition;
};

struct SweepPlan {
    std::vector<std::string> worldFiles;  // the files to read, as bytes
    std::vector<std::string> worldNames;  // the `world` column of each
    TProgram program = TProgram::Full;
    std::vector<run::SettingValue> settings;  // every run's, in the order given
    std::vector<Axis> axes;                   // the first varies slowest
    uint32_t seed = 0;
    uint32_t seeds = 1;
    uint64_t ticks = 1000;
    std::vector<run::Condition> until;
    std::vector<NamedCondition> events;
    std::vector<run::Control> controls;  // as --at, in the order given
    bool stopped = false;
    unsigned jobs = 0;         // threads; 0 for one per core
    uint64_t seriesEvery = 0;  // 0: the summary; K: the series, a row every K-th tick
};

// The world's name as the summary writes it: lexically normalised ("a/../b.bmp" is "b.bmp").
std::string worldColumn(std::string_view given);

// The number of runs, or nothing when it passes MaxRuns.
std::optional<uint64_t> runCount(const SweepPlan& plan);

// Checks an event's name as the batch runner does: letters, digits and _, no column of the
// summary, not given twice. Returns the message.
std::optional<std::string> checkEventName(std::string_view name,
                                          const std::vector<NamedCondition>& earlier);

// What the runs share once read: every world's picture and the schedule of the controls,
// its pictures read. The message of the first picture that cannot be read (no full stop).
// The pictures are read by `read` (the files themselves when none is given).
struct SweepInputs {
    std::vector<std::shared_ptr<const TWorld>> pictures;
    std::shared_ptr<const run::Schedule> schedule;
};
std::optional<std::string> readInputs(const SweepPlan& plan, SweepInputs& inputs,
                                      const run::PictureReader& read = nullptr);

// The header of the sweep's text: the summary's, or the series' (plan.seriesEvery != 0).
std::string sweepHeader(const SweepPlan& plan);

// Runs the sweep on plan.jobs threads and returns its text: the summary's header and one
// row a run, or the series' header and rows, in the order of the runs whatever the number
// of threads. `poll` is called on the calling thread about every 50 ms while the runs go
// on; when it returns false, the threads end with the run they are in and nothing is
// returned. Throws std::bad_alloc when memory runs out.
std::optional<std::string> runSweep(const SweepPlan& plan, const SweepInputs& inputs,
                                    const std::function<bool()>& poll);

// The rows of the runs numbered first..last-1 alone (last at most the number of runs), as
// runSweep gives them: the part of a sweep that one task of a cluster runs.
std::optional<std::string> runSweepRows(const SweepPlan& plan, const SweepInputs& inputs,
                                        uint64_t first, uint64_t last,
                                        const std::function<bool()>& poll);

}  // namespace sotrilka::python
