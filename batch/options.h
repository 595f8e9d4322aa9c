// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner's command line: one table of options drives parsing and --help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/aggregate.h"
#include "run/areas.h"
#include "run/condition.h"
#include "run/control.h"
#include "run/sweep.h"
#include "world/settings.h"

namespace sotrilka::batch {

struct SettingValue {
    const TSetting* setting = nullptr;
    int value = 0;
};

// One swept setting and its values in the order given: FROM, FROM + STEP, ... up to TO
// inclusive, or a list.
struct SweepRange {
    const TSetting* setting = nullptr;
    std::vector<int> values;
    std::string text;  // NAME=... as given

    int count() const { return static_cast<int>(values.size()); }
    int value(int i) const { return values[static_cast<size_t>(i)]; }
};

// --at T:ACTION: a control of the run, and its text as given.
struct TimedAction {
    run::Control control;
    std::string text;
};

// --event NAME=CONDITION: the first tick at which CONDITION holds, as the summary's
// column NAME.
using run::NamedCondition;

enum class ProgressMode : uint8_t {
    Auto,  // shown when stderr is a terminal
    On,
    Off,
};

// The most --y columns one sweep plot draws.
inline constexpr size_t MaxSweepPlotPanels = 6;

struct BatchOptions {
    std::string world;                // the first --world, the world of a single run
    std::vector<std::string> worlds;  // every --world in the order given, to be opened
    // Each world as the summary and the sidecars name it: as given (relative to the
    // experiment file for one of its lines), lexically normalised ("a/../b.bmp" is "b.bmp").
    std::vector<std::string> worldNames;
    bool lite = false;
    uint64_t ticks = 1000;
    std::vector<SettingValue> settings;  // in the order given
    std::vector<TimedAction> actions;    // in the order given
    bool stopped = false;
    uint32_t seed = 0;  // the random state before start-up; 0 is the programs' own
    std::string state;
    std::string trace;
    std::string out;

    std::vector<run::Condition> until;   // the first that holds ends a run
    std::vector<NamedCondition> events;  // in the order given
    std::string series;                  // every run's counts rows in one CSV
    run::AreaSpec areas;                 // --region and --patches

    std::string stats;        // one CSV row per tick
    uint64_t statsEvery = 1;  // --stats and --stats-dir rows every K-th tick
    std::string plot;         // a chart of the statistics, PNG
    std::string frames;       // a folder for numbered PNG frames
    uint64_t every = 1;       // a frame every `every` ticks, of --frames and --video
    std::string video;        // the frames as one video or animated picture
    int fps = 25;             // its frames a second
    bool markers = false;     // the lesson view's markers over its frames
    ProgressMode progress = ProgressMode::Auto;

    std::vector<SweepRange> sweeps;  // in the order given; the first varies slowest
    uint32_t seeds = 1;              // replicates per combination (see replicateSeed)
    unsigned jobs = 0;               // runs at once; 0 for one per core
    std::string summary;             // one CSV row per run
    uint32_t shardIndex = 0;         // this shard runs the runs I, I + N, I + 2N, ...
    uint32_t shardCount = 1;
    std::string statsDir;   // one statistics file per run of a sweep
    std::string aggregate;  // one CSV row per combination
    std::string sweepPlot;  // a chart of one column against the first sweep
    std::vector<std::string> y = {"food_delivered"};  // the columns it draws, a panel each
    bool yGiven = false;

    std::string from;         // a checkpoint to go on from, in place of --world
    bool fromFolder = false;  // --from DIR/: a sweep over the folder's checkpoints
    // --from as the summary names it, when not as given: as an experiment file has it.
    std::string fromName;
    uint64_t fromTick = 0;  // not an option: the checkpoint's tick, once it is read
    // Not an option: the checkpoints of --from DIR/, once the folder is read, each in the
    // place of a world in the grid.
    run::SweepCheckpoints checkpoints;
    std::string experiment;      // the --experiment file as given, empty without one
    std::string experimentText;  // its contents
    bool resume = false;         // keep the rows already in --summary, run the others

    std::vector<std::string> join;  // summaries of parts to join into --summary

    bool help = false;
    bool version = false;
    bool check = false;  // check the options, run nothing

    std::vector<std::string> commandLine;  // the arguments as given, for the sidecar

    // A sweep: more than one run, each with a summary row and only the sweep's outputs.
    bool isSweep() const {
        return !sweeps.empty() || seeds > 1 || shardCount > 1 || worlds.size() > 1 || resume ||
               fromFolder;
    }
};

struct ParseResult {
    BatchOptions options;
    std::optional<std::string> error;  // one line, without the program name, printable
};

// `args` excludes the program name. An --experiment file's options take its place among
// them.
ParseResult parseOptions(const std::vector<std::string_view>& args);

// `text` for a terminal: control characters (escape sequences among them), bytes that
// are no UTF-8 and backslashes as \xNN and \\.
std::string printableText(std::string_view text);

// The summary columns an --aggregate averages and a --sweep-plot may draw.
using run::measuredColumns;

// The text --help prints.
std::string usageText();

// The line --version prints.
std::string versionText();

}  // namespace sotrilka::batch
