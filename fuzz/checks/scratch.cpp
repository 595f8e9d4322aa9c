// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/checks/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace sotrilka::fuzz {

namespace {

// Never destroyed, so that the removal at exit still has its name.
const std::string& ScratchFolder() {
    // The lambda runs once, on the first call; later calls return the same folder. The string is
    // allocated and deliberately never freed.
    static const std::string* const folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        // Must be a writable string: mkdtemp replaces the six X's in place, so after the call
        // `pattern` holds the real folder's name.
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/sotrilka-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("sotrilka fuzz: cannot make a scratch folder");
            std::abort();
        }
        // Registered only once the folder exists. The handler calls ScratchFolder() again, which
        // by then just returns the stored name. Errors go to `ignored` because an exception
        // leaving an exit handler would terminate the process. std::abort skips these handlers, so
        // the folder outlives a run that ends that way.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

// Escapes just the quote and the backslash, enough to tell a quote in the text from the closing
// one: a"b is written as "a\"b". A line feed goes out as it is.
void Quoted(std::ostream& out, std::string_view text) {
    out << '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out << '\\';
        out << c;
    }
    out << '"';
}

}  // namespace

std::string ScratchPath(std::string_view name) {
    return ScratchFolder() + "/" + std::string(name);
}

void WriteScratch(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only at that point, as well as a file that never opened.
    out.close();
    if (!out) {
        std::fprintf(stderr, "sotrilka fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `Before` is filled in the initialiser list, ahead of the change of folder in the body. The
// working folder belongs to the whole process, so nested objects must end in reverse order.
TInScratch::TInScratch() : Before(std::filesystem::current_path().string()) {
    std::filesystem::current_path(ScratchFolder());
}

TInScratch::~TInScratch() {
    std::error_code ignored;
    // The overload with an error code is used because a destructor must not throw.
    std::filesystem::current_path(Before, ignored);
}

bool IsOneLine(std::string_view message) {
    // A line feed at the very end counts too, so CheckSummary cuts the last one off a join's
    // message before asking.
    return !message.empty() && message.find('\n') == std::string_view::npos;
}

std::string Describe(const batch::BatchOptions& o, bool withSource) {
    std::ostringstream out;
    // Starts a new line with the name and hands back the stream, so a value can be chained with <<
    // or the stream passed on to Quoted.
    auto field = [&out](std::string_view name) -> std::ostream& {
        out << '\n' << name << ' ';
        return out;
    };
    // Lists print one line per item in order, and an empty list prints nothing, so a difference in
    // length or order shows in the text.
    for (const std::string& w : o.worlds)
        Quoted(field("world"), w);
    Quoted(field("first world"), o.world);
    field("lite") << o.lite;
    field("ticks") << o.ticks;
    for (const batch::SettingValue& s : o.settings)
        field("set") << s.setting->Name << '=' << s.value;
    for (const batch::TimedAction& a : o.actions) {
        field("at") << run::controlText(a.control) << ' ';
        Quoted(out, a.text);
    }
    for (const run::Condition& c : o.until)
        Quoted(field("until"), c.text);
    for (const batch::NamedCondition& e : o.events)
        Quoted(field("event"), e.name + "=" + e.condition.text);
    field("stopped") << o.stopped;
    field("seed") << o.seed;
    // The first pair fixes the element type for the whole list; pointers avoid copying the texts.
    for (const auto& [name, value] : {std::pair{"state", &o.state},
                                      {"trace", &o.trace},
                                      {"out", &o.out},
                                      {"stats", &o.stats},
                                      {"plot", &o.plot},
                                      {"frames", &o.frames},
                                      {"summary", &o.summary},
                                      {"stats dir", &o.statsDir},
                                      {"aggregate", &o.aggregate},
                                      {"sweep plot", &o.sweepPlot},
                                      {"series", &o.series},
                                      {"from", &o.from}}) {
        Quoted(field(name), *value);
    }
    for (const std::string& y : o.y)
        Quoted(field("y"), y);
    for (const observe::Region& r : o.areas.regions)
        Quoted(field("region"), observe::regionText(r));
    field("patches") << o.areas.patches;
    field("stats every") << o.statsEvery;
    field("every") << o.every;
    field("progress") << static_cast<int>(o.progress);
    for (const batch::SweepRange& s : o.sweeps) {
        field("sweep") << s.setting->Name;
        // Both the expanded values and the text are printed, so sweeps with equal values but
        // different texts still differ.
        for (const int v : s.values)
            out << ' ' << v;
        Quoted(out << ' ', s.text);
    }
    field("seeds") << o.seeds;
    field("jobs") << o.jobs;
    field("shard") << o.shardIndex << '/' << o.shardCount;
    field("resume") << o.resume;
    for (const std::string& j : o.join)
        Quoted(field("join"), j);
    field("help") << o.help;
    field("version") << o.version;
    field("check") << o.check;
    if (withSource) {
        Quoted(field("experiment"), o.experiment);
        Quoted(field("experiment text"), o.experimentText);
        for (const std::string& a : o.commandLine)
            Quoted(field("argument"), a);
    }
    return out.str();
}

// The date, shard and command line are included, so CheckSummary first sets those in its expected
// sidecar before comparing.
std::string Describe(const batch::Sidecar& s) {
    std::ostringstream out;
    // Unlike the lists of the options, a whole list shares one line and its name appears even when
    // it is empty: items a and b under settings give settings "a" "b".
    auto texts = [&out](std::string_view name, const std::vector<std::string>& items) {
        out << '\n' << name;
        for (const std::string& item : items)
            Quoted(out << ' ', item);
    };
    Quoted(out << "program ", s.program);
    Quoted(out << "\nversion ", s.version);
    texts("command line", s.commandLine);
    for (const batch::SidecarWorld& w : s.worlds) {
        Quoted(out << "\nworld ", w.name);
        Quoted(out << ' ' << w.size << ' ', w.sha256);
    }
    out << "\nseed " << s.seed << "\nseeds " << s.seeds;
    texts("settings", s.settings);
    texts("sweeps", s.sweeps);
    texts("actions", s.actions);
    out << "\nticks " << s.ticks << "\nstopped " << s.stopped << "\nruns " << s.runs << "\nshard "
        << s.shardIndex << '/' << s.shardCount;
    Quoted(out << "\ndate ", s.date);
    out << "\nstats every " << s.statsEvery;
    // Without a run these lines are missing altogether, so a sidecar with no run never matches one
    // that has a run.
    if (s.run) {
        out << "\nrun " << s.run->number << ' ' << s.run->seed << ' ';
        Quoted(out, s.run->world);
        texts(" swept", s.run->swept);
    }
    Quoted(out << "\nexperiment ", s.experiment);
    Quoted(out << ' ', s.experimentText);
    return out.str();
}

}  // namespace sotrilka::fuzz
