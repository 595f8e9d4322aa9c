// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/sweep.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "batch/aggregate.h"
#include "batch/outputs.h"
#include "batch/plot.h"
#include "batch/progress.h"
#include "batch/run.h"
#include "batch/single_run.h"
#include "batch/sweep_plot.h"
#include "batch/trace.h"
#include "observe/spread.h"
#include "observe/statistics.h"
#include "picture/picture_file.h"
#include "world/tick.h"

namespace sotrilka::batch {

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

const std::string& worldName(const BatchOptions& options, const RunChoice& choice) {
    return options.worlds.empty() ? options.world : options.worlds[choice.world];
}

std::string_view programName(const BatchOptions& options) {
    return options.lite ? "lite" : "full";
}

std::string csvCell(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string cell = "\"";
    for (const char c : text) {
        if (c == '"') cell.push_back('"');
        cell.push_back(c);
    }
    return cell + "\"";
}

std::string summaryHeader() {
    std::string header = "run,world,program,seed";
    for (const TSetting& s : Settings)
        header += "," + std::string(s.Name);
    header += ",ticks,TickCount,food_start";
    for (const std::string_view column : observe::CountColumns)
        header += "," + std::string(column);
    return header + ",raster_hash\n";
}

std::string summaryRow(uint64_t run, const BatchOptions& options, const RunChoice& choice,
                       uint64_t foodStart, const TSimulation& sim) {
    std::string row;
    observe::appendNumber(run, row);
    row +=
        "," + csvCell(worldName(options, choice)) + "," + std::string(programName(options)) + ",";
    observe::appendNumber(choice.seed, row);
    for (const int v : settingValues(options, choice)) {
        row.push_back(',');
        observe::appendNumber(static_cast<uint64_t>(v), row);
    }
    row.push_back(',');
    observe::appendNumber(options.ticks, row);
    row.push_back(',');
    observe::appendNumber(sim.Params.TickCount, row);
    row.push_back(',');
    observe::appendNumber(foodStart, row);
    observe::appendCounts(observe::countTick(sim), row);
    row += "," + hashHex(rasterHash(sim.World)) + "\n";
    return row;
}

std::string statsHeader() {
    std::string header = "tick,TickCount";
    for (const std::string_view column : observe::CountColumns)
        header += "," + std::string(column);
    return header + "\n";
}

void appendStatsRow(uint64_t tick, const TSimulation& sim, std::string& out) {
    observe::appendNumber(tick, out);
    out.push_back(',');
    observe::appendNumber(sim.Params.TickCount, out);
    observe::appendCounts(observe::countTick(sim), out);
    out.push_back('\n');
}

uint32_t replicateSeed(uint32_t seed, uint32_t replicate) {
    return seed + replicate * ReplicateSeedStride;
}

uint64_t combinationCount(const BatchOptions& options) {
    uint64_t count = options.seeds * std::max<uint64_t>(options.worlds.size(), 1);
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
    choice.world = static_cast<size_t>(index);
    return choice;
}

namespace {

// The measures of a finished run, in the order of measuredColumns().
Measures measuresOf(const TSimulation& sim, uint64_t foodStart) {
    Measures m = {sim.Params.TickCount, foodStart};
    for (const uint64_t v : observe::countValues(observe::countTick(sim)))
        m.push_back(v);
    return m;
}

std::string runFileName(const std::string& folder, uint64_t run) {
    char name[40];
    std::snprintf(name, sizeof name, "run_%06llu.csv", static_cast<unsigned long long>(run));
    return (std::filesystem::path(folder) / name).string();
}

std::string sweepPlotTitle(const BatchOptions& options) {
    std::string worlds;
    for (const std::string& w : options.worlds) {
        if (!worlds.empty()) worlds += ", ";
        worlds += std::filesystem::path(w).filename().string();
    }
    return "Sotrilka: " + options.y + " after " + std::to_string(options.ticks) + " ticks, " +
           worlds + ", " + (options.lite ? "ants only" : "ants, guards and predators");
}

std::string sweepPlotDetail(const BatchOptions& options) {
    return "mean of " + std::to_string(options.seeds) + (options.seeds == 1 ? " seed" : " seeds") +
           " (dots), band: 95% confidence interval of the mean (Student's t)";
}

struct FinishedRun {
    std::string row;
    Measures measures;
};

}  // namespace

int runSweep(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<std::unique_ptr<TWorld>> pictures;
    for (const std::string& name : options.worlds) {
        pictures.push_back(std::make_unique<TWorld>());
        if (auto error = LoadPicture(name, *pictures.back())) {
            err << *error << ".\n";
            return ExitFailed;
        }
    }
    std::optional<TOutputFile> summaryFile;
    StreamedOutput aggregateFile;
    std::optional<TOutputFile> plotFile;
    for (const auto& [name, file] : {std::pair{&options.summary, &summaryFile},
                                     std::pair{&options.aggregate, &aggregateFile.file},
                                     std::pair{&options.sweepPlot, &plotFile}}) {
        if (auto error = openOutput(*name, *file)) {
            err << *error << ".\n";
            return ExitFailed;
        }
    }
    if (!options.statsDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.statsDir, error);
        if (error) {
            err << "Cannot create folder " << options.statsDir << ": " << error.message() << ".\n";
            return ExitFailed;
        }
    }
    const bool gather = aggregateFile || plotFile;
    Aggregator aggregator(options, aggregateFile.operator bool(), plotFile.has_value());
    if (aggregateFile) aggregateFile.buffer = aggregator.header();

    // This shard's runs are I, I + N, ...; position p is run I + p * N.
    const uint64_t combinations = combinationCount(options);
    const uint64_t runs = combinations > options.shardIndex
                              ? (combinations - options.shardIndex - 1) / options.shardCount + 1
                              : 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto jobs = static_cast<unsigned>(
        std::min<uint64_t>(options.jobs != 0 ? options.jobs : cores, std::max<uint64_t>(runs, 1)));

    // Rows are written in the order of the runs, whichever run ends first.
    std::mutex mutex;
    std::map<uint64_t, FinishedRun> finished;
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
    std::optional<std::string> runFileError;
    auto work = [&] {
        try {
            std::string stats;
            for (uint64_t p = nextRun++; p < runs; p = nextRun++) {
                const uint64_t index = options.shardIndex + p * options.shardCount;
                const RunChoice choice = choiceOf(options, index);
                auto sim = std::make_unique<TSimulation>();
                startLoadedRun(options, *pictures[choice.world], choice, *sim);
                const uint64_t foodStart = observe::countFood(sim->World);
                if (!options.statsDir.empty()) stats = statsHeader();
                for (uint64_t i = 1; i <= options.ticks; ++i) {
                    SimulationTick(*sim);
                    if (!options.statsDir.empty() && i % options.statsEvery == 0) {
                        appendStatsRow(i, *sim, stats);
                    }
                }
                if (!options.statsDir.empty()) {
                    TOutputFile file(runFileName(options.statsDir, index));
                    std::optional<std::string> error = file.Open();
                    if (!error) {
                        file.Write(stats);
                        error = file.Commit();
                    }
                    if (error) {
                        nextRun = runs;
                        const std::lock_guard lock(mutex);
                        if (!runFileError) runFileError = std::move(error);
                        return;
                    }
                }
                FinishedRun run{summaryRow(index, options, choice, foodStart, *sim), {}};
                if (gather) run.measures = measuresOf(*sim, foodStart);

                const std::lock_guard lock(mutex);
                finished.emplace(p, std::move(run));
                for (auto it = finished.begin(); it != finished.end() && it->first == nextToWrite;
                     it = finished.erase(it), ++nextToWrite) {
                    pendingText += it->second.row;
                    if (gather) {
                        aggregator.add(options.shardIndex + it->first * options.shardCount,
                                       it->second.measures, aggregateFile.buffer);
                    }
                }
                if (pendingText.size() >= OutputChunk || nextToWrite == runs) {
                    writeText(pendingText);
                    pendingText.clear();
                }
                if (aggregateFile) aggregateFile.flushIfFull();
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
    if (outOfMemory || runFileError) {
        progress.finish(nextToWrite);
        err << (runFileError ? *runFileError + "." : OutOfMemoryMessage) << "\n";
        return ExitFailed;
    }
    if (!pendingText.empty()) writeText(pendingText);  // the header of an empty shard
    progress.finish(runs);

    int status = ExitOk;
    auto failed = [&](const std::optional<std::string>& error) {
        if (error) {
            err << *error << ".\n";
            status = ExitFailed;
        }
        return error.has_value();
    };
    if (summaryFile) {
        failed(summaryFile->Commit());
    } else {
        out.flush();
        if (!out) {
            err << "Cannot write the summary to standard output.\n";
            status = ExitFailed;
        }
    }
    if (gather) aggregator.finish(aggregateFile.buffer);
    failed(aggregateFile.finish());
    if (plotFile) {
        std::string png;
        const SweepPlotInfo info{sweepPlotTitle(options), sweepPlotDetail(options),
                                 std::string(options.sweeps.front().setting->Name), options.y};
        if (!failed(sweepPlotPng(aggregator.lines(), info, png))) {
            plotFile->Write(png);
            failed(plotFile->Commit());
        }
    }
    return status;
}

}  // namespace sotrilka::batch
