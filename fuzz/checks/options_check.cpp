// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner's command line and its experiment files, through parseOptions.
//
// Command line (arguments split at NUL bytes), checked:
// - parsing is deterministic, and a refusal says why;
// - accepted options keep the documented bounds: every setting, swept value and --at
//   setting inside its range, no value swept twice, no --at after the last tick, the shard
//   inside its count, every count (--seeds, --every, --stats-every) at least 1, at most
//   100 000 000 runs, and the command line recorded as given;
// - accepted options written back as a command line (one option and its value after
//   another, in the order that matters) parse to the same options, and so do the same
//   options as an experiment file, one a line, wherever each value fits on a line and no
//   value names that file.
// Experiment file, checked:
// - a refusal is one line;
// - an accepted file records its text (less a byte order mark), and gives the same
//   options as its lines given on the command line, each split at its first blanks.
#include <algorithm>
#include <string>
#include <vector>

#include "batch/sweep.h"
#include "fuzz/checks/checks.h"
#include "fuzz/checks/scratch.h"
#include "world/settings.h"

namespace sotrilka::fuzz {

namespace {

using batch::BatchOptions;
using batch::ParseResult;

ParseResult Parse(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    const TInScratch here;
    return batch::parseOptions(views);
}

bool InRange(const TSetting* s, int v) {
    return s != nullptr && v >= s->Min && v <= s->Max;
}

TFailure Bounds(const BatchOptions& o) {
    for (const batch::SettingValue& s : o.settings) {
        if (!InRange(s.setting, s.value)) return "a --set value outside its range";
    }
    for (const batch::SweepRange& s : o.sweeps) {
        if (s.values.empty()) return "a --sweep of no value";
        for (size_t i = 0; i < s.values.size(); ++i) {
            if (!InRange(s.setting, s.values[i])) return "a swept value outside its range";
            if (std::count(s.values.begin(), s.values.end(), s.values[i]) != 1) {
                return "a value swept twice";
            }
        }
    }
    for (const batch::TimedAction& a : o.actions) {
        const run::Control& c = a.control;
        if (c.kind == run::ControlKind::Setting && !InRange(&SettingOf(c.setting), c.value)) {
            return "an --at setting outside its range";
        }
        if ((c.kind == run::ControlKind::Load || c.kind == run::ControlKind::Save) &&
            c.file.empty()) {
            return "an --at load or save of no file";
        }
        if (o.join.empty() && o.from.empty() && c.tick > o.ticks)
            return "an --at after the last tick";
    }
    if (o.shardCount < 1 || o.shardIndex >= o.shardCount) return "a shard outside its count";
    if (o.seeds < 1 || o.every < 1 || o.statsEvery < 1) return "a count below 1";
    if (o.join.empty() && o.world.empty() && o.from.empty()) return "accepted without a world";
    if (o.isSweep() && batch::combinationCount(o) > 100'000'000) return "over 100000000 runs";
    return std::nullopt;
}

// Options and values, in an order that gives `o` again.
std::vector<std::string> CommandLineOf(const BatchOptions& o) {
    std::vector<std::string> args;
    auto add = [&args](std::string_view name, std::string value) {
        args.emplace_back(name);
        args.push_back(std::move(value));
    };
    if (!o.join.empty()) {
        args.emplace_back("--join");
        args.insert(args.end(), o.join.begin(), o.join.end());
        add("--summary", o.summary);
        if (!o.aggregate.empty()) add("--aggregate", o.aggregate);
        if (!o.sweepPlot.empty()) add("--sweep-plot", o.sweepPlot);
        if (o.y != BatchOptions{}.y)
            for (const std::string& y : o.y)
                add("--y", y);
    } else {
        for (const std::string& w : o.worlds)
            add("--world", w);
        if (o.lite) args.emplace_back("--lite");
        add("--ticks", std::to_string(o.ticks));
        for (const batch::SettingValue& s : o.settings)
            add("--set", batch::settingText(s));
        for (const batch::TimedAction& a : o.actions)
            add("--at", a.text);
        if (o.stopped) args.emplace_back("--stopped");
        add("--seed", std::to_string(o.seed));
        for (const auto& [name, value] : {std::pair{"--state", &o.state},
                                          {"--trace", &o.trace},
                                          {"--out", &o.out},
                                          {"--stats", &o.stats},
                                          {"--plot", &o.plot},
                                          {"--frames", &o.frames},
                                          {"--summary", &o.summary},
                                          {"--stats-dir", &o.statsDir},
                                          {"--aggregate", &o.aggregate},
                                          {"--sweep-plot", &o.sweepPlot},
                                          {"--series", &o.series},
                                          {"--from", &o.from}}) {
            if (!value->empty()) add(name, *value);
        }
        if (o.y != BatchOptions{}.y)
            for (const std::string& y : o.y)
                add("--y", y);
        for (const observe::Region& r : o.areas.regions)
            add("--region", observe::regionText(r));
        if (o.areas.patches) args.emplace_back("--patches");
        if (o.statsEvery != 1) add("--stats-every", std::to_string(o.statsEvery));
        if (o.every != 1) add("--every", std::to_string(o.every));
        for (const batch::SweepRange& s : o.sweeps)
            add("--sweep", s.text);
        if (o.seeds != 1) add("--seeds", std::to_string(o.seeds));
        if (o.jobs != 0) add("--jobs", std::to_string(o.jobs));
        if (o.shardCount != 1) {
            add("--shard", std::to_string(o.shardIndex) + "/" + std::to_string(o.shardCount));
        }
        if (o.resume) args.emplace_back("--resume");
        for (const run::Condition& c : o.until)
            add("--until", c.text);
        for (const batch::NamedCondition& e : o.events)
            add("--event", e.name + "=" + e.condition.text);
        if (o.check) args.emplace_back("--check");
    }
    if (o.progress == batch::ProgressMode::On) args.emplace_back("--progress");
    if (o.progress == batch::ProgressMode::Off) args.emplace_back("--quiet");
    return args;
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The same arguments as experiment lines "NAME VALUE", or nothing when a value cannot be
// one line's value (a line end in it, blanks at its ends, empty) or --join has several.
std::optional<std::string> ExperimentOf(const std::vector<std::string>& args) {
    std::string text;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        text += a;
        const bool flag = a == "--lite" || a == "--stopped" || a == "--resume" ||
                          a == "--progress" || a == "--quiet" || a == "--patches";
        if (!flag) {
            if (i + 1 >= args.size()) return std::nullopt;
            const std::string& v = args[++i];
            if (v.empty() || Blank(v.front()) || Blank(v.back()) ||
                v.find('\n') != std::string::npos) {
                return std::nullopt;
            }
            // What a line cannot hold: a second option after a blank, and a join part with
            // blanks in it (a line for each part), unless it names a file.
            for (size_t at = v.find("--"); at != std::string::npos; at = v.find("--", at + 2)) {
                if (at > 0 && Blank(v[at - 1])) return std::nullopt;
            }
            if (a == "--join" && std::any_of(v.begin(), v.end(), Blank)) return std::nullopt;
            text += " " + v;
            if (a == "--join" && i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                return std::nullopt;
            }
        }
        text += "\n";
    }
    return text;
}

std::vector<std::string> SplitAtNul(std::string_view input) {
    std::vector<std::string> args;
    for (size_t start = 0;;) {
        const size_t end = std::min(input.find('\0', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        if (end == input.size()) break;
        start = end + 1;
    }
    return args;
}

// The experiment file `text` accepted as `parsed`: the same as its lines as arguments.
TFailure SameAsItsLines(std::string_view text, const ParseResult& parsed) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (parsed.options.experimentText != text) return "the experiment's text not recorded as read";
    std::vector<std::string> args;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && Blank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && Blank(line.back()))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t gap = std::min(line.find_first_of(" \t\r"), line.size());
        args.emplace_back(line.substr(0, gap));
        const size_t value = line.find_first_not_of(" \t\r", gap);
        if (value != std::string_view::npos) args.emplace_back(line.substr(value));
    }
    const ParseResult direct = Parse(args);
    if (direct.error) {
        return "an accepted experiment whose lines as arguments are refused: " + *direct.error;
    }
    if (Describe(direct.options, false) != Describe(parsed.options, false)) {
        return "an experiment gives other options than its lines as arguments";
    }
    return std::nullopt;
}

}  // namespace

TFailure CheckOptions(std::string_view input) {
    const std::vector<std::string> args = SplitAtNul(input);
    const ParseResult parsed = Parse(args);
    const ParseResult again = Parse(args);
    if (parsed.error != again.error ||
        Describe(parsed.options, true) != Describe(again.options, true)) {
        return "one command line parsed two ways";
    }
    if (parsed.error) {
        if (parsed.error->empty()) return "a refusal with an empty message";
        return std::nullopt;
    }
    const BatchOptions& o = parsed.options;
    if (o.commandLine != args) return "the command line not recorded as given";
    if (o.help || o.version) return std::nullopt;
    if (auto broken = Bounds(o)) return broken;
    if (!o.experiment.empty()) return std::nullopt;  // its options are the file's, checked there
    const std::vector<std::string> canonical = CommandLineOf(o);
    const ParseResult written = Parse(canonical);
    if (written.error) return "accepted options written back are refused: " + *written.error;
    if (Describe(written.options, false) != Describe(o, false)) {
        return "accepted options written back parse to others";
    }
    // The experiment file is compared unless an argument names it: the program refuses an
    // output or a world that would be the experiment it reads.
    const bool namesTheFile = std::any_of(
        canonical.begin(), canonical.end(),
        [](const std::string& a) { return a.find("options-experiment.txt") != std::string::npos; });
    const auto text = ExperimentOf(canonical);
    if (text && !namesTheFile) {
        // A relative name, so that the relative paths in it stay as they are.
        WriteScratch(ScratchPath("options-experiment.txt"), *text);
        const ParseResult fromFile = Parse({"--experiment", "options-experiment.txt"});
        if (fromFile.error) {
            return "accepted options as an experiment file are refused: " + *fromFile.error;
        }
        if (Describe(fromFile.options, false) != Describe(o, false)) {
            return "accepted options as an experiment file parse to others";
        }
    }
    return std::nullopt;
}

TFailure CheckExperiment(std::string_view input) {
    // A relative name: the file's folder is the working one, and its paths stay as written.
    WriteScratch(ScratchPath("experiment.txt"), input);
    const ParseResult parsed = Parse({"--experiment", "experiment.txt"});
    if (parsed.error) {
        if (!IsOneLine(*parsed.error)) return "a refusal not on one line: " + *parsed.error;
        return std::nullopt;
    }
    if (parsed.options.experiment != "experiment.txt") return "the experiment's name not recorded";
    if (parsed.options.help || parsed.options.version) return SameAsItsLines(input, parsed);
    if (auto broken = Bounds(parsed.options)) return broken;
    return SameAsItsLines(input, parsed);
}

}  // namespace sotrilka::fuzz
