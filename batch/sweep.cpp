// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/sweep.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "batch/outputs.h"
#include "batch/progress.h"
#include "batch/run.h"
#include "batch/sidecar.h"
#include "batch/single_run.h"
#include "batch/trace.h"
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

int runSweep(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    auto picture = std::make_unique<TWorld>();
    if (auto error = LoadPicture(options.world, *picture)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    Sidecar sidecar;
    if (!options.summary.empty()) {
        if (auto error = makeSidecar(options, sidecar)) {
            err << *error << ".\n";
            return ExitFailed;
        }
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
        if (auto error = writeSidecarBeside(options.summary, sidecar)) {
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

}  // namespace sotrilka::batch
