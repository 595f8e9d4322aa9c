// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <tuple>
#include <utility>

#include "batch/plot.h"
#include "batch/video_markers.h"
#include "observe/statistics.h"
#include "run/aggregate.h"
#include "run/summary.h"
#include "sotrilka/version.h"
#include "video/video_file.h"

namespace sotrilka::batch {

namespace {

// Handlers return an error message, or nothing when the option was taken.
using Handler = std::optional<std::string> (*)(BatchOptions&, std::string_view value);

// One row of the Options table below. The argument text does more than fill the help: empty means
// the parser consumes no value, and isPathArgument compares it with FILE, DIR and PART... to
// decide whether a value from an experiment file is joined to that file's folder. Rewording it can
// therefore change how paths are resolved.
struct OptionSpec {
    std::string_view name;
    std::string_view argument;  // empty for a flag
    std::string_view help;
    // Null for --experiment, whose file parseArguments expands before any handler runs.
    Handler handle;
    // overrideExperiment reads this as well: a command line option that is not repeatable drops
    // the same option of the experiment file instead of being counted as a second one.
    bool repeatable = false;  // otherwise given at most once
    // parseArguments calls the handler once for each such argument. The first is handed over
    // whatever it looks like, the later ones only while they do not start with "--".
    bool many = false;        // takes every argument up to the next option
};

// Stores a name but does not notice a second one: parseArguments refuses repeats through its given
// flags before the handler is called. An empty name is refused because an empty string is how the
// later checks recognise an option that was not given.
std::optional<std::string> setOnce(std::string& target, std::string_view name,
                                   std::string_view value) {
    if (value.empty()) return std::string(name) + " needs a file name";
    target = value;
    return std::nullopt;
}

using observe::parseWhole;

std::optional<std::string> settingValue(const TSetting& setting, std::string_view text,
                                        int& value) {
    return run::parseSettingValue(setting, text, value);
}

std::optional<std::string> findSetting(std::string_view name, const TSetting*& setting) {
    return run::findSetting(name, setting);
}

// Splits at the first '=', so the rest goes to the value parser as it stands. Values are appended
// in the order given, and a setting named twice keeps both entries. Whether the setting is also
// swept can be told only later, in checkCombination.
std::optional<std::string> handleSet(BatchOptions& o, std::string_view value) {
    const size_t eq = value.find('=');
    if (eq == std::string_view::npos) {
        return "--set needs NAME=VALUE, got '" + std::string(value) + "'";
    }
    const TSetting* setting = nullptr;
    if (auto error = findSetting(value.substr(0, eq), setting)) return error;
    int v = 0;
    if (auto error = settingValue(*setting, value.substr(eq + 1), v)) return error;
    o.settings.push_back({setting, v});
    return std::nullopt;
}

// Takes both forms of an axis, the range and the list, and leaves telling them apart to
// run::parseAxisValues, which receives the ready-made message about the expected shape. The range
// is appended after every test has passed, so o.sweeps holds complete axes, and it keeps the
// original text beside the parsed values.
std::optional<std::string> handleSweep(BatchOptions& o, std::string_view value) {
    const std::string shape =
        "--sweep needs NAME=FROM:TO:STEP or NAME=V1,V2,..., got '" + std::string(value) + "'";
    const size_t eq = value.find('=');
    if (eq == std::string_view::npos) return shape;
    const TSetting* setting = nullptr;
    if (auto error = findSetting(value.substr(0, eq), setting)) return error;
    for (const SweepRange& s : o.sweeps) {
        // Settings are compared by the address findSetting gives, not by name. Two axes over one
        // setting would make the value of a run ambiguous, so the second is refused.
        if (s.setting == setting) return "setting " + std::string(setting->Name) + " swept twice";
    }
    SweepRange range{setting, {}, std::string(value)};
    if (auto error =
            run::parseAxisValues(*setting, value.substr(eq + 1), "--sweep", shape, range.values)) {
        return error;
    }
    o.sweeps.push_back(std::move(range));
    return std::nullopt;
}

// Keeps three fields in step: worlds and worldNames have one entry each per --world, at the same
// index, and world stays the first one given. parseArguments relies on the push here when it
// replaces worldNames.back() for a world named in an experiment file.
std::optional<std::string> handleWorld(BatchOptions& o, std::string_view value) {
    if (value.empty()) return std::string("--world needs a file name");
    o.worlds.emplace_back(value);
    o.worldNames.push_back(run::worldColumn(value));
    o.world = o.worlds.front();
    return std::nullopt;
}

// A whole number of at least `least`.
template <typename T>
std::optional<std::string> countOption(T& target, std::string_view name, std::string_view what,
                                       T least, std::string_view value) {
    // The parse comes first, so the comparison sees a value that was really read. "--seeds 0"
    // parses and then fails 0 < 1. For --seed the least is 0 and the type unsigned, so the
    // comparison refuses nothing there, and the upper end is left to parseWhole and the type T.
    if (!parseWhole(value, target) || target < least) {
        return std::string(name) + " needs " + std::string(what) + ", got '" + std::string(value) +
               "'";
    }
    return std::nullopt;
}

// Reads I/N at the first slash: 2/8 gives index 2 and count 8, while 8/8 fails because the index
// must stay below the count. 0/1 is accepted and means the whole sweep, which is why later checks
// ask for a count above 1 before treating the command as a part.
std::optional<std::string> handleShard(BatchOptions& o, std::string_view value) {
    const size_t slash = value.find('/');
    if (slash == std::string_view::npos || !parseWhole(value.substr(0, slash), o.shardIndex) ||
        !parseWhole(value.substr(slash + 1), o.shardCount) || o.shardCount < 1 ||
        o.shardIndex >= o.shardCount) {
        return "--shard needs I/N with 0 <= I < N, got '" + std::string(value) + "'";
    }
    return std::nullopt;
}

// Checks no more than what the action says by itself. Whether its tick lies within the run, or its
// file suits a sweep, depends on options that may come later on the line, so checkCombination asks
// that once all are read. The original text is kept because checkOutputNames quotes it in its
// messages.
std::optional<std::string> handleAt(BatchOptions& o, std::string_view value) {
    TimedAction action;
    if (auto error = run::parseControl(value, action.control)) return "--at " + *error;
    action.text = value;
    o.actions.push_back(std::move(action));
    return std::nullopt;
}

std::optional<std::string> handleUntil(BatchOptions& o, std::string_view value) {
    run::Condition c;
    if (auto error = run::parseCondition(value, c)) return "--until: " + *error;
    o.until.push_back(std::move(c));
    return std::nullopt;
}

// The first '=' ends the name, and later ones belong to the condition: half=food_delivered>=25
// gives the name half and the condition food_delivered>=25. If the name is forgotten,
// food_delivered>=25 splits into "food_delivered>" and "25", and the '>' makes the name test
// refuse it.
std::optional<std::string> handleEvent(BatchOptions& o, std::string_view value) {
    const size_t eq = value.find('=');
    // Without a '=' eq is npos, and the minimum turns that into the whole length, so name is well
    // defined before the next line tests for the missing sign.
    const std::string_view name = value.substr(0, std::min(eq, value.size()));
    if (eq == std::string_view::npos || !run::isEventName(name)) {
        return "--event needs NAME=CONDITION, NAME of letters, digits and _, got '" +
               std::string(value) + "'";
    }
    // Tested against the events read so far, before this one joins them, so the later of two
    // clashing names is the one reported.
    if (auto clash = run::eventNameClash(name, o.events)) return "--event " + *clash;
    NamedCondition e;
    e.name = name;
    if (auto error = run::parseCondition(value.substr(eq + 1), e.condition)) {
        return "--event " + std::string(name) + ": " + *error;
    }
    o.events.push_back(std::move(e));
    return std::nullopt;
}

// The most frames a second of --fps.
constexpr int MaxFps = 240;

// The member is a template argument, so each flag gets a plain function of its own that fits the
// Handler pointer. The value is ignored: a flag's argument text is empty and the parser passes an
// empty view.
template <bool BatchOptions::*Flag>
std::optional<std::string> setFlag(BatchOptions& o, std::string_view) {
    o.*Flag = true;
    return std::nullopt;
}

// Auto stands for neither option given, so either may set it, and the other one then finds a mode
// different from its own. This also catches --progress in an experiment file with --quiet on the
// command line, since overrideExperiment drops an option only for one of the same name.
template <ProgressMode Mode>
std::optional<std::string> setProgress(BatchOptions& o, std::string_view) {
    if (o.progress != ProgressMode::Auto && o.progress != Mode) {
        return "--progress and --quiet exclude each other";
    }
    o.progress = Mode;
    return std::nullopt;
}

// The one list of options, searched by findOption, printed by usageText in this order, and indexed
// by the given flags of parseArguments, which use a row's position as their slot. Several names
// are also compared as text in the parsing code (--experiment, --join, --at, --from, --world, --y,
// --set, --sweep), and wasGiven expects the names it asks for to be here, so a renamed row needs
// those places changed too.
constexpr OptionSpec Options[] = {
    {"--world", "FILE",
     "the environment picture (BMP or PNG); required (repeatable: a sweep over the worlds)",
     handleWorld, true},
    {"--from", "FILE",
     "go on from a checkpoint (--at T:save=FILE) in place of --world: --ticks N more ticks, "
     "numbered on from the saved tick, with the controls still to come; --set NAME=VALUE "
     "changes a setting at that tick. A folder (DIR/, as --at T:save=DIR/ fills it) is a sweep "
     "over its checkpoints in name order, each in the place of a world, with --sweep and --set "
     "applied at its tick; no --seeds: the checkpoints are the replicates",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.from, "--from", v); }},
    {"--lite", "", "run the ants-only tick", setFlag<&BatchOptions::lite>},
    {"--ticks", "N", "number of ticks to run (default 1000)",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         // There is no lower limit, so --ticks 0 is taken: a run that stops at its start state.
         if (!parseWhole(v, o.ticks)) {
             return "--ticks needs a whole number of ticks, got '" + std::string(v) + "'";
         }
         return std::nullopt;
     }},
    {"--set", "NAME=VALUE", "change a setting as its scroll bar does (repeatable); then one reset",
     handleSet, true},
    {"--at", "T:ACTION",
     "after tick T (0: before the first) do ACTION as the window would, one of the controls "
     "below (repeatable, in the order given)",
     handleAt, true},
    {"--until", "CONDITION",
     "end a run once CONDITION holds, at the start or after a tick: comparisons COLUMN OP "
     "NUMBER or COLUMN OP P%COLUMN_start, OP one of < <= == >= >, joined by 'and' and 'or' "
     "('and' binds tighter; parentheses group), e.g. 'food_delivered>=25 and "
     "lost<50%lost_start' (repeatable: the first that holds; --ticks stays the ceiling)",
     handleUntil, true},
    {"--event", "NAME=CONDITION",
     "a summary column NAME: the first tick at which CONDITION holds, empty when it never "
     "did (repeatable)",
     handleEvent, true},
    {"--region", "NAME=X,Y,W,H",
     "measure the rectangle at X,Y of W x H pixels as NAME: columns food@NAME and ants@NAME in "
     "--stats and the summary, also in conditions (repeatable)",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         observe::Region r;
         // The region is parsed into a local first and joins the list after the name test, so a
         // refused one leaves the list as it was. Names must differ because they become column
         // names: two regions called nest would both ask for food@nest.
         if (auto error = observe::parseRegion(v, r)) return "--region: " + *error;
         for (const observe::Region& other : o.areas.regions)
             if (other.Name == r.Name) return "--region " + r.Name + " is given twice";
         o.areas.regions.push_back(std::move(r));
         return std::nullopt;
     },
     true},
    {"--patches", "",
     "measure each food patch (food joined through its 8 neighbours when the first tick "
     "begins, numbered in scan order): columns food@patchK, ants@patchK, patches_touched and "
     "patches_empty, and in the summary touched@patchK and emptied@patchK, their first ticks",
     [](BatchOptions& o, std::string_view) -> std::optional<std::string> {
         o.areas.patches = true;
         return std::nullopt;
     }},
    {"--series", "FILE",
     "every run's counts rows in one CSV (- for standard output), every --stats-every ticks, "
     "with the run's number and values before them",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.series, "--series", v); }},
    {"--stopped", "", "do not start the simulation: ticks run with Running false",
     setFlag<&BatchOptions::stopped>},
    {"--seed", "S", "start the random source at S (0..4294967295, default 0 as the window)",
     [](BatchOptions& o, std::string_view v) {
         // Zero is a valid seed and also the default, so the stored value cannot show whether
         // --seed was given; the --from check in checkCombination lives with that.
         return countOption<uint32_t>(o.seed, "--seed", "a whole number 0..4294967295", 0, v);
     }},
    {"--state", "FILE", "write the final parameters and agent records as text",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.state, "--state", v); }},
    {"--trace", "FILE", "write one line of hashes after every tick",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.trace, "--trace", v); }},
    {"--out", "FILE", "write the final raster as FILE.bmp (24-bit) or FILE.png",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.out, "--out", v); }},
    {"--stats", "FILE", "write one CSV row of counts after every tick",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.stats, "--stats", v); }},
    {"--stats-every", "K",
     "with --stats, --stats-dir or --series: a row every K-th tick only (default 1)",
     [](BatchOptions& o, std::string_view v) {
         return countOption<uint64_t>(o.statsEvery, "--stats-every", "a whole number of ticks >= 1",
                                      1, v);
     }},
    {"--plot", "FILE", "draw the counts over the run as a PNG chart",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.plot, "--plot", v); }},
    {"--frames", "DIR", "write the world as numbered PNG frames into DIR (made if missing)",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.frames, "--frames", v); }},
    {"--every", "K", "with --frames or --video: a frame at the start and every K ticks (default 1)",
     [](BatchOptions& o, std::string_view v) {
         return countOption<uint64_t>(o.every, "--every", "a whole number of ticks >= 1", 1, v);
     }},
    {"--video", "FILE",
     "write the frames of --frames (the same ticks and pixels) as one file, its kind by its "
     "suffix: .webm (VP9), .mp4 (H.264), .png or .apng (animated PNG, exact colours), .gif "
     "(256 colours); WebM and MP4 drop an odd world's last column or row",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.video, "--video", v); }},
    {"--fps", "N", "with --video: N frames a second (1..240, default 25)",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         // Both ends are tested after the parse: 1 and 240 pass, 0 and 241 do not.
         if (!parseWhole(v, o.fps) || o.fps < 1 || o.fps > MaxFps) {
             return "--fps needs a whole number of frames a second 1.." + std::to_string(MaxFps) +
                    ", got '" + std::string(v) + "'";
         }
         return std::nullopt;
     }},
    {"--markers", "",
     "with --video: the lab's lesson view over the world, the agents as markers and the "
     "trails and tracks in strong colours (a build with Qt)",
     setFlag<&BatchOptions::markers>},
    {"--progress", "", "show the progress line on stderr even when it is not a terminal",
     setProgress<ProgressMode::On>},
    {"--quiet", "", "never show the progress line", setProgress<ProgressMode::Off>},
    {"--sweep", "NAME=FROM:TO:STEP",
     "one run for each value FROM, FROM+STEP, ... <= TO; NAME=V1,V2,... for each value listed "
     "(repeatable: a grid)",
     handleSweep, true},
    {"--seeds", "N",
     "N replicates of every combination, seeds far apart from S on (not with --from DIR/, "
     "whose checkpoints are the replicates)",
     [](BatchOptions& o, std::string_view v) {
         return countOption<uint32_t>(o.seeds, "--seeds", "a whole number >= 1", 1, v);
     }},
    {"--jobs", "N", "runs of a sweep at once (default: one per core)",
     [](BatchOptions& o, std::string_view v) {
         return countOption<unsigned>(o.jobs, "--jobs", "a whole number >= 1", 1, v);
     }},
    {"--shard", "I/N", "run only the runs I, I+N, I+2N, ... (numbered from 0 as the run column)",
     handleShard},
    {"--summary", "FILE", "write one CSV row per run (default for a sweep: standard output)",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.summary, "--summary", v); }},
    {"--stats-dir", "DIR", "a sweep's statistics: DIR/run_000000.csv, ... (made if missing)",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.statsDir, "--stats-dir", v); }},
    {"--aggregate", "FILE",
     "write one CSV row per combination: seeds, mean, deviation, 95% interval",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.aggregate, "--aggregate", v); }},
    {"--sweep-plot", "FILE", "draw a column against the first swept setting as a PNG chart",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.sweepPlot, "--sweep-plot", v); }},
    {"--y", "COLUMN",
     "a column --sweep-plot draws (default food_delivered; repeatable: a panel each, one above "
     "the other)",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         // The permitted names are asked from the run code rather than listed here, so the option
         // follows the columns the summary really has. The match is exact, including case.
         const std::vector<std::string> columns = run::measuredColumns();
         if (std::find(columns.begin(), columns.end(), v) == columns.end()) {
             return "--y needs a count or total of the summary, got '" + std::string(v) + "'";
         }
         // The first --y takes the place of the default.
         if (!o.yGiven) o.y.clear();
         o.yGiven = true;
         // The duplicate test comes after the default was cleared, so --y food_delivered can be
         // asked for by name although it is the default. Testing first would call it a repeat.
         if (std::find(o.y.begin(), o.y.end(), v) != o.y.end()) {
             return "--y " + std::string(v) + " is given twice";
         }
         // Tested before the append, so the list can reach MaxSweepPlotPanels entries but not pass
         // it.
         if (o.y.size() == MaxSweepPlotPanels) {
             return "--y draws at most " + std::to_string(MaxSweepPlotPanels) + " columns";
         }
         o.y.emplace_back(v);
         return std::nullopt;
     },
     true},
    {"--experiment", "FILE",
     "read options from FILE, one a line, # comments; paths relative to FILE; an option on "
     "the command line takes the place of the file's (--set and --sweep per setting; --at, "
     "--until and --event are added)",
     nullptr},
    {"--check", "",
     "check the options (an experiment file's too) and that every input can be read, and run "
     "nothing: exit 0, 2 (the options) or 1 (an input)",
     setFlag<&BatchOptions::check>},
    {"--resume", "", "with --summary: keep the complete rows already in it, run only the others",
     setFlag<&BatchOptions::resume>},
    {"--join", "PART...", "join the summaries of a sweep's parts into --summary, checked",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         // Called once per part. The first part comes here unfiltered, so "--join --summary
         // all.csv" arrives with "--summary" as its value and is refused below; for the later
         // parts parseArguments stops by itself at an argument starting with "--".
         if (v.empty()) return "--join needs file names";
         // An option where the first part should be (a part named with a leading dash is
         // given as ./-NAME).
         if (v.starts_with("--")) {
             return "--join needs the parts' file names before " + std::string(v);
         }
         o.join.emplace_back(v);
         return std::nullopt;
     },
     true, true},
    {"--help", "", "print this text", setFlag<&BatchOptions::help>},
    {"--version", "", "print the version", setFlag<&BatchOptions::version>},
};

// Matches the whole name, with no abbreviations and no NAME=VALUE form, and returns null for
// anything else. The result points into Options, so callers may subtract Options from it to get
// the row number.
const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : Options) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

// The largest number of runs one command may ask for.
constexpr uint64_t MaxRuns = run::MaxSweepRuns;

// Only the text is lowered, so the ending must be passed in lower case: "MAP.PNG" ends with
// ".png", but no text would ever match ".PNG". The length test must come first, or the subtraction
// below it would wrap around.
bool endsWithAnyCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    text.remove_prefix(text.size() - end.size());
    for (size_t i = 0; i < end.size(); ++i) {
        // The cast is needed because std::tolower is undefined for negative values other than EOF,
        // which a plain char holds for bytes above 0x7f where char is signed.
        if (std::tolower(static_cast<unsigned char>(text[i])) != end[i]) return false;
    }
    return true;
}

// A device or FIFO to write into, which needs no picture extension.
bool isSpecialFile(const std::string& name) {
    // stat follows links, so a link to a device counts as one. A name that does not exist yet
    // gives false and is treated like an ordinary file to be made.
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Whether two names would write the same file: the same file where both exist (through
// links too), otherwise the same path once made absolute and tidied. Writing twice into
// one character device, such as /dev/null, harms nothing.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // Device and inode decide only when both names exist. If either is missing, the paths are
    // compared instead, which is the usual case for outputs not written yet.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode);
    }
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and tidies the rest, so
    // new/../a.csv and a.csv compare equal before either is written. If the file system gives an
    // error, the names are compared as text.
    const std::filesystem::path pa =
        std::filesystem::weakly_canonical(std::filesystem::absolute(a), error);
    if (error) return a == b;
    const std::filesystem::path pb =
        std::filesystem::weakly_canonical(std::filesystem::absolute(b), error);
    if (error) return a == b;
    return pa == pb;
}

// The sidecar's name beside an output: FILE.json.
std::string sidecarOf(const std::string& output) {
    return output + ".json";
}

// Whether `name` is a file a sweep writes into --stats-dir `folder`: run_NNNNNN.csv and
// its sidecar.
bool isRunFile(const std::string& name, const std::string& folder) {
    const std::filesystem::path path(name);
    std::string file = path.filename().string();
    // Removes the five characters of ".json", so run_000012.csv.json is judged as run_000012.csv
    // and the sidecar needs no test of its own.
    if (file.ends_with(".json")) file.resize(file.size() - 5);
    if (!file.starts_with("run_") || !file.ends_with(".csv")) return false;
    // Cuts away "run_" (4) and ".csv" (4): run_000012.csv has 14 characters, which leaves 6
    // digits. The two affixes cannot overlap, so the length is at least 8 here and the subtraction
    // cannot go below zero.
    const std::string_view digits = std::string_view(file).substr(4, file.size() - 8);
    // Six digits are the least, since the run number is padded to that width; longer numbers count
    // too.
    if (digits.size() < 6 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    // A bare file name has an empty parent path, which stat would not find, so the current folder
    // is written out as ".".
    const std::string parent = path.parent_path().empty() ? "." : path.parent_path().string();
    std::string dir = folder;  // "sd/" is the folder sd
    // Stops at one character, so the root folder "/" is not reduced to an empty name.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return sameFile(parent, dir);
}

// No output may overwrite another output or a world, and no world is given twice. The
// sidecars written beside outputs, and the files of --stats-dir, count as outputs.
std::optional<std::string> checkOutputNames(const BatchOptions& o) {
    // Pairs each field with its option so that one loop can treat them alike. --experiment stands
    // among the outputs although it is read: as an entry of the list it takes part in the pairwise
    // test below, and an output that would overwrite the experiment file is refused there.
    const std::pair<const std::string*, std::string_view> given[] = {
        {&o.state, "--state"},
        {&o.trace, "--trace"},
        {&o.out, "--out"},
        {&o.stats, "--stats"},
        {&o.plot, "--plot"},
        {&o.frames, "--frames"},
        {&o.video, "--video"},
        {&o.summary, "--summary"},
        {&o.series, "--series"},
        {&o.statsDir, "--stats-dir"},
        {&o.aggregate, "--aggregate"},
        {&o.sweepPlot, "--sweep-plot"},
        {&o.experiment, "--experiment"},
    };
    std::vector<std::pair<std::string, std::string>> outputs;  // name, what writes it
    for (const auto& [name, option] : given) {
        if (name->empty()) continue;
        outputs.emplace_back(*name, std::string(option));
        // A device or a FIFO keeps no sidecar beside it.
        if (*name == "-") continue;  // standard output
        // These four are the CSV outputs with a sidecar. Listing the sidecar as an output of its
        // own lets the later loops find a clash with it without a special case. The sidecars in
        // --stats-dir are covered by isRunFile instead.
        if ((option == "--stats" || option == "--summary" || option == "--aggregate" ||
             option == "--series") &&
            !isSpecialFile(*name)) {
            outputs.emplace_back(sidecarOf(*name), "the sidecar of " + std::string(option));
        }
    }
    // A checkpoint saved during the run is written like any other output, so its file joins the
    // list under the text of its --at.
    for (const TimedAction& action : o.actions) {
        if (action.control.kind == run::ControlKind::Save) {
            outputs.emplace_back(action.control.file, "--at " + action.text);
        }
    }
    // Every file a run reads, each named by what reads it.
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const std::string& world : o.worlds)
        inputs.emplace_back(world, "the world");
    for (const TimedAction& action : o.actions) {
        if (action.control.kind == run::ControlKind::Load) {
            inputs.emplace_back(action.control.file, "a picture to load");
        }
    }
    if (!o.from.empty()) {
        inputs.emplace_back(o.from, o.fromFolder ? "the folder of the checkpoints to go on from"
                                                 : "the checkpoint to go on from");
    }
    for (size_t w = 0; w < o.worlds.size(); ++w) {
        for (size_t v = w + 1; v < o.worlds.size(); ++v) {
            // Tested over pairs with v after w, so a world is not compared with itself. As
            // sameFile follows links, one picture reached by two different names is found too.
            if (sameFile(o.worlds[w], o.worlds[v])) {
                return "--world " + o.worlds[v] + " is the same world as " + o.worlds[w];
            }
        }
    }
    // The names of the run files are not in the outputs list, which holds only their folder. They
    // are recognised by pattern instead: here against what is read, and further down against what
    // else is written.
    if (!o.statsDir.empty()) {
        for (const auto& [input, what] : inputs) {
            if (isRunFile(input, o.statsDir)) {
                return "--stats-dir " + o.statsDir + " would overwrite " + what + " " + input;
            }
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto& [name, option] = outputs[i];
        for (const auto& [input, what] : inputs) {
            if (sameFile(name, input)) return option + " " + name + " would overwrite " + what;
        }
        // The folder holds only checkpoints, so that the same command goes on from it again.
        const std::string folder = std::filesystem::path(name).parent_path().string();
        // The output's parent folder is compared, with "." for a bare name. This needs
        // o.fromFolder, which parseArguments sets before the checks start.
        if (o.fromFolder && sameFile(folder.empty() ? "." : folder, o.from)) {
            return option + " " + name +
                   " would write into the folder of the checkpoints to go on from, which holds "
                   "only checkpoints";
        }
        // The --stats-dir entry is the folder itself and is left out of this test. Any other
        // output named like run_000003.csv inside that folder would collide with a run's own file.
        if (!o.statsDir.empty() && option != "--stats-dir" && isRunFile(name, o.statsDir)) {
            return option + " " + name + " would overwrite a run's statistics in --stats-dir";
        }
        // Starting at i + 1 meets each pair once. With "--stats a.csv --state a.csv.json" the list
        // holds a.csv.json twice, for --state and for the sidecar of --stats, and the two are
        // reported as naming the same file.
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            const auto& [other, otherOption] = outputs[j];
            if (sameFile(name, other)) {
                return option + " and " + otherOption + " name the same file " + name;
            }
        }
    }
    return std::nullopt;
}

// Whether these options were written at all, which their values cannot show: "--every 1" stores
// the same number as the default. parseArguments fills the members by position, and as all are
// bool a changed order would still compile, so both places must change together.
struct Given {
    bool every = false;
    bool fps = false;
    bool statsEvery = false;
    bool y = false;
};

// What only the whole command line can tell.
std::optional<std::string> checkCombination(const BatchOptions& o, const Given& given) {
    // Runs after all handlers and stops at the first rule broken, so the order below decides which
    // message a command with several mistakes gets. The tests on the option values come first,
    // those that look up files in checkOutputNames follow, and what this build lacks comes last.
    if (!o.from.empty()) {
        if (!o.worlds.empty()) return "--from takes the place of --world: give one of them";
        if (o.isSweep() && !o.fromFolder) {
            return "--from FILE goes on with one run, not a sweep (--from DIR/ goes on from every "
                   "checkpoint in the folder DIR)";
        }
        if (o.fromFolder && o.seeds > 1) {
            return "--seeds with --from DIR/: the checkpoints are the replicates, each going on "
                   "with its own random state (save a sweep with --seeds, then go on from its "
                   "folder)";
        }
        // Each row is an option, whether it asks for a change, and the reason it cannot. The seed
        // is judged by its value, so --seed 0 with --from passes: it equals the default and asks
        // for nothing.
        for (const auto& [option, changes, why] :
             {std::tuple{"--lite", o.lite, "the program cannot change after the start"},
              std::tuple{"--stopped", o.stopped,
                         "it starts a run stopped; stop one going on with --at T:stop"},
              std::tuple{"--seed", o.seed != 0,
                         "a seed is the random state at the start; the checkpoint holds the "
                         "state it goes on with"}}) {
            if (changes) {
                return std::string(
                           "--from goes on with the checkpoint's own program and random "
                           "state: ") +
                       option + " cannot change them (" + why + ")";
            }
        }
    } else if (o.world.empty()) {
        return "--world FILE is required";
    }
    // A first pass for the saves alone, with the largest possible tick as the ceiling, so that no
    // tick is too late and the other rules of checkControl decide. It also covers --from, for
    // which the full check further down is skipped.
    for (const TimedAction& a : o.actions) {
        if (a.control.kind != run::ControlKind::Save) continue;
        if (auto error = run::checkControl(a.control, UINT64_MAX, o.isSweep())) {
            return "--at " + *error;
        }
    }
    // "-" is standard output for --series only; any other output named so is refused
    // rather than written as a file named "-" (./- names such a file).
    for (const auto& [name, option] :
         {std::pair{&o.state, "--state"}, std::pair{&o.trace, "--trace"},
          std::pair{&o.out, "--out"}, std::pair{&o.stats, "--stats"}, std::pair{&o.plot, "--plot"},
          std::pair{&o.frames, "--frames"}, std::pair{&o.video, "--video"},
          std::pair{&o.summary, "--summary"}, std::pair{&o.statsDir, "--stats-dir"},
          std::pair{&o.aggregate, "--aggregate"}, std::pair{&o.sweepPlot, "--sweep-plot"}}) {
        if (*name == "-") {
            return std::string(option) +
                   " - : only --series writes to standard output; name a file (./- for one "
                   "named -)";
        }
    }
    if (o.resume && o.summary.empty()) return "--resume needs --summary FILE";
    // Spells out what makes a single run: no swept setting, one seed, no split into parts, fewer
    // than two worlds and no folder of checkpoints. One of these being different is enough for
    // --resume. A --shard of 0/1 does not count, as its count is 1.
    if (o.resume && o.sweeps.empty() && o.seeds == 1 && o.shardCount == 1 && o.worlds.size() < 2 &&
        !o.fromFolder) {
        return "--resume continues a sweep; a single run has nothing to keep";
    }
    if (given.every && o.frames.empty() && o.video.empty()) {
        return "--every needs --frames or --video";
    }
    if (given.fps && o.video.empty()) return "--fps needs --video";
    if (o.markers && o.video.empty()) return "--markers needs --video";
    if (!o.video.empty() && !TVideoFile::Supported(o.video)) {
        return "--video writes a " + std::string(TVideoFile::Suffixes()) + " file, got '" +
               o.video + "'";
    }
    // Asked through given, because statsEvery always holds a number. The same holds for --every
    // and --fps above and --y below, whose values exist even when the option was not used.
    if (given.statsEvery && o.stats.empty() && o.statsDir.empty() && o.series.empty()) {
        return "--stats-every needs --stats, --stats-dir or --series";
    }
    if (o.resume && !o.series.empty()) {
        return "--series cannot be resumed: the runs kept from the summary have no series rows";
    }
    if (o.series == "-" && o.isSweep() && o.summary.empty()) {
        return "--series - and the summary would both go to standard output: give --summary FILE";
    }
    if (given.y && o.sweepPlot.empty()) return "--y needs --sweep-plot";

    for (const TimedAction& action : o.actions) {
        // Going on from a checkpoint, the ticks are counted from its own.
        if (o.from.empty()) {
            // Here the real number of ticks is the ceiling, which is known only now because
            // --ticks may follow --at on the line. With --from the saved tick is not known at this
            // point, so the comparison would be meaningless.
            if (auto error = run::checkControl(action.control, o.ticks, o.isSweep())) {
                return "--at " + *error;
            }
        }
    }
    // The endings are passed in lower case as endsWithAnyCase needs, so final.PNG is accepted. A
    // device such as /dev/null has no ending to go by and is let through.
    if (!o.out.empty() && !endsWithAnyCase(o.out, ".bmp") && !endsWithAnyCase(o.out, ".png") &&
        !isSpecialFile(o.out)) {
        return "--out writes a .bmp or a .png file, got '" + o.out + "'";
    }
    // An experiment's --sweep and a command line --set of the same setting have been settled by
    // overrideExperiment before this. What remains here is one setting both set and swept by the
    // same source, or written in two ways.
    for (const SweepRange& sweep : o.sweeps) {
        for (const SettingValue& set : o.settings) {
            if (set.setting == sweep.setting) {
                return "setting " + std::string(sweep.setting->Name) + " is both set and swept";
            }
        }
    }
    if (o.isSweep()) {
        // Outputs that hold a single run: every run of a sweep would write the same name. --series
        // is not among them because its rows carry the run's number.
        const std::pair<const std::string*, std::string_view> perRun[] = {
            {&o.state, "--state"}, {&o.trace, "--trace"}, {&o.out, "--out"},
            {&o.stats, "--stats"}, {&o.plot, "--plot"},   {&o.frames, "--frames"},
            {&o.video, "--video"},
        };
        for (const auto& [file, name] : perRun) {
            if (!file->empty()) {
                return std::string(name) +
                       " writes one run's output; a sweep writes --summary, --stats-dir, "
                       "--aggregate and --sweep-plot";
            }
        }
        // Seeds and worlds count as runs as much as swept values do.
        uint64_t runs = static_cast<uint64_t>(o.seeds) * o.worlds.size();
        for (const SweepRange& sweep : o.sweeps) {
            // Leaving as soon as the limit is passed keeps the product from growing on with each
            // further axis. Without it, enough axes could wrap the 64-bit number around to a small
            // one and the test below would let the sweep pass.
            if (runs > MaxRuns) break;
            runs *= static_cast<uint64_t>(sweep.count());
        }
        if (runs > MaxRuns) return "the sweep has more than " + std::to_string(MaxRuns) + " runs";
        // A count of 1 is the whole sweep, so these outputs are refused from two parts on. --join
        // accepts both options, which is how they can be made once the parts are put together.
        if (o.shardCount > 1) {
            for (const auto& [file, name] : {std::pair{&o.aggregate, "--aggregate"},
                                             std::pair{&o.sweepPlot, "--sweep-plot"}}) {
                if (!file->empty()) {
                    return std::string(name) +
                           " needs every run of the sweep; a shard has only some of them";
                }
            }
        }
        if (!o.sweepPlot.empty() && o.sweeps.empty()) {
            return "--sweep-plot draws against a swept setting; give --sweep";
        }
        if (!o.sweepPlot.empty() && o.sweeps.size() > 2) {
            return "--sweep-plot draws the first two swept settings; the sweep has " +
                   std::to_string(o.sweeps.size());
        }
    } else {
        for (const auto& [file, name] :
             {std::pair{&o.statsDir, "--stats-dir"}, std::pair{&o.aggregate, "--aggregate"},
              std::pair{&o.sweepPlot, "--sweep-plot"}}) {
            if (!file->empty()) {
                return std::string(name) + " is a sweep's output; a single run writes --stats";
            }
        }
    }
    // By now "-" has been refused for every named output except --series, so the comparison of
    // names works on real file names apart from that one.
    if (auto error = checkOutputNames(o)) return error;
    // Last: a command that is wrong anyway is told so in any build.
    for (const auto& [file, option] :
         {std::pair{&o.plot, "--plot"}, std::pair{&o.sweepPlot, "--sweep-plot"}}) {
        if (!file->empty()) {
            if (auto missing = chartsMissing(option)) return missing;
        }
    }
    if (o.markers) {
        if (auto missing = markersMissing()) return missing;
    }
    return std::nullopt;
}

// One option or value with where it came from, for messages.
struct Argument {
    // The option names and their values are separate elements of one flat list, whether they come
    // from the command line or from a file. A name is followed by its value when its OptionSpec
    // has an argument.
    std::string text;
    // Also the mark by which overrideExperiment tells the two sources apart: an empty origin means
    // the command line.
    std::string origin;     // "FILE line N: " for a line of an experiment file, else empty
    // Filled for the value of any option in the file and empty for names and for the command line.
    // parseArguments reads it for --from and --world, to report those names without the folder
    // that was put before them.
    std::string asWritten;  // a file name of an experiment file: as the file has it
};

// Compares with the argument text of the Options table, so an option with a new placeholder for a
// file must be added here, or its relative names would be taken from the current folder. T:ACTION
// is not listed: expandExperiment finds the file inside --at by itself.
bool isPathArgument(std::string_view argument) {
    return argument == "FILE" || argument == "DIR" || argument == "PART...";
}

// The options of an experiment file in place of the --experiment option: each line is an
// option and its value, split at the first run of blanks; blank lines and lines starting
// with '#' are skipped; a relative file name is taken relative to the file's folder.
std::optional<std::string> expandExperiment(const std::string& file, BatchOptions& o,
                                            std::vector<Argument>& out) {
    // Only a regular file is read, and no more of it than an experiment may hold: a FIFO
    // or a device could block the program or never end.
    constexpr size_t MaxExperimentBytes = size_t{1} << 20;
    std::string text;
    {
        struct stat named {};
        // Asked before fopen, since opening a FIFO for reading waits until something opens it for
        // writing.
        if (::stat(file.c_str(), &named) != 0) {
            return "cannot read --experiment " + file + ": " + std::strerror(errno);
        }
        if (!S_ISREG(named.st_mode)) {
            return "cannot read --experiment " + file + ": it is not a regular file";
        }
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (f == nullptr) {
            return "cannot read --experiment " + file + ": " + std::strerror(errno);
        }
        struct stat opened {};
        // Asked again on the open file, because the name could have come to mean something else
        // between stat and fopen. This answer is about the very file that is read.
        if (::fstat(::fileno(f), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            std::fclose(f);
            return "cannot read --experiment " + file + ": it is not a regular file";
        }
        char buffer[4096];
        // Goes on while the text is within the limit, so it can end up to one buffer beyond it.
        // That excess is what the size test below recognises; a file of exactly 1048576 bytes is
        // read to its end and passes.
        for (size_t n; text.size() <= MaxExperimentBytes &&
                       (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        const bool failed = std::ferror(f) != 0;
        // Saved before fclose, which may set errno itself and spoil the message.
        const int error = errno;
        std::fclose(f);
        if (failed) return "cannot read --experiment " + file + ": " + std::strerror(error);
    }
    if (text.size() > MaxExperimentBytes) {
        return "--experiment " + file + " is over 1 MiB; an experiment file holds options";
    }
    // A byte order mark some editors write at the start is no part of the first option.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    // A name stored here also tells parseArguments that an experiment was read: it refuses a
    // second one and runs overrideExperiment by it. The text is kept without the byte order mark.
    o.experiment = file;
    o.experimentText = text;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    size_t lineNumber = 0;
    // A last line without a newline ends at the end of the text. Then start becomes one more than
    // the size, which ends the loop as well.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Counted before blank lines and comments are skipped, so the number in a message is the
        // one an editor shows.
        ++lineNumber;
        const std::string origin = file + " line " + std::to_string(lineNumber) + ": ";
        // The carriage return counts as a blank, so a file with CRLF line ends leaves no stray
        // character at the end of a value.
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!line.empty() && blank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && blank(line.back()))
            line.remove_suffix(1);
        // Only a '#' at the start of the line begins a comment. One after a value is part of that
        // value.
        if (line.empty() || line.front() == '#') continue;
        size_t gap = 0;
        // Finds the end of the option name: "--ticks   500" gives gap 7, the name --ticks and,
        // once the blanks are trimmed, the value 500.
        while (gap < line.size() && !blank(line[gap]))
            ++gap;
        const std::string_view name = line.substr(0, gap);
        std::string_view value = line.substr(gap);
        while (!value.empty() && blank(value.front()))
            value.remove_prefix(1);
        const OptionSpec* spec = findOption(name);
        if (spec == nullptr) return origin + "unknown option '" + std::string(name) + "'";
        if (spec->name == "--experiment") return origin + "an experiment cannot name another";
        // Pushed before its value, so that the list has the same shape as one read from the
        // command line. A flag adds this one element and nothing more.
        out.push_back({std::string(name), origin, ""});
        if (spec->argument.empty()) {
            if (!value.empty()) {
                return origin + std::string(name) + " takes no value, got '" + std::string(value) +
                       "'";
            }
            continue;
        }
        // An empty value must be refused here. In the flat list the name of the next line's option
        // would otherwise follow directly and be taken for the value.
        if (value.empty()) {
            return origin + std::string(name) + " needs " + std::string(spec->argument);
        }
        // The rest of the line is one value: another option on it is a mistake, and so are
        // several parts of a join, which take a line each.
        for (size_t at = value.find("--"); at != std::string_view::npos;
             at = value.find("--", at + 2)) {
            // A "--" counts when it begins a word after a blank; inside a word, or at the very
            // start of the value, it is passed over. In "--ticks 500 --seed 3" the value is "500
            // --seed 3", the match is at 4, and the word --seed is a known option, so the line is
            // refused. Words that are no option stay part of the value.
            if (at == 0 || !blank(value[at - 1])) continue;
            size_t stop = at;
            while (stop < value.size() && !blank(value[stop]))
                ++stop;
            if (findOption(value.substr(at, stop - at)) != nullptr) {
                return origin + "one option a line: " + std::string(value.substr(at, stop - at)) +
                       " goes on a line of its own";
            }
        }
        std::string v(value);
        auto relative = [&folder](std::string_view path) {
            // An empty folder means the experiment was named without one, so its relative names
            // already start from the right place. Absolute names are kept as they are.
            return !folder.empty() && !path.empty() && std::filesystem::path(path).is_relative();
        };
        // With the experiment lab/a.txt, the value world.bmp becomes lab/world.bmp.
        if (isPathArgument(spec->argument) && relative(v)) v = (folder / v).string();
        std::error_code missing;
        // A blank in the value may be part of a file name or stand between two parts. If a file of
        // the whole name exists it is taken as one part; the error code version of exists keeps a
        // failed lookup from throwing.
        if (spec->name == "--join" && std::any_of(value.begin(), value.end(), blank) &&
            !std::filesystem::exists(v, missing)) {
            return origin + "--join takes one part a line (a --join line for each part), and " + v +
                   " is no file";
        }
        // The picture of --at T:load=FILE and the checkpoint of --at T:save=FILE, too.
        if (spec->name == "--at") {
            const size_t colon = v.find(':');
            for (const std::string_view named :
                 {std::string_view("load="), std::string_view("save=")}) {
                // For "100:load=b.png" the colon is at 3, the keyword starts at 4 and the name at
                // 9, so the first nine characters stay and the folder goes between them and b.png.
                // A value matches at most one of the two keywords, so the folder is not put in
                // twice.
                if (colon != std::string::npos && v.compare(colon + 1, named.size(), named) == 0 &&
                    relative(std::string_view(v).substr(colon + 1 + named.size()))) {
                    const size_t at = colon + 1 + named.size();
                    v = v.substr(0, at) + (folder / v.substr(at)).string();
                }
            }
        }
        // The value goes along twice, resolved for opening the file and as written for naming it.
        out.push_back({std::move(v), origin, std::string(value)});
    }
    return std::nullopt;
}

// --join writes one summary and runs nothing.
std::optional<std::string> checkJoin(const BatchOptions& o, const bool* given) {
    // The given flags have one slot for each row of Options, so the index serves both. The names
    // compared are the ones allowed with --join; an option added to the table is refused here
    // until it is named in this list.
    for (size_t i = 0; i < std::size(Options); ++i) {
        const std::string_view name = Options[i].name;
        if (given[i] && name != "--join" && name != "--summary" && name != "--quiet" &&
            name != "--progress" && name != "--aggregate" && name != "--sweep-plot" &&
            name != "--y") {
            return "--join takes no " + std::string(name);
        }
    }
    if (o.summary.empty()) return "--join needs --summary FILE";
    for (size_t i = 0; i < o.join.size(); ++i) {
        for (size_t k = 0; k < i; ++k) {
            // Equal text is tested first, which needs no file access and gives a message naming
            // the part once. sameFile then finds the same part under two different names.
            if (o.join[k] == o.join[i]) return "--join is given the part " + o.join[i] + " twice";
            if (sameFile(o.join[k], o.join[i])) {
                return "--join is given one part twice: " + o.join[k] + " and " + o.join[i];
            }
        }
    }
    // No output or its sidecar may be a part or a part's sidecar.
    std::vector<std::string> outputs{o.summary, sidecarOf(o.summary)};
    // The aggregate has a sidecar like the summary; the chart below it is added without one.
    if (!o.aggregate.empty()) outputs.insert(outputs.end(), {o.aggregate, sidecarOf(o.aggregate)});
    if (!o.sweepPlot.empty()) outputs.push_back(o.sweepPlot);
    for (const std::string& part : o.join) {
        // Both the part and its sidecar are compared with every output, as overwriting either
        // would spoil what is being joined.
        for (const std::string& input : {part, sidecarOf(part)}) {
            for (const std::string& output : outputs) {
                if (sameFile(input, output)) {
                    return output + " would overwrite the part " + input;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

namespace {

// What the command line gives takes the place of what the experiment file gives: an
// option taken once, every --world, every --y, and a --set or --sweep of the same setting.
// The other repeatable options (--at, --until, --event, --region, --join) are added to the
// file's.
void overrideExperiment(std::vector<Argument>& expanded) {
    // A stretch of the list: an option with its value if it has one. Positions are kept instead of
    // pointers, and they stay valid because nothing is erased until all decisions are made.
    struct Entry {
        size_t first;
        size_t end;  // one past its value
        const OptionSpec* spec;
    };
    std::vector<Entry> entries;
    // Walks the list in the same steps as the parser, so a value that looks like an option is not
    // mistaken for one. The second and later parts of a --join become entries with a null spec,
    // which replaces() leaves alone.
    for (size_t i = 0; i < expanded.size();) {
        const OptionSpec* spec = findOption(expanded[i].text);
        size_t end = i + 1;
        if (spec != nullptr && !spec->argument.empty() && end < expanded.size()) ++end;
        entries.push_back({i, end, spec});
        i = end;
    }
    auto settingOf = [&](const Entry& e) -> std::string {
        if (e.end - e.first < 2) return {};
        const std::string& v = expanded[e.first + 1].text;
        // Compares the names as they are written. Without a '=' find gives npos and the whole text
        // is returned; the handler reports that mistake later.
        return v.substr(0, v.find('='));
    };
    auto replaces = [&](const Entry& line, const Entry& command) {
        if (line.spec == nullptr || command.spec == nullptr) return false;
        const std::string_view a = line.spec->name;
        const std::string_view b = command.spec->name;
        // --set and --sweep may replace each other, since both decide the value of a setting: a
        // command line --set x=5 removes the file's --sweep x=1:9:1. Kept side by side they would
        // be refused as both set and swept.
        const bool setting = (a == "--set" || a == "--sweep") && (b == "--set" || b == "--sweep");
        if (setting) return settingOf(line) == settingOf(command);
        // --world and --y are repeatable but are replaced as a group: a single one on the command
        // line drops every one of the file's, as each of those lines finds it here.
        return a == b && (!line.spec->repeatable || a == "--world" || a == "--y");
    };
    std::vector<bool> dropped(expanded.size(), false);
    for (const Entry& line : entries) {
        // An entry with an empty origin came from the command line and is never dropped.
        if (expanded[line.first].origin.empty()) continue;
        for (const Entry& command : entries) {
            if (!expanded[command.first].origin.empty() || !replaces(line, command)) continue;
            for (size_t k = line.first; k < line.end; ++k)
                dropped[k] = true;
            break;
        }
    }
    std::vector<Argument> kept;
    // What is kept stays in its order, which matters for --at and for the order of the axes and
    // worlds.
    for (size_t k = 0; k < expanded.size(); ++k)
        if (!dropped[k]) kept.push_back(std::move(expanded[k]));
    expanded = std::move(kept);
}

// Works in stages: the arguments become a flat list with the experiment's lines in place of
// --experiment, the file's replaced options are dropped, the handlers run from left to right, and
// the rules over the whole command are checked. The first error ends it, leaving options partly
// filled, so a caller must look at error before using them. The messages may still hold raw bytes
// from the arguments; parseOptions makes them printable.
ParseResult parseArguments(const std::vector<std::string_view>& args) {
    ParseResult result;
    result.options.commandLine.assign(args.begin(), args.end());
    std::vector<Argument> expanded;
    for (size_t i = 0; i < args.size(); ++i) {
        // Seen only where an option name is expected, since values are skipped together with their
        // options below.
        if (args[i] == "--experiment") {
            if (i + 1 >= args.size()) {
                result.error = "--experiment needs FILE";
                return result;
            }
            // Set by expandExperiment for the first file, so a second one is refused before it is
            // opened.
            if (!result.options.experiment.empty()) {
                result.error = "--experiment given more than once";
                return result;
            }
            const std::string file(args[++i]);
            if (file.empty()) {
                result.error = "--experiment needs a file name";
                return result;
            }
            if (auto error = expandExperiment(file, result.options, expanded)) {
                result.error = std::move(error);
                return result;
            }
            continue;
        }
        expanded.push_back({std::string(args[i]), "", ""});
        // An option's value is taken as it is, as in an experiment file, even one that
        // reads "--experiment".
        const OptionSpec* spec = findOption(args[i]);
        // If the value is missing at the end of the line, nothing is added, and the second loop
        // reports what the option needs.
        if (spec != nullptr && !spec->argument.empty() && i + 1 < args.size()) {
            expanded.push_back({std::string(args[++i]), "", ""});
        }
    }

    if (!result.options.experiment.empty()) overrideExperiment(expanded);

    bool given[std::size(Options)] = {};
    for (size_t i = 0; i < expanded.size(); ++i) {
        const std::string& origin = expanded[i].origin;
        const OptionSpec* spec = findOption(expanded[i].text);
        if (spec == nullptr) {
            result.error = origin + "unknown option '" + expanded[i].text + "'";
            return result;
        }
        // The row's position in Options picks the flag. It is a reference, so setting it below
        // marks the option for the later checks as well.
        bool& seen = given[static_cast<size_t>(spec - Options)];
        if (seen && !spec->repeatable) {
            result.error = origin + std::string(spec->name) + " given more than once";
            return result;
        }
        seen = true;
        std::string_view value;
        if (!spec->argument.empty()) {
            // Reached when the option is the very last element. A missing value in an experiment
            // file has been reported with its line already.
            if (i + 1 >= expanded.size()) {
                result.error =
                    origin + std::string(spec->name) + " needs " + std::string(spec->argument);
                return result;
            }
            // A view into the list, which stays valid because expanded is not changed in this
            // loop. From here on i stands at the value, and the tests of asWritten below depend on
            // that.
            value = expanded[++i].text;
        }
        if (spec->handle == nullptr) continue;
        if (auto error = spec->handle(result.options, value)) {
            result.error = origin + *error;
            return result;
        }
        // An experiment's world is named relative to its file, wherever it is run from.
        if (spec->name == "--from" && !expanded[i].asWritten.empty()) {
            result.options.fromName =
                std::filesystem::path(expanded[i].asWritten).lexically_normal().string();
        }
        if (spec->name == "--world" && !expanded[i].asWritten.empty()) {
            // Replaces the name handleWorld has just pushed, so this must follow the handler's
            // call directly. Tidying makes ./maps/../a.bmp into a.bmp; the path used for opening
            // the file is not touched.
            result.options.worldNames.back() =
                std::filesystem::path(expanded[i].asWritten).lexically_normal().string();
        }
        // Collects the further parts of --join up to the next argument starting with "--". They
        // skip the test for repeats above, and the first part was taken by the ordinary call.
        while (spec->many && i + 1 < expanded.size() && !expanded[i + 1].text.starts_with("--")) {
            if (auto error = spec->handle(result.options, expanded[++i].text)) {
                result.error = origin + *error;
                return result;
            }
        }
        // Leaves at once, so --help needs no --world and the arguments after it are not examined.
        // An earlier mistake, or an experiment file that cannot be read, is still reported first.
        if (result.options.help || result.options.version) return result;
    }
    // Must return before checkCombination, which would ask for a --world that a join does not
    // have.
    if (!result.options.join.empty()) {
        result.error = checkJoin(result.options, given);
        return result;
    }
    auto wasGiven = [&](std::string_view name) {
        return given[static_cast<size_t>(findOption(name) - Options)];
    };
    // Decided here because the check below depends on it: a folder may be swept and takes no
    // --seeds, a single checkpoint is the other way round for sweeps.
    result.options.fromFolder = run::isCheckpointFolder(result.options.from);
    result.error = checkCombination(result.options, {wasGiven("--every"), wasGiven("--fps"),
                                                     wasGiven("--stats-every"), wasGiven("--y")});
    return result;
}

}  // namespace

// Makes text fit to print on a terminal: control bytes and broken UTF-8 become \x and two hex
// digits, and valid UTF-8 stays readable. An escape byte comes out as \x1b, a newline as \x0a. It
// goes through the bytes once, and each turn of the loop moves i forward by at least one, so it
// ends on any input.
std::string printableText(std::string_view text) {
    std::string out;
    auto escape = [&out](unsigned char byte) {
        static constexpr char Hex[] = "0123456789abcdef";
        out += "\\x";
        out.push_back(Hex[byte >> 4]);
        out.push_back(Hex[byte & 15]);
    };
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Doubled so that the result can be read back without doubt: a backslash typed by the user
        // differs from one that begins an escape.
        if (byte == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7f) {
                escape(byte);
            } else {
                out.push_back(static_cast<char>(byte));
            }
            ++i;
            continue;
        }
        // A whole UTF-8 sequence is kept, unless it is a control character (U+0080..U+009F).
        const size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 ? 2 : 0;
        // From 0xf5 on the code point would lie beyond U+10FFFF. The length test keeps the loop
        // below from reading past the end when the text breaks off inside a sequence.
        bool whole = length != 0 && byte < 0xf5 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (whole && length == 3) {  // no overlong forms or surrogates
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // 0xe0 with a second byte below 0xa0 would encode something under U+0800, which fits
            // in two bytes. 0xed with 0xa0 or more would be a surrogate, U+D800..U+DFFF.
            whole = !(byte == 0xe0 && second < 0xa0) && !(byte == 0xed && second >= 0xa0);
        }
        if (whole && length == 4) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // 0xf0 with a second byte below 0x90 stays under U+10000 and is overlong; 0xf4 with
            // 0x90 or more passes U+10FFFF.
            whole = !(byte == 0xf0 && second < 0x90) && !(byte == 0xf4 && second >= 0x90);
        }
        if (whole && byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) whole = false;
        if (!whole) {
            // Only this one byte is escaped and the next is looked at afresh, so a broken start
            // does not swallow good text after it: 0xc3 followed by 'A' gives \xc3A.
            escape(byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// The error is escaped because its messages quote arguments and lines of experiment files. Doing
// it here covers every return of parseArguments in one place, while the options keep their exact
// bytes, as file names must.
ParseResult parseOptions(const std::vector<std::string_view>& args) {
    ParseResult result = parseArguments(args);
    if (result.error) result.error = printableText(*result.error);
    return result;
}

// The synopsis is written by hand and must be kept in step with the Options table. The lists after
// it are built from the tables the parser and the runs use, so a new row shows up there by itself.
std::string usageText() {
    std::string text =
        "Usage: sotrilka_batch --world FILE [--lite] [--ticks N] [--set NAME=VALUE]...\n"
        "                      [--seed S] [--at T:ACTION]... [--until CONDITION]...\n"
        "                      [--event NAME=CONDITION]... [--region NAME=X,Y,W,H]...\n"
        "                      [--patches] [--stopped] [--state FILE] [--trace FILE]\n"
        "                      [--out FILE] [--stats FILE [--stats-every K]] [--series FILE]\n"
        "                      [--summary FILE] [--plot FILE] [--frames DIR] [--every K]\n"
        "                      [--video FILE [--fps N] [--markers]] [--check]\n"
        "       sotrilka_batch --from FILE [--ticks N] [--set NAME=VALUE]...\n"
        "                      [--at T:ACTION]... [--until CONDITION]...\n"
        "                      [--event NAME=CONDITION]... [--region NAME=X,Y,W,H]...\n"
        "                      [--patches]\n"
        "                      [--state FILE] [--trace FILE] [--out FILE]\n"
        "                      [--stats FILE [--stats-every K]] [--series FILE]\n"
        "                      [--summary FILE] [--plot FILE] [--frames DIR] [--every K]\n"
        "                      [--video FILE [--fps N] [--markers]] [--check]\n"
        "       sotrilka_batch --world FILE [--world FILE]... [--lite] [--ticks N]\n"
        "                      [--set NAME=VALUE]... [--at T:ACTION]...\n"
        "                      [--until CONDITION]... [--event NAME=CONDITION]...\n"
        "                      [--region NAME=X,Y,W,H]... [--patches]\n"
        "                      [--sweep NAME=FROM:TO:STEP | --sweep NAME=V1,V2,...]...\n"
        "                      [--seeds N] [--seed S] [--jobs N] [--shard I/N] [--resume]\n"
        "                      [--summary FILE] [--series FILE]\n"
        "                      [--stats-dir DIR [--stats-every K]] [--aggregate FILE]\n"
        "                      [--sweep-plot FILE [--y COLUMN]] [--check]\n"
        "       sotrilka_batch --from DIR/ [--ticks N] [--set NAME=VALUE]...\n"
        "                      [--sweep NAME=FROM:TO:STEP | --sweep NAME=V1,V2,...]...\n"
        "                      [--at T:ACTION]... [--until CONDITION]...\n"
        "                      [--event NAME=CONDITION]... [--region NAME=X,Y,W,H]...\n"
        "                      [--patches] [--jobs N] [--shard I/N] [--resume]\n"
        "                      [--summary FILE] [--series FILE]\n"
        "                      [--stats-dir DIR [--stats-every K]] [--check]\n"
        "       sotrilka_batch --experiment FILE [OPTION]...\n"
        "       sotrilka_batch --join PART... --summary FILE\n\n"
        "Runs the simulation without a window: loads FILE and resets the world, applies the\n"
        "settings, starts the simulation and runs N ticks, then writes the outputs. A sweep\n"
        "makes one such run for every combination of the worlds, the swept values and the\n"
        "seeds, spread over the cores, and writes one summary row per run, in the order of\n"
        "the runs: the worlds vary slowest, then the swept settings, the seeds fastest.\n"
        "--from DIR/ goes on from every checkpoint in DIR, each in the place of a world.\n\n"
        "Options:\n";
    for (const OptionSpec& spec : Options) {
        std::string left = "  " + std::string(spec.name);
        if (!spec.argument.empty()) left += " " + std::string(spec.argument);
        // The help texts start at column 26. "  --lite" has 8 characters and is filled up with 18
        // blanks; "  --sweep NAME=FROM:TO:STEP" has 27, so its help begins on the next line. A
        // left side of exactly 26 also moves on, as no blank would separate the two.
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "\n" + std::string(26, ' ');
        text += left + std::string(spec.help) + "\n";
    }
    text += "\nControls (the ACTION of --at T:ACTION):\n";
    for (const run::ControlSpec& c : run::controlTable()) {
        // A control without a keyword is listed as NAME, since the word before its '=' is then not
        // a fixed one.
        std::string left = "  " + std::string(c.keyword.empty() ? "NAME" : c.keyword);
        if (!c.argument.empty()) left += "=" + std::string(c.argument);
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "\n" + std::string(26, ' ');
        text += left + std::string(c.help) + "\n";
    }
    text += "\nSettings (NAME: range, default):\n";
    for (const TSetting& s : Settings) {
        text += "  " + std::string(s.Name) + ": " + std::to_string(s.Min) + ".." +
                std::to_string(s.Max) + ", " + std::to_string(s.Default);
        if (s.Id == TSettingId::TimerInterval) text += " (no effect here)";
        text += "\n";
    }
    text +=
        "\nThe --stats and --summary columns are described in docs/researchers.md. The\n"
        "counts observe the run and never change it: --trace is the same with or without\n"
        "them.\n"
        "\nExit status: 0 success, 1 the world could not be loaded or an output not written,\n"
        "2 bad usage.\n";
    return text;
}

std::string versionText() {
    return "sotrilka_batch " + std::string(FullVersion) + "\n";
}

}  // namespace sotrilka::batch
