#include "batch/run.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "batch/frames.h"
#include "batch/plot.h"
#include "batch/progress.h"
#include "batch/state_text.h"
#include "batch/trace.h"
#include "observe/statistics.h"
#include "picture/picture_file.h"
#include "world/simulation.h"
#include "world/tick.h"

namespace sotrilka::batch {

namespace {

// Written whole or not at all: nothing appears under the name unless commit() succeeds.
class OutputFile {
  public:
    explicit OutputFile(const std::string& name)
        : name_(name), file_(QString::fromStdString(name)) {}

    std::optional<std::string> open() {
        if (!file_.open(QIODevice::WriteOnly)) return failure("Cannot create file ");
        return std::nullopt;
    }
    void write(const std::string& bytes) {
        if (ok_ && file_.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                       static_cast<qint64>(bytes.size())) {
            ok_ = false;
        }
    }
    std::optional<std::string> commit() {
        if (!ok_) {
            std::string message = failure("Cannot write file ");
            file_.cancelWriting();  // the destructor then drops the half-written copy
            return message;
        }
        if (!file_.commit()) return failure("Cannot write file ");
        return std::nullopt;
    }

  private:
    std::string failure(const char* what) const {
        return what + name_ + ": " + file_.errorString().toStdString();
    }

    std::string name_;
    QSaveFile file_;
    bool ok_ = true;
};

std::optional<std::string> writeWhole(const std::string& name, const std::string& bytes) {
    OutputFile file(name);
    if (auto error = file.open()) return error;
    file.write(bytes);
    return file.commit();
}

constexpr size_t OutputChunk = 1 << 16;

// A text output written a chunk at a time while the run goes on.
struct StreamedOutput {
    std::optional<OutputFile> file;
    std::string buffer;

    // Opened before the run, so that an unwritable file costs no ticks.
    std::optional<std::string> open(const std::string& name) {
        if (name.empty()) return std::nullopt;
        file.emplace(name);
        buffer.reserve(OutputChunk + 512);
        return file->open();
    }
    explicit operator bool() const { return file.has_value(); }
    void flushIfFull() {
        if (buffer.size() >= OutputChunk) {
            file->write(buffer);
            buffer.clear();
        }
    }
    std::optional<std::string> finish() {
        if (!file) return std::nullopt;
        file->write(buffer);
        return file->commit();
    }
};

std::string statsHeader() {
    std::string header = "tick,TickCount";
    for (const std::string_view column : observe::CountColumns)
        header += "," + std::string(column);
    return header + "\n";
}

std::string plotTitle(const BatchOptions& options) {
    return "Sotrilka: " +
           QFileInfo(QString::fromStdString(options.world)).fileName().toStdString() + ", " +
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
    if (auto error = LoadPicture(options.world, *picture)) {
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
    std::optional<OutputFile> plot;
    FrameWriter frames;
    if (failed(trace.open(options.trace)) || failed(stats.open(options.stats))) return ExitFailed;
    if (!options.plot.empty()) {
        plot.emplace(options.plot);
        if (failed(plot->open())) return ExitFailed;
    }
    if (failed(frames.open(options))) return ExitFailed;
    if (frames.due(0)) frames.write(0, sim->World);
    if (stats) stats.buffer = statsHeader();

    std::vector<PlotPoint> points;
    const uint64_t plotEvery =
        std::max<uint64_t>(1, (options.ticks + PlotPointsMax - 1) / PlotPointsMax);
    if (plot) {
        points.reserve(options.ticks / plotEvery + 2);
        points.push_back({0, observe::countTick(*sim)});
    }

    int status = ExitOk;
    TraceWriter traceWriter;
    // Follows the pixels the ticks write rather than counting the raster after each.
    observe::TickCounter counter;
    ProgressLine progress(options.progress, stderrIsTerminal(err), err, "ticks", options.ticks);
    for (uint64_t i = 1; i <= options.ticks; ++i) {
        SimulationTick(*sim);
        if (trace) {
            traceWriter.appendLine(i, *sim, trace.buffer);
            trace.flushIfFull();
        }
        const bool plotDue = plot && (i % plotEvery == 0 || i == options.ticks);
        if (stats || plotDue) {
            const observe::TickCounts counts = counter.count(*sim);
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
            plot->write(png);
            if (failed(plot->commit())) status = ExitFailed;
        }
    }
    if (writeFinalOutputs(options, *sim, err) != ExitOk) status = ExitFailed;
    if (!options.summary.empty() &&
        failed(
            writeWhole(options.summary, summaryHeader() + summaryRow(0, options, choice, *sim)))) {
        status = ExitFailed;
    }
    return status;
}

int runSweep(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    auto picture = std::make_unique<TWorld>();
    if (auto error = LoadPicture(options.world, *picture)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    std::optional<OutputFile> summaryFile;
    if (!options.summary.empty()) {
        summaryFile.emplace(options.summary);
        if (auto error = summaryFile->open()) {
            err << *error << ".\n";
            return ExitFailed;
        }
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
            summaryFile->write(text);
        } else {
            out << text;
        }
    };
    ProgressLine progress(options.progress, stderrIsTerminal(err), err, "runs", runs);

    std::atomic<uint64_t> nextRun{0};
    auto work = [&] {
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
    };
    std::vector<std::thread> threads;
    for (unsigned j = 1; j < jobs; ++j)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    if (!pendingText.empty()) writeText(pendingText);  // the header of an empty shard
    progress.finish(runs);

    if (summaryFile) {
        if (auto error = summaryFile->commit()) {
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
    if (auto error = LoadPicture(options.world, *picture)) return error;
    startLoadedRun(options, *picture, {options.seed, {}}, sim);
    return std::nullopt;
}

int writeFinalOutputs(const BatchOptions& options, const TSimulation& sim, std::ostream& err) {
    int status = ExitOk;
    auto report = [&](std::optional<std::string> error) {
        if (error) {
            err << *error << ".\n";
            status = ExitFailed;
        }
    };
    if (!options.state.empty()) report(writeWhole(options.state, stateText(sim)));
    if (!options.out.empty()) report(SavePicture(options.out, sim.World));
    return status;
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
    return options.isSweep() ? runSweep(options, out, err) : runOne(options, err);
}

}  // namespace sotrilka::batch
