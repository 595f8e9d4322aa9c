#include "batch/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "batch/frames.h"
#include "batch/plot.h"
#include "batch/progress.h"
#include "batch/state_text.h"
#include "batch/trace.h"
#include "observe/statistics.h"
#include "picture/output_file.h"
#include "picture/picture_file.h"
#include "world/simulation.h"
#include "world/tick.h"

namespace sotrilka::batch {

namespace {

constexpr size_t OutputChunk = 1 << 16;

// A text output written a chunk at a time while the run goes on.
struct StreamedOutput {
    std::optional<TOutputFile> file;
    std::string buffer;

    explicit operator bool() const { return file.has_value(); }
    void flushIfFull() {
        if (buffer.size() >= OutputChunk) {
            file->Write(buffer);
            buffer.clear();
        }
    }
    std::optional<std::string> finish() {
        if (!file) return std::nullopt;
        file->Write(buffer);
        return file->Commit();
    }
};

// Outputs are opened before the run, so that one that cannot be made costs no ticks.
std::optional<std::string> openOutput(const std::string& name, std::optional<TOutputFile>& file) {
    if (name.empty()) return std::nullopt;
    file.emplace(name);
    return file->Open();
}

// The world is opened by the bytes of its name, and only a regular file is read: a FIFO
// would wait for a writer for ever.
std::optional<std::string> loadWorld(const std::string& name, TWorld& world) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return "Cannot open file " + name;
    struct stat info {};
    std::optional<std::string> result;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = "Cannot open file " + name;
    } else {
        try {
            result = LoadPictureFromDescriptor(fd, name, world);
        } catch (const std::bad_alloc&) {
            result = "Not enough memory to load the picture";
        }
    }
    ::close(fd);
    return result;
}

struct FinalOutputs {
    std::optional<TOutputFile> state;
    std::optional<TOutputFile> out;

    std::optional<std::string> open(const BatchOptions& options) {
        if (auto error = openOutput(options.state, state)) return error;
        return openOutput(options.out, out);
    }
    // Each on its own: one that failed loses no other.
    int write(const TSimulation& sim, std::ostream& err) {
        int status = ExitOk;
        auto report = [&](std::optional<std::string> error) {
            if (error) {
                err << *error << ".\n";
                status = ExitFailed;
            }
        };
        if (state) {
            state->Write(stateText(sim));
            report(state->Commit());
        }
        if (out) report(SavePicture(*out, sim.World));
        return status;
    }
};

std::string statsHeader() {
    std::string header = "tick,TickCount";
    for (const std::string_view column : observe::CountColumns)
        header += "," + std::string(column);
    return header + "\n";
}

std::string plotTitle(const BatchOptions& options) {
    const std::string name = std::filesystem::path(options.world).filename().string();
    return "Sotrilka: " + QFile::decodeName(name.c_str()).toStdString() + ", " +
           std::to_string(options.ticks) + " ticks, " +
           (options.lite ? "ants only" : "ants, guards and predators");
}

std::string plotDetail(const BatchOptions& options) {
    std::string detail;
    const std::vector<int> values = settingValues(options, {options.seed, {}});
    for (size_t i = 0; i < Settings.size(); ++i) {
        if (Settings[i].Id == TSettingId::TimerInterval) continue;
        if (!detail.empty()) detail += ", ";
        detail += std::string(Settings[i].Name) + " " + std::to_string(values[i]);
    }
    return detail + ", seed " + std::to_string(options.seed);
}

int runOne(const BatchOptions& options, std::ostream& err) {
    auto picture = std::make_unique<TWorld>();
    if (auto error = loadWorld(options.world, *picture)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    auto sim = std::make_unique<TSimulation>();
    const RunChoice choice{options.seed, {}};
    startLoadedRun(options, *picture, choice, *sim);
    picture.reset();

    auto failed = [&err](const std::optional<std::string>& error) {
        if (error) err << *error << ".\n";
        return error.has_value();
    };
    StreamedOutput trace;
    StreamedOutput stats;
    std::optional<TOutputFile> plot;
    FinalOutputs finals;
    std::optional<TOutputFile> summary;
    FrameWriter frames;
    if (failed(openOutput(options.trace, trace.file)) ||
        failed(openOutput(options.stats, stats.file)) || failed(openOutput(options.plot, plot)) ||
        failed(finals.open(options)) || failed(openOutput(options.summary, summary)) ||
        failed(frames.open(options, sim->World))) {
        return ExitFailed;
    }
    if (trace) trace.buffer.reserve(OutputChunk + 512);
    if (stats) stats.buffer.reserve(OutputChunk + 512);
    if (frames.due(0)) frames.write(0, sim->World);
    if (stats) stats.buffer = statsHeader();

    std::vector<PlotPoint> points;
    const uint64_t plotEvery = plotStep(options.ticks);
    if (plot) {
        points.reserve(options.ticks / plotEvery + 2);
        points.push_back({0, observe::countTick(*sim)});
    }

    int status = ExitOk;
    TraceWriter traceWriter;
    ProgressLine progress(options.progress, stderrIsTerminal(err), err, "ticks", options.ticks);
    for (uint64_t i = 0; i < options.ticks;) {
        ++i;
        SimulationTick(*sim);
        if (trace) {
            traceWriter.appendLine(i, *sim, trace.buffer);
            trace.flushIfFull();
        }
        const bool plotDue = plot && (i % plotEvery == 0 || i == options.ticks);
        if (stats || plotDue) {
            const observe::TickCounts counts = observe::countTick(*sim);
            if (stats) {
                observe::appendNumber(i, stats.buffer);
                stats.buffer.push_back(',');
                observe::appendNumber(sim->Params.TickCount, stats.buffer);
                observe::appendCounts(counts, stats.buffer);
                stats.buffer.push_back('\n');
                stats.flushIfFull();
            }
            if (plotDue) points.push_back({i, counts});
        }
        if (frames.due(i)) frames.write(i, sim->World);
        progress.update(i);
    }
    progress.finish(options.ticks);

    if (failed(frames.finish())) status = ExitFailed;
    // Each output on its own: one that failed loses no other.
    if (failed(trace.finish())) status = ExitFailed;
    if (failed(stats.finish())) status = ExitFailed;
    if (plot) {
        std::string png;
        const PlotInfo info{plotTitle(options), plotDetail(options), options.lite};
        if (failed(plotPng(points, info, png))) {
            status = ExitFailed;
        } else {
            plot->Write(png);
            if (failed(plot->Commit())) status = ExitFailed;
        }
    }
    if (finals.write(*sim, err) != ExitOk) status = ExitFailed;
    if (summary) {
        summary->Write(summaryHeader() + summaryRow(0, options, choice, *sim));
        if (failed(summary->Commit())) status = ExitFailed;
    }
    return status;
}

int runSweep(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    auto picture = std::make_unique<TWorld>();
    if (auto error = loadWorld(options.world, *picture)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    std::optional<TOutputFile> summaryFile;
    if (auto error = openOutput(options.summary, summaryFile)) {
        err << *error << ".\n";
        return ExitFailed;
    }

    // This shard's combinations are I, I + N, ...; position p is combination I + p * N.
    const uint64_t combinations = combinationCount(options);
    const uint64_t runs = combinations > options.shardIndex
                              ? (combinations - options.shardIndex - 1) / options.shardCount + 1
                              : 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto jobs = static_cast<unsigned>(
        std::min<uint64_t>(options.jobs != 0 ? options.jobs : cores, std::max<uint64_t>(runs, 1)));

    // Rows are written in the order of the combinations, whichever run ends first.
    std::mutex mutex;
    std::map<uint64_t, std::string> finished;
    uint64_t nextToWrite = 0;
    std::string pendingText = summaryHeader();
    auto writeText = [&](const std::string& text) {
        if (summaryFile) {
            summaryFile->Write(text);
        } else {
            out << text;
        }
    };
    ProgressLine progress(options.progress, stderrIsTerminal(err), err, "runs", runs);

    std::atomic<uint64_t> nextRun{0};
    bool outOfMemory = false;
    auto work = [&] {
        try {
            for (uint64_t p = nextRun++; p < runs; p = nextRun++) {
                const uint64_t index = options.shardIndex + p * options.shardCount;
                const RunChoice choice = choiceOf(options, index);
                auto sim = std::make_unique<TSimulation>();
                startLoadedRun(options, *picture, choice, *sim);
                for (uint64_t i = 0; i < options.ticks; ++i)
                    SimulationTick(*sim);
                std::string row = summaryRow(index, options, choice, *sim);

                const std::lock_guard lock(mutex);
                finished.emplace(p, std::move(row));
                for (auto it = finished.begin(); it != finished.end() && it->first == nextToWrite;
                     it = finished.erase(it), ++nextToWrite) {
                    pendingText += it->second;
                }
                if (pendingText.size() >= OutputChunk || nextToWrite == runs) {
                    writeText(pendingText);
                    pendingText.clear();
                }
                progress.updateNow(nextToWrite);
            }
        } catch (const std::bad_alloc&) {
            // The other workers end with the run they are in.
            nextRun = runs;
            const std::lock_guard lock(mutex);
            outOfMemory = true;
        }
    };
    std::vector<std::thread> threads;
    for (unsigned j = 1; j < jobs; ++j) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the runs are shared among the threads there are
        }
    }
    work();
    for (std::thread& t : threads)
        t.join();
    if (outOfMemory) {
        progress.finish(nextToWrite);
        err << OutOfMemoryMessage << "\n";
        return ExitFailed;
    }
    if (!pendingText.empty()) writeText(pendingText);  // the header of an empty shard
    progress.finish(runs);

    if (summaryFile) {
        if (auto error = summaryFile->Commit()) {
            err << *error << ".\n";
            return ExitFailed;
        }
    } else {
        out.flush();
        if (!out) {
            err << "Cannot write the summary to standard output.\n";
            return ExitFailed;
        }
    }
    return ExitOk;
}

}  // namespace

void startLoadedRun(const BatchOptions& options, const TWorld& picture, const RunChoice& choice,
                    TSimulation& sim) {
    sim.Program = options.lite ? TProgram::AntsOnly : TProgram::Full;
    sim.RandomState.S = choice.seed;

    StartUp(sim);
    sim.World = picture;
    ResetWorld(sim);

    // As the settings panel: each scroll bar stores its value, then OK resets once.
    if (!options.settings.empty() || !choice.swept.empty()) {
        for (const SettingValue& s : options.settings)
            ApplySetting(sim.Params, s.setting->Id, s.value);
        for (const SettingValue& s : choice.swept)
            ApplySetting(sim.Params, s.setting->Id, s.value);
        ResetWorld(sim);
    }

    if (!options.stopped) sim.Params.Running = true;
    sim.Totals = {};
}

std::optional<std::string> startRun(const BatchOptions& options, TSimulation& sim) {
    auto picture = std::make_unique<TWorld>();
    if (auto error = loadWorld(options.world, *picture)) return error;
    startLoadedRun(options, *picture, {options.seed, {}}, sim);
    return std::nullopt;
}

int writeFinalOutputs(const BatchOptions& options, const TSimulation& sim, std::ostream& err) {
    FinalOutputs finals;
    if (auto error = finals.open(options)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    return finals.write(sim, err);
}

std::vector<int> settingValues(const BatchOptions& options, const RunChoice& choice) {
    std::vector<int> values;
    for (const TSetting& s : Settings)
        values.push_back(s.Default);
    auto apply = [&](const SettingValue& v) {
        values[static_cast<size_t>(v.setting - Settings.data())] = v.value;
    };
    std::for_each(options.settings.begin(), options.settings.end(), apply);
    std::for_each(choice.swept.begin(), choice.swept.end(), apply);
    return values;
}

std::string summaryHeader() {
    std::string header = "run,seed";
    for (const TSetting& s : Settings)
        header += "," + std::string(s.Name);
    header += ",ticks,TickCount";
    for (const std::string_view column : observe::CountColumns)
        header += "," + std::string(column);
    return header + ",raster_hash\n";
}

std::string summaryRow(uint64_t run, const BatchOptions& options, const RunChoice& choice,
                       const TSimulation& sim) {
    std::string row;
    observe::appendNumber(run, row);
    row.push_back(',');
    observe::appendNumber(choice.seed, row);
    for (const int v : settingValues(options, choice)) {
        row.push_back(',');
        observe::appendNumber(static_cast<uint64_t>(v), row);
    }
    row.push_back(',');
    observe::appendNumber(options.ticks, row);
    row.push_back(',');
    observe::appendNumber(sim.Params.TickCount, row);
    observe::appendCounts(observe::countTick(sim), row);
    row += "," + hashHex(rasterHash(sim.World)) + "\n";
    return row;
}

uint32_t replicateSeed(uint32_t seed, uint32_t replicate) {
    return seed + replicate * ReplicateSeedStride;
}

uint64_t combinationCount(const BatchOptions& options) {
    uint64_t count = options.seeds;
    for (const SweepRange& s : options.sweeps)
        count *= static_cast<uint64_t>(s.count());
    return count;
}

RunChoice choiceOf(const BatchOptions& options, uint64_t index) {
    RunChoice choice;
    choice.seed = replicateSeed(options.seed, static_cast<uint32_t>(index % options.seeds));
    index /= options.seeds;
    choice.swept.resize(options.sweeps.size());
    for (size_t k = options.sweeps.size(); k-- > 0;) {
        const SweepRange& s = options.sweeps[k];
        const auto n = static_cast<uint64_t>(s.count());
        choice.swept[k] = {s.setting, s.value(static_cast<int>(index % n))};
        index /= n;
    }
    return choice;
}

int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return options.isSweep() ? runSweep(options, out, err) : runOne(options, err);
    } catch (const std::bad_alloc&) {
        // Unwound: every output not yet committed has dropped its temporary file.
        err << OutOfMemoryMessage << "\n";
        return ExitFailed;
    }
}

}  // namespace sotrilka::batch
