// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/sweep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <system_error>

#include "batch/aggregate.h"
#include "batch/join.h"
#include "batch/outputs.h"
#include "batch/progress.h"
#include "batch/run.h"
#include "batch/sidecar.h"
#include "batch/single_run.h"
#include "batch/sweep_plot.h"
#include "observe/decimal.h"
#include "observe/statistics.h"
#include "picture/output_file.h"
#include "picture/picture_file.h"
#include "run/run.h"
#include "run/summary.h"

namespace sotrilka::batch {

// Turns batch options into a plan for the run engine and carries out a whole sweep. Headers,
// prefixes, setting values and choices are worked out from sweepPlan, so that they agree on the
// same axes in the same order. runSweep reads the checkpoints, worlds and controls, opens the
// outputs and gives the engine callbacks. Rows come back in the order of the runs, are gathered
// into chunks for the summary, the series and the aggregate, and the files are committed at the
// end. Checkpoints must be read before the plan is made, since readCheckpoints fills options that
// sweepPlan copies.
run::SweepPlan sweepPlan(const BatchOptions& options) {
    run::SweepPlan plan;
    if (options.checkpoints) {
        // With checkpoints the plan gets their list and the function that reads one, and no world
        // names: worldName takes those from the checkpoints themselves.
        plan.checkpoints = options.checkpoints;
        plan.readCheckpoint = readCheckpointFile;
    } else if (options.worlds.empty()) {
        // A continued run names the world it started on, when its checkpoint names one.
        plan.worldNames = {options.world.empty() ? options.from : options.world};
    } else {
        // Options made without parsing may name no worlds: the files' names then.
        plan.worldNames = options.worldNames.size() == options.worlds.size() ? options.worldNames
                                                                             : options.worlds;
    }
    plan.program = options.lite ? TProgram::AntsOnly : TProgram::Full;
    for (const SettingValue& s : options.settings)
        plan.settings.push_back({s.setting->Id, s.value});
    // Each range becomes one axis, in the order of the options.
    for (const SweepRange& s : options.sweeps)
        plan.axes.push_back({s.setting->Id, s.values});
    plan.seed = options.seed;
    plan.seeds = options.seeds;
    plan.ticks = options.ticks;
    plan.until = options.until;
    plan.events = options.events;
    plan.stopped = options.stopped;
    plan.areas = options.areas;
    // The pictures, the schedule, the writer of saves and the row intervals are still unset.
    // runSweep fills them in; callers that want a header, a prefix or a choice do without them.
    return plan;
}

// plotDetail reads the result by index beside the Settings table, so there must be one value for
// each entry, in the table's order.
std::vector<int> settingValues(const BatchOptions& options, const RunChoice& choice) {
    return run::settingValues(sweepPlan(options), choice);
}

// Returns a reference into `options`, which must outlive its use. Checkpoints come first, then the
// one world or checkpoint file, then the list of worlds. choice.world is an index and must be
// within the list it is used on; for the one world it is not read.
const std::string& worldName(const BatchOptions& options, const RunChoice& choice) {
    if (options.checkpoints) return (*options.checkpoints)[choice.world].world;
    // A continued run names the world it started on, when its checkpoint names one.
    if (options.worlds.empty()) return options.world.empty() ? options.from : options.world;
    // Options made without parsing may name no worlds: the files' names then.
    const auto& names =
        options.worldNames.size() == options.worlds.size() ? options.worldNames : options.worlds;
    return names[choice.world];
}

std::string_view programName(const BatchOptions& options) {
    return run::programName(options.lite ? TProgram::AntsOnly : TProgram::Full);
}

std::string csvCell(std::string_view text) {
    return run::csvCell(text);
}

std::vector<std::string> eventNames(const BatchOptions& options) {
    std::vector<std::string> names;
    // Names are in the order of options.events, the same order in which conditionWatch hands over
    // the conditions, so that names and event ticks can be matched by position.
    for (const NamedCondition& e : options.events)
        names.push_back(e.name);
    return names;
}

std::string summaryHeader(const BatchOptions& options) {
    return run::summaryHeader(eventNames(options));
}

// options.ticks is the number of ticks asked for; the ticks really run are in the outcome.
std::string summaryRow(uint64_t index, const BatchOptions& options, const RunChoice& choice,
                       const run::RunOutcome& outcome, const TSimulation& sim) {
    return run::summaryRow(index, worldName(options, choice),
                           options.lite ? TProgram::AntsOnly : TProgram::Full, choice.seed,
                           settingValues(options, choice), options.ticks, outcome, sim);
}

// Three seeds, two worlds and ranges of 4 and 5 values make 3 * 2 * 4 * 5 = 120 runs. The 1 in the
// maximum stands for a single world, when there is neither a list of worlds nor one of
// checkpoints.
uint64_t combinationCount(const BatchOptions& options) {
    uint64_t count = options.seeds *
                     std::max<uint64_t>({options.worlds.size(),
                                         options.checkpoints ? options.checkpoints->size() : 0, 1});
    for (const SweepRange& s : options.sweeps)
        count *= static_cast<uint64_t>(s.count());
    return count;
}

// runOne uses this text as the series' first header and later takes its length to cut that header
// off again, so equal options must give equal text.
std::string seriesHeader(const BatchOptions& options) {
    run::SweepPlan plan = sweepPlan(options);
    plan.areas = {};  // their columns are known once the pictures are read
    return run::seriesHeader(plan);
}

std::string seriesPrefix(uint64_t index, const BatchOptions& options, const RunChoice& choice) {
    return run::seriesPrefix(sweepPlan(options), index, choice);
}

run::RunOutcome outcomeOf(const run::Run& run, const run::ConditionWatch* watch) {
    run::RunOutcome outcome;
    outcome.ticksRun = run.tick();
    outcome.foodStart = run.foodStart();
    // Without a watch the stopping condition and the event ticks stay as a new outcome has them.
    // The areas' values are not set here; runOne adds them for its summary.
    if (watch) {
        if (watch->stoppedBy()) outcome.stoppedBy = watch->stoppedBy()->text;
        outcome.eventTicks = watch->eventTicks();
    }
    return outcome;
}

std::optional<run::ConditionWatch> conditionWatch(const BatchOptions& options,
                                                  const run::AreaWatch* areas) {
    // With nothing to watch for there is no watch at all, and runOne then adds no observer for it.
    if (options.until.empty() && options.events.empty()) return std::nullopt;
    std::vector<run::Condition> events;
    for (const NamedCondition& e : options.events)
        events.push_back(e.condition);
    return std::make_optional<run::ConditionWatch>(options.until, std::move(events), areas);
}

std::optional<std::string> checkAreaColumns(const BatchOptions& options,
                                            const std::vector<std::string>& areaColumns) {
    for (const auto& [option, condition] : conditionsOf(options)) {
        // A copy is bound, because this function only checks: the conditions in `options` stay as
        // they were. The first condition that does not fit gives the message, with its option in
        // front.
        run::Condition c = *condition;
        if (auto error = run::bindAreaColumns(c, areaColumns)) return option + ": " + *error;
    }
    return std::nullopt;
}

// The pointers lead into `options`, so the result must not outlive it or a change to its lists of
// conditions. The --until conditions come first, and checkAreaColumns reports errors in that
// order.
std::vector<std::pair<std::string, const run::Condition*>> conditionsOf(
    const BatchOptions& options) {
    std::vector<std::pair<std::string, const run::Condition*>> all;
    for (const run::Condition& c : options.until)
        all.emplace_back("--until", &c);
    for (const NamedCondition& e : options.events)
        all.emplace_back("--event " + e.name, &e.condition);
    return all;
}

// `index` counts through all combinations of the sweep. It is not a position within a shard.
RunChoice choiceOf(const BatchOptions& options, uint64_t index) {
    return run::choiceOf(sweepPlan(options), index);
}

std::optional<std::string> readCheckpoints(BatchOptions& options, bool& usage) {
    usage = false;
    // Once the checkpoints are in the options a second call does nothing, and neither does a call
    // for anything but a folder.
    if (!options.fromFolder || options.checkpoints) return std::nullopt;
    run::SweepPlan plan = sweepPlan(options);
    // Fills the local plan and the folder's name; the options receive the checkpoints and the
    // program after it succeeded.
    if (auto error =
            run::readCheckpointFolder(options.from, readCheckpointFile, plan, options.fromName)) {
        return error;
    }
    // From here on sweepPlan, worldName and combinationCount go by the checkpoints.
    options.checkpoints = plan.checkpoints;
    // The program is the one the checkpoints were run with, whatever the options said before.
    options.lite = plan.program == TProgram::AntsOnly;
    // Set ahead of the checks so that any return among them counts as misuse. A failure to read
    // the folder has returned already, with `usage` still false.
    usage = true;
    if (auto error = run::checkContinuedSeeds(plan)) return "--seeds: " + *error;
    if (auto error = run::checkContinuedTicks(plan)) return "--ticks " + *error;
    for (const TimedAction& a : options.actions) {
        if (auto error = run::checkContinuedControl(plan, a.control)) {
            return "--at " + a.text + " " + *error;
        }
    }
    // Past the checks nothing is wrong with the options, so the flag goes back to false along with
    // the empty result.
    usage = false;
    return std::nullopt;
}

// An empty result means to go on; otherwise it is the exit status, with the message already
// printed. Misuse is told with the program's name and the hint at --help, a folder that cannot be
// read as a plain failure.
std::optional<int> readCheckpointsOrReport(BatchOptions& options, std::ostream& err) {
    bool usage = false;
    const std::optional<std::string> error = readCheckpoints(options, usage);
    if (!error) return std::nullopt;
    if (usage) {
        err << "sotrilka_batch: " << *error << " (see --help)\n";
        return ExitUsage;
    }
    err << *error << ".\n";
    return ExitFailed;
}

namespace {

// Run 42 gives run_000042.csv. Larger numbers simply take more digits, and even 20 of them fit the
// buffer: 4 + 20 + 4 characters and the closing zero make 29. keptRows looks for earlier files by
// the same name, so a change here hides them from --resume.
std::string runFileName(const std::string& folder, uint64_t run) {
    char name[40];
    std::snprintf(name, sizeof name, "run_%06llu.csv", static_cast<unsigned long long>(run));
    return (std::filesystem::path(folder) / name).string();
}

// One run's statistics in the --stats-dir, and its sidecar, which names the run.
std::optional<std::string> writeRunFile(const BatchOptions& options, uint64_t run,
                                        const Sidecar& sweep, const std::string& text) {
    const std::string name = runFileName(options.statsDir, run);
    TOutputFile file(name);
    if (auto error = file.Open()) return error;
    file.Write(text);
    if (auto error = file.Commit()) return error;
    // The run is named in a copy, so the sweep's own sidecar stays the same for the other runs and
    // outputs. It is written after the commit and so never describes statistics that failed to get
    // there.
    Sidecar sidecar = sweep;
    const RunChoice choice = choiceOf(options, run);
    SidecarRun& r = sidecar.run.emplace();
    r.number = run;
    r.world = worldName(options, choice);
    r.seed = choice.seed;
    for (const run::SettingValue& v : choice.swept)
        r.swept.push_back(settingText({&SettingOf(v.id), v.value}));
    return writeSidecarBeside(name, sidecar);
}

// Puts the summary's rows so far in place, with its sidecar, at most every few seconds and
// never more than a small share of the time. A failure leaves the sweep going: the summary
// is then written at its end, or the failure reported there.
class SummaryPublisher {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Every{2000};

    // The name and the sidecar are kept by reference and must outlive the publisher. A null file
    // turns it off for good, as due() is then false.
    SummaryPublisher(TOutputFile* file, const std::string& name, const Sidecar& sidecar)
        : file_(file), name_(name), sidecar_(sidecar), next_(Clock::now() + Every) {}

    bool due() const { return file_ != nullptr && Clock::now() >= next_; }
    void publish() {
        const auto begin = Clock::now();
        // Both calls return an error when they fail. After one, the file is forgotten here and no
        // more attempts are made, while the owner of the file still commits it at the end. The
        // sidecar does not change during the sweep, so writing it once is enough.
        if (file_->Publish() || (!sidecarWritten_ && writeSidecarBeside(name_, sidecar_))) {
            file_ = nullptr;
            return;
        }
        sidecarWritten_ = true;
        const auto end = Clock::now();
        // The wait is counted from the end of the publishing and is at least 20 times as long as
        // that took. After 50 ms it is the usual 2 seconds, as 20 * 50 ms is less; after 300 ms it
        // is 6 seconds.
        next_ = end + std::max<Clock::duration>(Every, 20 * (end - begin));
    }

  private:
    TOutputFile* file_;
    const std::string& name_;
    const Sidecar& sidecar_;
    Clock::time_point next_;
    bool sidecarWritten_ = false;
};

// The complete rows of a summary to resume, checked as a join checks its parts.
std::optional<std::string> keptRows(const BatchOptions& options, const run::SweepPlan& plan,
                                    const Sidecar& sidecar, std::map<uint64_t, std::string>& kept,
                                    std::ostream& err) {
    // Fills `kept` with rows by combination index, or returns why the old summary cannot be gone
    // on with.
    if (auto error = resumableRows(options.summary, sidecar, run::summaryHeader(plan), kept)) {
        return error;
    }
    if (kept.empty() || options.statsDir.empty()) return std::nullopt;
    // The statistics files of the kept runs are the earlier run's: their rows must mean
    // what the new ones mean, and those that are not there are named.
    const SidecarRead earlier = readSidecar(sidecarPath(options.summary));
    // Compared only if the earlier sidecar could be read. Otherwise one folder could hold files
    // with rows at different intervals.
    if (!earlier.error && earlier.sidecar.statsEvery != options.statsEvery) {
        return "Cannot resume " + options.summary + " with --stats-every " +
               std::to_string(options.statsEvery) +
               ": the runs it keeps were run with a row every " +
               std::to_string(earlier.sidecar.statsEvery) + " ticks (give --stats-every " +
               std::to_string(earlier.sidecar.statsEvery) + ")";
    }
    std::vector<uint64_t> present;
    std::vector<uint64_t> without;
    for (const auto& [run, row] : kept) {
        // The form with an error code does not throw; a file that cannot be looked up counts as
        // not there.
        std::error_code error;
        (std::filesystem::exists(runFileName(options.statsDir, run), error) ? present : without)
            .push_back(run);
    }
    if (!without.empty()) {
        std::string list;
        // At most eight runs are named: with 11 missing the list has eight numbers and "and 3
        // more".
        for (size_t i = 0; i < without.size() && i < 8; ++i)
            list += (i == 0 ? "" : ",") + std::to_string(without[i]);
        if (without.size() > 8) list += " and " + std::to_string(without.size() - 8) + " more";
        err << "Note: " << without.size() << " of the " << kept.size() << " runs kept from "
            << options.summary << " have no statistics in " << options.statsDir << " (runs " << list
            << "); the runs run now write theirs.\n";
    }
    // Missing statistics are worth a note and no more: the kept runs are not run again to make
    // them.
    return std::nullopt;
}

}  // namespace

int runSweep(const BatchOptions& given, std::ostream& out, std::ostream& err) {
    // A copy that reading the checkpoints may change. The rest of the function sees it through the
    // const reference.
    BatchOptions withCheckpoints = given;
    const BatchOptions& options = withCheckpoints;
    // Has to come before sweepPlan below, or the plan would lack the checkpoints and their
    // program.
    if (auto exit = readCheckpointsOrReport(withCheckpoints, err)) return *exit;
    run::SweepPlan plan = sweepPlan(options);
    // Each world is read once and shared by its runs.
    for (const std::string& name : options.worlds) {
        auto picture = std::make_shared<TWorld>();
        if (auto error = LoadPicture(name, *picture)) {
            err << *error << ".\n";
            return ExitFailed;
        }
        // Pictures go in the order of options.worlds, which is also the order of the world names,
        // so one world index finds both.
        plan.pictures.push_back(std::move(picture));
    }
    if (auto error = makeSchedule(options, plan.schedule)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    // A save=DIR/ writes each run's checkpoint into DIR, made if missing.
    for (const TimedAction& a : options.actions) {
        if (!run::savesEachRun(a.control)) continue;
        std::error_code ec;
        // A folder that exists already is no error. Making it now shows a problem before any run
        // is spent.
        std::filesystem::create_directories(a.control.file, ec);
        if (ec) {
            err << "Cannot make the folder " << a.control.file << ": " << ec.message() << ".\n";
            return ExitFailed;
        }
        plan.saves = [](const std::string& file, const std::string& bytes) {
            return WriteWholeFile(file, bytes);
        };
    }
    // An interval of 0 stands for no rows of that kind, when their output is not asked for.
    plan.seriesEvery = options.series.empty() ? 0 : options.statsEvery;
    plan.countsEvery = options.statsDir.empty() ? 0 : options.statsEvery;
    // Needs the pictures put into the plan above, and must come before the area columns are asked
    // for.
    run::measurePatches(plan);
    if (auto error = checkAreaColumns(options, run::areaColumnsOf(plan))) {
        err << "sotrilka_batch: " << *error << " (see --help)\n";
        return ExitUsage;
    }
    Sidecar sidecar;
    if (!options.summary.empty() || !options.statsDir.empty() || !options.aggregate.empty() ||
        !options.series.empty()) {
        if (auto error = makeSidecar(options, sidecar)) {
            err << *error << ".\n";
            return ExitFailed;
        }
    }
    std::map<uint64_t, std::string> kept;  // by combination
    // The old summary is read here, before the same name is opened for output below.
    if (options.resume) {
        if (auto error = keptRows(options, plan, sidecar, kept, err)) {
            err << *error << ".\n";
            return ExitFailed;
        }
    }
    std::optional<TOutputFile> summaryFile;
    StreamedOutput aggregateFile;
    std::optional<TOutputFile> plotFile;
    std::optional<TOutputFile> seriesFile;
    // "-" is turned into an empty name, so that no file is opened and writeSeries goes to standard
    // output. It is a named variable because the loop below keeps its address.
    const std::string seriesName = options.series == "-" ? std::string() : options.series;
    for (const auto& [name, file] :
         {std::pair{&options.summary, &summaryFile}, std::pair{&seriesName, &seriesFile},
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
    // Rows are gathered for the aggregate file and for the plot alike, so either one is reason
    // enough.
    const bool gather = aggregateFile || plotFile;
    Aggregator aggregator(aggregateSpec(options, run::summaryHeader(plan),
                                        aggregateFile.operator bool(), plotFile.has_value()));
    if (aggregateFile) aggregateFile.buffer = aggregator.header();

    // This shard's runs are I, I + N, ...; position p is run I + p * N.
    const uint64_t combinations = combinationCount(options);
    run::RunList list;
    list.first = options.shardIndex;
    list.step = options.shardCount;
    // Of 10 combinations, shard 2 of step 4 has runs 2 and 6: (10 - 2 - 1) / 4 + 1 = 2. The
    // comparison comes first because the subtraction is unsigned: with 2 combinations shard 2 has
    // none, and 2 - 2 - 1 would wrap to a huge number.
    list.count = combinations > options.shardIndex
                     ? (combinations - options.shardIndex - 1) / options.shardCount + 1
                     : 0;
    const uint64_t runs = list.count;

    // The rows kept are finished already; the other positions are still to run (none is
    // listed, so that memory stays the same however many runs there are).
    std::map<uint64_t, std::string> keptAt;
    for (auto& [index, row] : kept) {
        // Leaves out rows of other shards. With shard 2 of step 4, run 6 is kept as position 1,
        // while run 5 is skipped as 3 is no multiple of 4. An index below the shard's own is
        // tested first, since the subtraction would wrap.
        if (index < options.shardIndex || (index - options.shardIndex) % options.shardCount != 0)
            continue;
        const uint64_t p = (index - options.shardIndex) / options.shardCount;
        // The row is moved, so `kept` must not be read for it after this loop.
        if (p < runs) keptAt.emplace(p, std::move(row));
    }
    // Progress counts the runs still to do, not those a resumed summary has already.
    const uint64_t toRun = runs - keptAt.size();

    // The engine hands the rows over in the order of the runs, whichever run ends first.
    std::string pendingText = run::summaryHeader(plan);
    // Without a summary file the rows go to standard output, in the same chunks.
    auto writeText = [&](const std::string& text) {
        if (summaryFile) {
            summaryFile->Write(text);
        } else {
            out << text;
        }
    };
    ProgressLine progress(options.progress, stderrIsTerminal(err), err, "runs", toRun);
    std::string pendingSeries = options.series.empty() ? std::string() : run::seriesHeader(plan);
    auto writeSeries = [&](const std::string& text) {
        if (seriesFile) {
            seriesFile->Write(text);
        } else {
            out << text;
        }
    };
    // The summary of a whole sweep is put in place with the rows so far every few seconds, so
    // that --resume of a sweep that was stopped runs only what is missing. A shard's part
    // stays whole or absent, as the cluster scripts take a part that is there as finished.
    SummaryPublisher publisher(summaryFile && options.shardCount == 1 ? &*summaryFile : nullptr,
                               options.summary, sidecar);
    run::SweepCalls calls;
    // Asked by position within the shard, which is why keptAt and not `kept` is looked at.
    calls.skip = [&](uint64_t p) { return keptAt.contains(p); };
    if (!options.statsDir.empty()) {
        // rows.index is the run's number among all combinations, so shards can share one
        // statistics folder without their file names meeting.
        calls.finished = [&](run::RunRows& rows) {
            return writeRunFile(options, rows.index, sidecar, rows.counts);
        };
    }
    // Called with the positions in order. `rows` is null for a position that was skipped; its
    // summary row is then the kept one, and it adds nothing to the series.
    calls.write = [&](uint64_t p, run::RunRows* rows) {
        if (rows != nullptr && !options.series.empty()) pendingSeries += rows->series;
        // Text is held back until there is a chunk of it, or until the last position, so nothing
        // is left waiting after the last run.
        if (!options.series.empty() && (pendingSeries.size() >= OutputChunk || p + 1 == runs)) {
            writeSeries(pendingSeries);
            pendingSeries.clear();
        }
        const std::string& row = rows != nullptr ? rows->summary : keptAt.at(p);
        pendingText += row;
        // Kept rows are added too, so the aggregate and the plot of a resumed sweep cover the
        // earlier runs as well.
        if (gather) aggregator.add(summaryCells(row), aggregateFile.buffer);
        // Asked once and remembered, because the clock moves on: the pending rows must be written
        // to the file before it is published, and a second call could answer differently.
        const bool publish = publisher.due();
        if (pendingText.size() >= OutputChunk || p + 1 == runs || publish) {
            writeText(pendingText);
            pendingText.clear();
        }
        if (publish) publisher.publish();
        if (aggregateFile) aggregateFile.flushIfFull();
    };
    uint64_t done = 0;
    // Remembers the count as well, so that the progress line can be finished with it if the sweep
    // fails.
    calls.progress = [&](uint64_t n) { progress.updateNow(done = n); };
    bool outOfMemory = false;
    run::SweepEnd end;
    std::optional<std::string> saveError;
    try {
        end = run::runSweep(plan, list, options.jobs, calls);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (const run::SaveFailed& e) {
        saveError = e.what();
    }
    // A failed save is brought into the same place as the engine's own errors, so both are
    // reported below in one way.
    if (saveError) end.error = saveError;
    const std::optional<std::string>& runFileError = end.error;
    // Returns before any of the files is committed. The error's text gets its full stop here,
    // while the message for lack of memory is printed as it is.
    if (outOfMemory || runFileError) {
        progress.finish(done);
        err << (runFileError ? *runFileError + "." : OutOfMemoryMessage) << "\n";
        return ExitFailed;
    }
    if (!pendingText.empty()) writeText(pendingText);  // the header of an empty shard
    // Likewise a series header that no call to calls.write has written out, as when the shard has
    // no runs.
    if (!pendingSeries.empty()) writeSeries(pendingSeries);
    progress.finish(toRun);

    int status = ExitOk;
    // Unlike its namesake in runOne this one also sets the status, so its result can be ignored
    // where nothing depends on it. One failed output does not keep the others from being
    // committed.
    auto failed = [&](const std::optional<std::string>& error) {
        if (error) {
            err << *error << ".\n";
            status = ExitFailed;
        }
        return error.has_value();
    };
    // The sidecar follows only a successful commit; the summary and the aggregate do the same.
    if (seriesFile && !failed(seriesFile->Commit())) {
        failed(writeSidecarBeside(options.series, sidecar));
    }
    if (summaryFile) {
        if (!failed(summaryFile->Commit())) failed(writeSidecarBeside(options.summary, sidecar));
    } else {
        // The flush brings out errors that buffered text would hide from the check.
        out.flush();
        if (!out) {
            err << "Cannot write the summary to standard output.\n";
            status = ExitFailed;
        }
    }
    // Completes the groups still open, so it must come before the aggregate file is finished and
    // before the plot reads the panels.
    if (gather) aggregator.finish(aggregateFile.buffer);
    if (aggregateFile && !failed(aggregateFile.finish())) {
        failed(writeSidecarBeside(options.aggregate, sidecar));
    }
    if (plotFile) {
        std::string png;
        if (!failed(sweepPlotPng(aggregator.panels(), sweepPlotInfo(options, aggregator), png))) {
            plotFile->Write(png);
            failed(plotFile->Commit());
        }
    }
    return status;
}

SweepPlotInfo sweepPlotInfo(const BatchOptions& options, const run::Aggregator& aggregator) {
    std::vector<std::string> worlds =
        options.worldNames.empty() ? options.worlds : options.worldNames;
    uint64_t ticks = options.ticks;
    if (options.checkpoints) {
        // The worlds the checkpoints' runs started on, and the tick the first one's runs end
        // at, as its rows say.
        worlds.clear();
        for (const run::SweepCheckpoint& c : *options.checkpoints) {
            // Keeps the first of each name in the order met: checkpoints of worlds A, B, A give A,
            // B.
            if (std::find(worlds.begin(), worlds.end(), c.world) == worlds.end()) {
                worlds.push_back(c.world);
            }
        }
        // With a first checkpoint at tick 5000 and 2000 ticks to run, the title says 7000. An
        // empty list has no front to read, hence the check.
        if (!options.checkpoints->empty()) ticks += options.checkpoints->front().tick;
    }
    // The name of the first swept setting is taken without a check, so a plot needs at least one
    // range in the options.
    return {run::sweepPlotTitle(options.y, ticks, worlds, options.lite),
            run::sweepPlotDetail(
                aggregator.fewestRuns(), aggregator.mostRuns(),
                options.checkpoints ? run::Replicates::Checkpoints : run::Replicates::Seeds),
            std::string(options.sweeps.front().setting->Name), options.y};
}

}  // namespace sotrilka::batch
