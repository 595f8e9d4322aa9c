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
#include <utility>

#include "observe/statistics.h"
#include "sotrilka/version.h"

namespace sotrilka::batch {

namespace {

// Handlers return an error message, or nothing when the option was taken.
using Handler = std::optional<std::string> (*)(BatchOptions&, std::string_view value);

struct OptionSpec {
    std::string_view name;
    std::string_view argument;  // empty for a flag
    std::string_view help;
    Handler handle;
    bool repeatable = false;  // otherwise given at most once
    bool many = false;        // takes every argument up to the next option
};

std::optional<std::string> setOnce(std::string& target, std::string_view name,
                                   std::string_view value) {
    if (value.empty()) return std::string(name) + " needs a file name";
    target = value;
    return std::nullopt;
}

template <typename T>
bool parseDecimal(std::string_view text, T& out) {
    // Digits only: from_chars would take a minus sign, and we want no '+' or spaces either.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A setting's value from text, checked against its scroll bar's range.
std::optional<std::string> settingValue(const TSetting& setting, std::string_view text,
                                        int& value) {
    if (!parseDecimal(text, value) || value < setting.Min || value > setting.Max) {
        return "setting " + std::string(setting.Name) + " must be a whole number in " +
               std::to_string(setting.Min) + ".." + std::to_string(setting.Max) + ", got '" +
               std::string(text) + "'";
    }
    return std::nullopt;
}

std::optional<std::string> findSetting(std::string_view name, const TSetting*& setting) {
    setting = FindSetting(name);
    if (setting == nullptr) return "unknown setting '" + std::string(name) + "'";
    return std::nullopt;
}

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

std::optional<std::string> handleSweep(BatchOptions& o, std::string_view value) {
    const std::string shape =
        "--sweep needs NAME=FROM:TO:STEP or NAME=V1,V2,..., got '" + std::string(value) + "'";
    const size_t eq = value.find('=');
    if (eq == std::string_view::npos) return shape;
    const TSetting* setting = nullptr;
    if (auto error = findSetting(value.substr(0, eq), setting)) return error;
    for (const SweepRange& s : o.sweeps) {
        if (s.setting == setting) return "setting " + std::string(setting->Name) + " swept twice";
    }
    std::string_view rest = value.substr(eq + 1);
    SweepRange range{setting, {}, std::string(value)};
    if (rest.find(':') == std::string_view::npos) {
        // A list, in the order given.
        for (size_t start = 0;;) {
            const size_t comma = std::min(rest.find(',', start), rest.size());
            int v = 0;
            if (auto error = settingValue(*setting, rest.substr(start, comma - start), v)) {
                return error;
            }
            if (std::find(range.values.begin(), range.values.end(), v) != range.values.end()) {
                return "--sweep " + std::string(setting->Name) + " lists " + std::to_string(v) +
                       " twice";
            }
            range.values.push_back(v);
            if (comma == rest.size()) break;
            start = comma + 1;
        }
        o.sweeps.push_back(std::move(range));
        return std::nullopt;
    }
    const size_t c1 = rest.find(':');
    const size_t c2 = rest.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return shape;
    int from = 0;
    int to = 0;
    int step = 0;
    if (auto error = settingValue(*setting, rest.substr(0, c1), from)) return error;
    if (auto error = settingValue(*setting, rest.substr(c1 + 1, c2 - c1 - 1), to)) return error;
    if (!parseDecimal(rest.substr(c2 + 1), step) || step < 1) {
        return "--sweep step must be a whole number of at least 1, got '" +
               std::string(rest.substr(c2 + 1)) + "'";
    }
    if (from > to) {
        return "--sweep " + std::string(setting->Name) + " goes from " + std::to_string(from) +
               " down to " + std::to_string(to) + "; give FROM <= TO";
    }
    for (int v = from; v <= to && v >= from; v += step) {
        range.values.push_back(v);
        if (to - v < step) break;
    }
    o.sweeps.push_back(std::move(range));
    return std::nullopt;
}

std::optional<std::string> handleWorld(BatchOptions& o, std::string_view value) {
    if (value.empty()) return std::string("--world needs a file name");
    o.worlds.emplace_back(value);
    o.world = o.worlds.front();
    return std::nullopt;
}

// A whole number of at least `least`.
template <typename T>
std::optional<std::string> countOption(T& target, std::string_view name, std::string_view what,
                                       T least, std::string_view value) {
    if (!parseDecimal(value, target) || target < least) {
        return std::string(name) + " needs " + std::string(what) + ", got '" + std::string(value) +
               "'";
    }
    return std::nullopt;
}

std::optional<std::string> handleShard(BatchOptions& o, std::string_view value) {
    const size_t slash = value.find('/');
    if (slash == std::string_view::npos || !parseDecimal(value.substr(0, slash), o.shardIndex) ||
        !parseDecimal(value.substr(slash + 1), o.shardCount) || o.shardCount < 1 ||
        o.shardIndex >= o.shardCount) {
        return "--shard needs I/N with 0 <= I < N, got '" + std::string(value) + "'";
    }
    return std::nullopt;
}

std::optional<std::string> handleAt(BatchOptions& o, std::string_view value) {
    const std::string shape = "--at needs T:ACTION, got '" + std::string(value) + "'";
    const size_t colon = value.find(':');
    if (colon == std::string_view::npos) return shape;
    TimedAction action;
    action.text = value;
    if (!parseDecimal(value.substr(0, colon), action.tick)) {
        return "--at needs a whole number of ticks before the colon, got '" + std::string(value) +
               "'";
    }
    const std::string_view what = value.substr(colon + 1);
    const struct {
        std::string_view name;
        ActionKind kind;
    } plain[] = {{"reset", ActionKind::Reset},
                 {"ok", ActionKind::Ok},
                 {"start", ActionKind::Start},
                 {"stop", ActionKind::Stop}};
    for (const auto& p : plain) {
        if (what == p.name) {
            action.kind = p.kind;
            o.actions.push_back(std::move(action));
            return std::nullopt;
        }
    }
    const size_t eq = what.find('=');
    if (eq == std::string_view::npos) {
        return "--at action must be NAME=VALUE, reset, ok, start, stop or load=FILE, got '" +
               std::string(what) + "'";
    }
    if (what.substr(0, eq) == "load") {
        if (eq + 1 == what.size()) return "--at load= needs a file name";
        action.kind = ActionKind::Load;
        action.file = what.substr(eq + 1);
    } else {
        action.kind = ActionKind::Setting;
        if (auto error = findSetting(what.substr(0, eq), action.setting.setting)) return error;
        if (auto error =
                settingValue(*action.setting.setting, what.substr(eq + 1), action.setting.value)) {
            return error;
        }
    }
    o.actions.push_back(std::move(action));
    return std::nullopt;
}

template <bool BatchOptions::*Flag>
std::optional<std::string> setFlag(BatchOptions& o, std::string_view) {
    o.*Flag = true;
    return std::nullopt;
}

template <ProgressMode Mode>
std::optional<std::string> setProgress(BatchOptions& o, std::string_view) {
    if (o.progress != ProgressMode::Auto && o.progress != Mode) {
        return "--progress and --quiet exclude each other";
    }
    o.progress = Mode;
    return std::nullopt;
}

constexpr OptionSpec Options[] = {
    {"--world", "FILE",
     "the environment picture (a bitmap); required (repeatable: a sweep over the worlds)",
     handleWorld, true},
    {"--lite", "", "run the ants-only tick", setFlag<&BatchOptions::lite>},
    {"--ticks", "N", "number of ticks to run (default 1000)",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         if (!parseDecimal(v, o.ticks)) {
             return "--ticks needs a whole number of ticks, got '" + std::string(v) + "'";
         }
         return std::nullopt;
     }},
    {"--set", "NAME=VALUE", "change a setting as its scroll bar does (repeatable); then one reset",
     handleSet, true},
    {"--at", "T:ACTION",
     "after tick T (0: before the first) do ACTION as the window would: NAME=VALUE, reset, ok, "
     "start, stop or load=FILE (repeatable, in the order given)",
     handleAt, true},
    {"--stopped", "", "do not start the simulation: ticks run with Running false",
     setFlag<&BatchOptions::stopped>},
    {"--seed", "S", "start the random source at S (0..4294967295, default 0 as the window)",
     [](BatchOptions& o, std::string_view v) {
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
    {"--stats-every", "K", "with --stats or --stats-dir: a row every K-th tick only (default 1)",
     [](BatchOptions& o, std::string_view v) {
         return countOption<uint64_t>(o.statsEvery, "--stats-every", "a whole number of ticks >= 1",
                                      1, v);
     }},
    {"--plot", "FILE", "draw the counts over the run as a PNG chart",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.plot, "--plot", v); }},
    {"--frames", "DIR", "write the world as numbered PNG frames into DIR (made if missing)",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.frames, "--frames", v); }},
    {"--every", "K", "with --frames: a frame at the start and every K ticks (default 1)",
     [](BatchOptions& o, std::string_view v) {
         return countOption<uint64_t>(o.every, "--every", "a whole number of ticks >= 1", 1, v);
     }},
    {"--progress", "", "show the progress line on stderr even when it is not a terminal",
     setProgress<ProgressMode::On>},
    {"--quiet", "", "never show the progress line", setProgress<ProgressMode::Off>},
    {"--sweep", "NAME=FROM:TO:STEP",
     "one run for each value FROM, FROM+STEP, ... <= TO; NAME=V1,V2,... for each value listed "
     "(repeatable: a grid)",
     handleSweep, true},
    {"--seeds", "N", "N replicates of every combination, seeds far apart from S on",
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
    {"--y", "COLUMN", "the column --sweep-plot draws (default food_delivered)",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         const std::vector<std::string> columns = measuredColumns();
         if (std::find(columns.begin(), columns.end(), v) == columns.end()) {
             return "--y needs a count or total of the summary, got '" + std::string(v) + "'";
         }
         o.y = v;
         return std::nullopt;
     }},
    {"--experiment", "FILE",
     "read options from FILE, one a line, # comments; paths relative to FILE", nullptr},
    {"--resume", "", "with --summary: keep the complete rows already in it, run only the others",
     setFlag<&BatchOptions::resume>},
    {"--join", "PART...", "join the summaries of a sweep's parts into --summary, checked",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         if (v.empty()) return "--join needs file names";
         o.join.emplace_back(v);
         return std::nullopt;
     },
     false, true},
    {"--help", "", "print this text", setFlag<&BatchOptions::help>},
    {"--version", "", "print the version", setFlag<&BatchOptions::version>},
};

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : Options) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

// The largest number of runs one command may ask for.
constexpr uint64_t MaxRuns = 100'000'000;

bool endsWithAnyCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    text.remove_prefix(text.size() - end.size());
    for (size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != end[i]) return false;
    }
    return true;
}

// A device or FIFO to write into, which needs no picture extension.
bool isSpecialFile(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Whether two names would write the same file: the same file where both exist (through
// links too), otherwise the same path once made absolute and tidied. Writing twice into
// one character device, such as /dev/null, harms nothing.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode);
    }
    std::error_code error;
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
    if (file.ends_with(".json")) file.resize(file.size() - 5);
    if (!file.starts_with("run_") || !file.ends_with(".csv")) return false;
    const std::string_view digits = std::string_view(file).substr(4, file.size() - 8);
    if (digits.size() < 6 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const std::string parent = path.parent_path().empty() ? "." : path.parent_path().string();
    std::string dir = folder;  // "sd/" is the folder sd
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return sameFile(parent, dir);
}

// No output may overwrite another output or a world, and no world is given twice. The
// sidecars written beside outputs, and the files of --stats-dir, count as outputs.
std::optional<std::string> checkOutputNames(const BatchOptions& o) {
    const std::pair<const std::string*, std::string_view> given[] = {
        {&o.state, "--state"},
        {&o.trace, "--trace"},
        {&o.out, "--out"},
        {&o.stats, "--stats"},
        {&o.plot, "--plot"},
        {&o.frames, "--frames"},
        {&o.summary, "--summary"},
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
        if ((option == "--stats" || option == "--summary" || option == "--aggregate") &&
            !isSpecialFile(*name)) {
            outputs.emplace_back(sidecarOf(*name), "the sidecar of " + std::string(option));
        }
    }
    for (size_t w = 0; w < o.worlds.size(); ++w) {
        for (size_t v = w + 1; v < o.worlds.size(); ++v) {
            if (sameFile(o.worlds[w], o.worlds[v])) {
                return "--world " + o.worlds[v] + " is the same world as " + o.worlds[w];
            }
        }
    }
    if (!o.statsDir.empty()) {
        for (const std::string& world : o.worlds) {
            if (isRunFile(world, o.statsDir)) {
                return "--stats-dir " + o.statsDir + " would overwrite the world " + world;
            }
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto& [name, option] = outputs[i];
        for (const std::string& world : o.worlds) {
            if (sameFile(name, world)) return option + " " + name + " would overwrite the world";
        }
        for (const TimedAction& action : o.actions) {
            if (action.kind == ActionKind::Load && sameFile(name, action.file)) {
                return option + " " + name + " would overwrite a picture to load";
            }
        }
        if (!o.statsDir.empty() && option != "--stats-dir" && isRunFile(name, o.statsDir)) {
            return option + " " + name + " would overwrite a run's statistics in --stats-dir";
        }
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            const auto& [other, otherOption] = outputs[j];
            if (sameFile(name, other)) {
                return option + " and " + otherOption + " name the same file " + name;
            }
        }
    }
    return std::nullopt;
}

struct Given {
    bool every = false;
    bool statsEvery = false;
    bool y = false;
};

// What only the whole command line can tell.
std::optional<std::string> checkCombination(const BatchOptions& o, const Given& given) {
    if (o.world.empty()) return "--world FILE is required";
    if (o.resume && o.summary.empty()) return "--resume needs --summary FILE";
    if (o.resume && o.sweeps.empty() && o.seeds == 1 && o.shardCount == 1 && o.worlds.size() < 2) {
        return "--resume continues a sweep; a single run has nothing to keep";
    }
    if (given.every && o.frames.empty()) return "--every needs --frames";
    if (given.statsEvery && o.stats.empty() && o.statsDir.empty()) {
        return "--stats-every needs --stats or --stats-dir";
    }
    if (given.y && o.sweepPlot.empty()) return "--y needs --sweep-plot";
    for (const TimedAction& action : o.actions) {
        if (action.tick > o.ticks) {
            return "--at " + std::to_string(action.tick) + " is after the last tick (" +
                   std::to_string(o.ticks) + ")";
        }
    }
    if (!o.out.empty() && !endsWithAnyCase(o.out, ".bmp") && !endsWithAnyCase(o.out, ".png") &&
        !isSpecialFile(o.out)) {
        return "--out writes a .bmp or a .png file, got '" + o.out + "'";
    }
    for (const SweepRange& sweep : o.sweeps) {
        for (const SettingValue& set : o.settings) {
            if (set.setting == sweep.setting) {
                return "setting " + std::string(sweep.setting->Name) + " is both set and swept";
            }
        }
    }
    if (o.isSweep()) {
        const std::pair<const std::string*, std::string_view> perRun[] = {
            {&o.state, "--state"}, {&o.trace, "--trace"}, {&o.out, "--out"},
            {&o.stats, "--stats"}, {&o.plot, "--plot"},   {&o.frames, "--frames"},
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
            if (runs > MaxRuns) break;
            runs *= static_cast<uint64_t>(sweep.count());
        }
        if (runs > MaxRuns) return "the sweep has more than " + std::to_string(MaxRuns) + " runs";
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
    return checkOutputNames(o);
}

// One option or value with where it came from, for messages.
struct Argument {
    std::string text;
    std::string origin;  // "FILE line N: " for a line of an experiment file, else empty
};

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
        if (::stat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
            return "Cannot open file " + file;
        }
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (f == nullptr) {
            return "cannot read --experiment " + file + ": " + std::strerror(errno);
        }
        struct stat opened {};
        if (::fstat(::fileno(f), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            std::fclose(f);
            return "Cannot open file " + file;
        }
        char buffer[4096];
        for (size_t n; text.size() <= MaxExperimentBytes &&
                       (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        const bool failed = std::ferror(f) != 0;
        const int error = errno;
        std::fclose(f);
        if (failed) return "cannot read --experiment " + file + ": " + std::strerror(error);
    }
    if (text.size() > MaxExperimentBytes) {
        return "--experiment " + file + " is over 1 MiB; an experiment file holds options";
    }
    // A byte order mark some editors write at the start is no part of the first option.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    o.experiment = file;
    o.experimentText = text;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string origin = file + " line " + std::to_string(lineNumber) + ": ";
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!line.empty() && blank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && blank(line.back()))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        size_t gap = 0;
        while (gap < line.size() && !blank(line[gap]))
            ++gap;
        const std::string_view name = line.substr(0, gap);
        std::string_view value = line.substr(gap);
        while (!value.empty() && blank(value.front()))
            value.remove_prefix(1);
        const OptionSpec* spec = findOption(name);
        if (spec == nullptr) return origin + "unknown option '" + std::string(name) + "'";
        if (spec->name == "--experiment") return origin + "an experiment cannot name another";
        out.push_back({std::string(name), origin});
        if (spec->argument.empty()) {
            if (!value.empty()) {
                return origin + std::string(name) + " takes no value, got '" + std::string(value) +
                       "'";
            }
            continue;
        }
        if (value.empty()) {
            return origin + std::string(name) + " needs " + std::string(spec->argument);
        }
        std::string v(value);
        auto relative = [&folder](std::string_view path) {
            return !folder.empty() && !path.empty() && std::filesystem::path(path).is_relative();
        };
        if (isPathArgument(spec->argument) && relative(v)) v = (folder / v).string();
        // The picture of --at T:load=FILE, too.
        if (spec->name == "--at") {
            const size_t colon = v.find(':');
            constexpr std::string_view load = "load=";
            if (colon != std::string::npos && v.compare(colon + 1, load.size(), load) == 0 &&
                relative(std::string_view(v).substr(colon + 1 + load.size()))) {
                const size_t at = colon + 1 + load.size();
                v = v.substr(0, at) + (folder / v.substr(at)).string();
            }
        }
        out.push_back({std::move(v), origin});
    }
    return std::nullopt;
}

// --join writes one summary and runs nothing.
std::optional<std::string> checkJoin(const BatchOptions& o, const bool* given) {
    for (size_t i = 0; i < std::size(Options); ++i) {
        const std::string_view name = Options[i].name;
        if (given[i] && name != "--join" && name != "--summary" && name != "--quiet" &&
            name != "--progress") {
            return "--join takes no " + std::string(name);
        }
    }
    if (o.summary.empty()) return "--join needs --summary FILE";
    // Neither the summary nor its sidecar may be a part or a part's sidecar.
    for (const std::string& part : o.join) {
        for (const std::string& input : {part, sidecarOf(part)}) {
            for (const std::string& output : {o.summary, sidecarOf(o.summary)}) {
                if (sameFile(input, output)) {
                    return "--summary " + o.summary + " would overwrite the part " + input;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> measuredColumns() {
    std::vector<std::string> columns = {"TickCount", "food_start"};
    for (const std::string_view c : observe::CountColumns)
        columns.emplace_back(c);
    return columns;
}

ParseResult parseOptions(const std::vector<std::string_view>& args) {
    ParseResult result;
    result.options.commandLine.assign(args.begin(), args.end());
    std::vector<Argument> expanded;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--experiment") {
            if (i + 1 >= args.size()) {
                result.error = "--experiment needs FILE";
                return result;
            }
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
        expanded.push_back({std::string(args[i]), ""});
        // An option's value is taken as it is, as in an experiment file, even one that
        // reads "--experiment".
        const OptionSpec* spec = findOption(args[i]);
        if (spec != nullptr && !spec->argument.empty() && i + 1 < args.size()) {
            expanded.push_back({std::string(args[++i]), ""});
        }
    }

    bool given[std::size(Options)] = {};
    for (size_t i = 0; i < expanded.size(); ++i) {
        const std::string& origin = expanded[i].origin;
        const OptionSpec* spec = findOption(expanded[i].text);
        if (spec == nullptr) {
            result.error = origin + "unknown option '" + expanded[i].text + "'";
            return result;
        }
        bool& seen = given[static_cast<size_t>(spec - Options)];
        if (seen && !spec->repeatable) {
            result.error = origin + std::string(spec->name) + " given more than once";
            return result;
        }
        seen = true;
        std::string_view value;
        if (!spec->argument.empty()) {
            if (i + 1 >= expanded.size()) {
                result.error =
                    origin + std::string(spec->name) + " needs " + std::string(spec->argument);
                return result;
            }
            value = expanded[++i].text;
        }
        if (spec->handle == nullptr) continue;
        if (auto error = spec->handle(result.options, value)) {
            result.error = origin + *error;
            return result;
        }
        while (spec->many && i + 1 < expanded.size() && !expanded[i + 1].text.starts_with("--")) {
            if (auto error = spec->handle(result.options, expanded[++i].text)) {
                result.error = origin + *error;
                return result;
            }
        }
        if (result.options.help || result.options.version) return result;
    }
    if (!result.options.join.empty()) {
        result.error = checkJoin(result.options, given);
        return result;
    }
    auto wasGiven = [&](std::string_view name) {
        return given[static_cast<size_t>(findOption(name) - Options)];
    };
    result.error = checkCombination(
        result.options, {wasGiven("--every"), wasGiven("--stats-every"), wasGiven("--y")});
    return result;
}

std::string usageText() {
    std::string text =
        "Usage: sotrilka_batch --world FILE [--lite] [--ticks N] [--set NAME=VALUE]... [--seed S]\n"
        "                      [--at T:ACTION]... [--stopped] [--state FILE] [--trace FILE]\n"
        "                      [--out FILE] [--stats FILE [--stats-every K]] [--plot FILE]\n"
        "                      [--frames DIR [--every K]]\n"
        "       sotrilka_batch --world FILE [--world FILE]... [--lite] [--ticks N]\n"
        "                      [--set NAME=VALUE]... [--at T:ACTION]...\n"
        "                      [--sweep NAME=FROM:TO:STEP | --sweep NAME=V1,V2,...]...\n"
        "                      [--seeds N] [--seed S] [--jobs N] [--shard I/N] [--resume]\n"
        "                      [--summary FILE] [--stats-dir DIR [--stats-every K]]\n"
        "                      [--aggregate FILE] [--sweep-plot FILE [--y COLUMN]]\n"
        "       sotrilka_batch --experiment FILE [OPTION]...\n"
        "       sotrilka_batch --join PART... --summary FILE\n\n"
        "Runs the simulation without a window: loads FILE and resets the world, applies the\n"
        "settings, starts the simulation and runs N ticks, then writes the outputs. A sweep\n"
        "makes one such run for every combination of the worlds, the swept values and the\n"
        "seeds, spread over the cores, and writes one summary row per run, in the order of\n"
        "the runs: the worlds vary slowest, then the swept settings, the seeds fastest.\n\n"
        "Options:\n";
    for (const OptionSpec& spec : Options) {
        std::string left = "  " + std::string(spec.name);
        if (!spec.argument.empty()) left += " " + std::string(spec.argument);
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "\n" + std::string(26, ' ');
        text += left + std::string(spec.help) + "\n";
    }
    text += "\nSettings (NAME: range, default):\n";
    for (const TSetting& s : Settings) {
        text += "  " + std::string(s.Name) + ": " + std::to_string(s.Min) + ".." +
                std::to_string(s.Max) + ", " + std::to_string(s.Default);
        if (s.Id == TSettingId::TimerInterval) text += " (no effect here)";
        text += "\n";
    }
    text +=
        "\nThe --stats and --summary columns are described in the README. The counts observe\n"
        "the run and never change it: --trace is the same with or without them.\n"
        "\nExit status: 0 success, 1 the world could not be loaded or an output not written,\n"
        "2 bad usage.\n";
    return text;
}

std::string versionText() {
    return "sotrilka_batch " + std::string(Version) + "\n";
}

}  // namespace sotrilka::batch
