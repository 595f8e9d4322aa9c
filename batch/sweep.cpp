// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/sweep.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "batch/actions.h"
#include "batch/join.h"
#include "batch/outputs.h"
#include "batch/progress.h"
#include "batch/run.h"
#include "batch/sidecar.h"
#include "batch/single_run.h"
#include "observe/statistics.h"
#include "observe/trace.h"
#include "picture/picture_file.h"
#include "world/tick.h"

namespace sotrilka::batch {

using observe::hashHex;
using observe::rasterHash;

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

namespace {

// The complete rows of a summary to resume, checked as a join checks its parts: of this
// sweep and shard, with this program's columns. A summary whose sidecar is missing or
// unreadable (the run died before writing it) keeps no rows and is written anew.
std::optional<std::string> keptRows(const BatchOptions& options, const Sidecar& sidecar,
                                    std::map<uint64_t, std::string>& kept) {
    std::error_code error;
    if (!std::filesystem::exists(options.summary, error)) return std::nullopt;
    if (readSidecar(sidecarPath(options.summary)).error) return std::nullopt;
    SummaryPart part;
    if (auto problem = readSummaryPart(options.summary, part)) return problem;
    if (auto field = sweepDifference(sidecar, part.sidecar)) {
        return "Cannot resume " + options.summary + ": it is of another sweep (different " +
               *field + ")";
    }
    if (part.sidecar.shardIndex != sidecar.shardIndex ||
        part.sidecar.shardCount != sidecar.shardCount) {
        return "Cannot resume " + options.summary + ": it is shard " +
               std::to_string(part.sidecar.shardIndex) + "/" +
               std::to_string(part.sidecar.shardCount) + ", not " +
               std::to_string(sidecar.shardIndex) + "/" + std::to_string(sidecar.shardCount);
    }
    if (part.header != summaryHeader()) {
        return "Cannot resume " + options.summary + ": its columns differ from this program's";
    }
    kept = std::move(part.rows);
    return std::nullopt;
}

}  // namespace

int runSweep(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    auto picture = std::make_unique<TWorld>();
    if (auto error = LoadPicture(options.world, *picture)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    ActionPlayer actions;
    if (auto error = actions.prepare(options.actions)) {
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
    std::map<uint64_t, std::string> kept;  // by combination
    if (options.resume) {
        if (auto error = keptRows(options, sidecar, kept)) {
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

    // The positions still to run; the rows kept are finished already.
    std::map<uint64_t, std::string> finished;
    std::vector<uint64_t> todo;
    for (uint64_t p = 0; p < runs; ++p) {
        const auto row = kept.find(options.shardIndex + p * options.shardCount);
        if (row != kept.end()) {
            finished.emplace(p, std::move(row->second));
        } else {
            todo.push_back(p);
        }
    }

    // Rows are written in the order of the combinations, whichever run ends first.
    std::mutex mutex;
    uint64_t nextToWrite = 0;
    std::string pendingText = summaryHeader();
    auto writeText = [&](const std::string& text) {
        if (summaryFile) {
            summaryFile->Write(text);
        } else {
            out << text;
        }
    };
    ProgressLine progress(options.progress, stderrIsTerminal(err), err, "runs", todo.size());
    uint64_t done = 0;
    auto flushFinished = [&] {
        for (auto it = finished.begin(); it != finished.end() && it->first == nextToWrite;
             it = finished.erase(it), ++nextToWrite) {
            pendingText += it->second;
        }
        if (pendingText.size() >= OutputChunk || nextToWrite == runs) {
            writeText(pendingText);
            pendingText.clear();
        }
    };

    std::atomic<uint64_t> nextRun{0};
    bool outOfMemory = false;
    auto work = [&] {
        try {
            for (uint64_t k = nextRun++; k < todo.size(); k = nextRun++) {
                const uint64_t p = todo[k];
                const uint64_t index = options.shardIndex + p * options.shardCount;
                const RunChoice choice = choiceOf(options, index);
                auto sim = std::make_unique<TSimulation>();
                startLoadedRun(options, *picture, choice, *sim);
                actions.perform(0, *sim);
                for (uint64_t i = 0; i < options.ticks;) {
                    SimulationTick(*sim);
                    actions.perform(++i, *sim);
                }
                std::string row = summaryRow(index, options, choice, *sim);

                const std::lock_guard lock(mutex);
                finished.emplace(p, std::move(row));
                flushFinished();
                progress.updateNow(++done);
            }
        } catch (const std::bad_alloc&) {
            // The other workers end with the run they are in.
            nextRun = todo.size();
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
        progress.finish(done);
        err << OutOfMemoryMessage << "\n";
        return ExitFailed;
    }
    flushFinished();  // rows kept after the last run, or none run at all
    if (!pendingText.empty()) writeText(pendingText);  // the header of an empty shard
    progress.finish(todo.size());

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
