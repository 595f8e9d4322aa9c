// The batch runner's command line: one table of options drives parsing and --help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/settings.h"

namespace sotrilka::batch {

struct SettingValue {
    const TSetting* setting = nullptr;
    int value = 0;
};

// One swept setting: FROM, FROM + STEP, ... up to TO inclusive.
struct SweepRange {
    const TSetting* setting = nullptr;
    int from = 0;
    int to = 0;
    int step = 1;

    int count() const { return (to - from) / step + 1; }
    int value(int i) const { return from + i * step; }
};

// What --at does after a tick, as the window would between two timer events.
enum class ActionKind : uint8_t {
    Setting,  // a scroll bar's change handler (no reset)
    Reset,    // the "Reset" command
    Ok,       // the settings panel's OK: hide the panel, reset
    Start,    // "Spusť"
    Stop,     // "Zastav"
    Load,     // a confirmed picture dialog: load, then reset
};

struct TimedAction {
    uint64_t tick = 0;  // after this tick; 0: before the first
    ActionKind kind = ActionKind::Reset;
    SettingValue setting;  // for Setting
    std::string file;      // for Load
    std::string text;      // T:ACTION as given
};

enum class ProgressMode : uint8_t {
    Auto,  // shown when stderr is a terminal
    On,
    Off,
};

struct BatchOptions {
    std::string world;
    bool lite = false;
    uint64_t ticks = 1000;
    std::vector<SettingValue> settings;  // in the order given
    std::vector<TimedAction> actions;    // in the order given
    bool stopped = false;
    uint32_t seed = 0;  // the random state before start-up; 0 is the programs' own
    std::string state;
    std::string trace;
    std::string out;

    std::string stats;   // one CSV row per tick
    std::string plot;    // a chart of the statistics, PNG
    std::string frames;  // a folder for numbered PNG frames
    uint64_t every = 1;  // a frame every `every` ticks
    ProgressMode progress = ProgressMode::Auto;

    std::vector<SweepRange> sweeps;  // in the order given; the first varies slowest
    uint32_t seeds = 1;              // replicates per combination: seed, seed + 1, ...
    unsigned jobs = 0;               // runs at once; 0 for one per core
    std::string summary;             // one CSV row per run
    uint32_t shardIndex = 0;         // this shard runs combinations I, I + N, I + 2N, ...
    uint32_t shardCount = 1;
    bool resume = false;  // keep the rows already in --summary, run the others

    std::vector<std::string> join;  // summaries of parts to join into --summary

    bool help = false;
    bool version = false;

    std::vector<std::string> commandLine;  // the arguments as given, for the sidecar

    // A sweep: more than one run, each with a summary row and no other output.
    bool isSweep() const { return !sweeps.empty() || seeds > 1 || shardCount > 1 || resume; }
};

struct ParseResult {
    BatchOptions options;
    std::optional<std::string> error;  // one line, without the program name
};

// `args` excludes the program name.
ParseResult parseOptions(const std::vector<std::string_view>& args);

// The text --help prints.
std::string usageText();

// The line --version prints.
std::string versionText();

}  // namespace sotrilka::batch
