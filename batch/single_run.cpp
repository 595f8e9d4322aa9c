// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/single_run.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "batch/frames.h"
#include "batch/outputs.h"
#include "batch/plot.h"
#include "batch/progress.h"
#include "batch/run.h"
#include "batch/sidecar.h"
#include "batch/sweep.h"
#include "batch/video.h"
#include "observe/statistics.h"
#include "observe/trace.h"
#include "picture/input_file.h"
#include "picture/picture_file.h"
#include "run/checkpoint.h"
#include "run/observers.h"
#include "run/run.h"

namespace sotrilka::batch {

// Takes one run from its options to its committed output files. runOne gets the starting world
// from a picture or a checkpoint, opens the outputs before the first tick, attaches observers that
// collect text and points while the run goes on, and commits what they collected afterwards. The
// functions before it turn options into what the engine takes: a spec, a schedule of timed
// controls, a choice of seed. The spec is drawn from sweepPlan, so a single run and a sweep read
// the options alike. Errors travel as optional strings without a full stop, which runOne adds when
// it prints them.
run::RunSpec runSpec(const BatchOptions& options, const RunChoice& choice,
                     std::shared_ptr<const TWorld> picture) {
    // sweepPlan puts no pictures into its plan, so the world and its name are set on the spec
    // afterwards.
    run::RunSpec spec = run::specOf(sweepPlan(options), choice);
    spec.picture = std::move(picture);
    spec.world = worldName(options, choice);
    return spec;
}

std::optional<std::string> makeSchedule(const BatchOptions& options,
                                        std::shared_ptr<const run::Schedule>& schedule) {
    std::vector<run::Control> controls;
    for (const TimedAction& a : options.actions)
        controls.push_back(a.control);
    // Held as non-const while readPictures fills it in, and handed over as const only on success.
    // After a failed load the caller's `schedule` is unchanged.
    auto made = std::make_shared<run::Schedule>(std::move(controls));
    if (auto error = made->readPictures(
            [](const std::string& name, TWorld& world) { return LoadPicture(name, world); })) {
        return error;
    }
    schedule = std::move(made);
    return std::nullopt;
}

RunChoice singleChoice(const BatchOptions& options) {
    RunChoice choice;
    // No swept value is added, so the run's settings are those the options give.
    choice.seed = options.seed;
    return choice;
}

std::optional<std::string> startRun(const BatchOptions& options, TSimulation& sim) {
    auto picture = std::make_shared<TWorld>();
    // Loading comes before `sim` is touched, so a failed load leaves the caller's simulation as it
    // was.
    if (auto error = LoadPicture(options.world, *picture)) return error;
    run::startSimulation(sim, runSpec(options, singleChoice(options), std::move(picture)));
    return std::nullopt;
}

namespace {

std::string plotTitle(const BatchOptions& options) {
    // Only the last part of the path is shown: "worlds/a.png" becomes "a.png". For a continued run
    // the options are those made by continuedRun, so the ticks in the title are the tick it ends
    // at, not the ticks this command adds.
    const std::string name = std::filesystem::path(worldName(options, {})).filename().string();
    return "Sotrilka: " + name + ", " + std::to_string(options.ticks) + " ticks, " +
           (options.lite ? "ants only" : "ants, guards and predators");
}

std::string plotDetail(const BatchOptions& options) {
    std::string detail;
    const std::vector<int> values = settingValues(options, singleChoice(options));
    for (size_t i = 0; i < Settings.size(); ++i) {
        // The timer interval is left out of the text. The index still moves on, because values[i]
        // belongs to Settings[i].
        if (Settings[i].Id == TSettingId::TimerInterval) continue;
        if (!detail.empty()) detail += ", ";
        detail += std::string(Settings[i].Name) + " " + std::to_string(values[i]);
    }
    return detail + ", seed " + std::to_string(options.seed);
}

// The run's outputs that follow it tick by tick: the frames and the video, the chart's
// points and the progress line.
class FramesObserver final : public run::Observer {
  public:
    // Both writers are held by reference and must outlive the observer.
    FramesObserver(FrameWriter& frames, VideoWriter& video) : frames_(frames), video_(video) {}
    // The run's own tick: a continued run goes on numbering the frames of its start.
    void started(run::Run& run) override { frame(run); }
    void ticked(run::Run& run) override { frame(run); }

  private:
    void frame(run::Run& run) {
        // Each writer decides by the run's tick whether it wants this one, so frames and video can
        // follow different steps.
        if (frames_.due(run.tick())) frames_.write(run.tick(), run.sim().World);
        if (video_.due(run.tick())) video_.write(run.tick(), run.sim());
    }

    FrameWriter& frames_;
    VideoWriter& video_;
};

// Collects the chart's points: one as the run starts, one at each multiple of the step and one at
// the last tick. The points go into the caller's vector, which runOne draws once the run is over.
class PlotObserver final : public run::Observer {
  public:
    // The room kept is for the multiples of the step, the start and a last tick that is no
    // multiple. With 1000 ticks and a step of 300 the points are 0, 300, 600, 900 and 1000, which
    // is 1000 / 300 + 2 = 5. The step divides here and in ticked, so it must not be 0.
    PlotObserver(uint64_t ticks, std::vector<PlotPoint>& points)
        : ticks_(ticks), every_(plotStep(ticks)), points_(points) {
        points_.reserve(ticks / every_ + 2);
    }
    void started(run::Run& run) override { points_.push_back({run.tick(), run.counts()}); }
    void ticked(run::Run& run) override {
        // One condition covers both cases, so a last tick that is also a multiple of the step
        // gives a single point. A run that a condition stops early ends with its latest multiple.
        if (run.tick() % every_ == 0 || run.tick() == ticks_)
            points_.push_back({run.tick(), run.counts()});
    }

  private:
    uint64_t ticks_;
    uint64_t every_;
    std::vector<PlotPoint>& points_;
};

// The ticks of this command: a continued run counts them from its checkpoint's tick.
class ProgressObserver final : public run::Observer {
  public:
    ProgressObserver(ProgressLine& line, uint64_t from) : line_(line), from_(from) {}
    // Continued from tick 5000, the run's tick 5200 shows as 200, which matches the total runOne
    // gives the line.
    void ticked(run::Run& run) override { line_.update(run.tick() - from_); }

  private:
    ProgressLine& line_;
    uint64_t from_;
};

}  // namespace

// The checkpoint of --from, read whole. Returns the message on failure.
std::optional<std::string> readCheckpointFile(const std::string& name,
                                              run::Checkpoint& checkpoint) {
    std::string bytes;
    if (auto error = ReadWholeFile(name, bytes)) return "Cannot go on from " + *error;
    // Here the file's name is added to the message; the error of ReadWholeFile above is used as it
    // comes.
    if (auto error = run::readCheckpoint(bytes, checkpoint)) {
        return "Cannot go on from " + name + ": " + *error;
    }
    return std::nullopt;
}

// What a continued run's outputs say of it: the run its checkpoint was saved from (its
// program, seed, settings and world), given ticks up to the one this part ends at, and
// where it was continued (--from, fromTick).
BatchOptions continuedRun(const BatchOptions& options, const run::Checkpoint& checkpoint) {
    // Starting from a copy keeps what the checkpoint does not decide, such as the output names,
    // the areas and the conditions.
    BatchOptions described = options;
    const run::RunSpec& spec = checkpoint.spec;
    described.lite = spec.program == TProgram::AntsOnly;
    described.seed = spec.seed;
    described.stopped = spec.stopped;
    // The checkpoint's settings, then those --set changes at its tick.
    described.settings.clear();
    // The id serves as an index, so the Settings table must be in the order of the ids. Pointers
    // into that table are what the search below compares, not names.
    for (const run::SettingValue& s : spec.settings)
        described.settings.push_back({&Settings[static_cast<size_t>(s.id)], s.value});
    for (const SettingValue& s : options.settings) {
        auto same = std::find_if(described.settings.begin(), described.settings.end(),
                                 [&s](const SettingValue& v) { return v.setting == s.setting; });
        // With A=5 and B=7 in the checkpoint, --set B=9 gives A=5, B=9: a known setting is changed
        // in its place and a new one goes to the end. If a setting is given twice, the later value
        // stays.
        if (same != described.settings.end()) {
            same->value = s.value;
        } else {
            described.settings.push_back(s);
        }
    }
    described.world = spec.world;
    // A checkpoint at tick 5000 with --ticks 2000 gives ticks 7000 and fromTick 5000. runOne
    // checks beforehand that this sum does not wrap.
    described.ticks = checkpoint.tick + options.ticks;
    described.fromTick = checkpoint.tick;
    return described;
}

int runOne(const BatchOptions& given, std::ostream& out, std::ostream& err) {
    // `given` keeps what the command asked for, while `options` is replaced by a description of
    // the whole run when it goes on from a checkpoint. The progress line and the --set controls
    // further down need the command's own values and so read `given`.
    BatchOptions options = given;
    auto picture = std::make_shared<TWorld>();
    std::optional<run::Checkpoint> checkpoint;
    // A checkpoint brings its own world, so no picture file is loaded for it. The world is copied
    // out because the frames and the video open on it, and the checkpoint itself is moved into the
    // run later.
    if (!options.from.empty()) {
        checkpoint.emplace();
        if (auto error = readCheckpointFile(options.from, *checkpoint)) {
            err << *error << ".\n";
            return ExitFailed;
        }
        *picture = checkpoint->sim->World;
    } else if (auto error = LoadPicture(options.world, *picture)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    std::shared_ptr<const run::Schedule> schedule;
    // The controls' pictures are read before any output is opened, so one that cannot be loaded
    // ends the command early.
    if (auto error = makeSchedule(options, schedule)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    if (checkpoint) {
        // Misuses found once the checkpoint is read, told as the options' are.
        const auto usage = [&err](const std::string& message) {
            err << "sotrilka_batch: " << message << " (see --help)\n";
            return ExitUsage;
        };
        // Written as a subtraction because the sum itself could wrap round and look small. From
        // tick 10 at most UINT64_MAX - 10 more ticks are accepted. The sums below and in
        // continuedRun rely on this check.
        if (options.ticks > UINT64_MAX - checkpoint->tick) {
            return usage("--ticks " + std::to_string(options.ticks) +
                         " more ticks go past the last tick a run counts (" +
                         std::to_string(UINT64_MAX) + ") from the checkpoint's tick " +
                         std::to_string(checkpoint->tick));
        }
        for (const TimedAction& a : options.actions) {
            // Both ends count as within: from tick 5000 with 2000 ticks, controls at 5000 and 7000
            // are accepted, those at 4999 and 7001 refused.
            if (a.control.tick < checkpoint->tick ||
                a.control.tick > checkpoint->tick + options.ticks) {
                return usage("--at " + a.text + " is not within the ticks after the checkpoint (" +
                             std::to_string(checkpoint->tick) + " to " +
                             std::to_string(checkpoint->tick + options.ticks) + ")");
            }
        }
        // From here on options.ticks is the tick the run ends at. The checks above need the ticks
        // as given and must stay before this line.
        options = continuedRun(given, *checkpoint);
    }
    // The checkpoints the run saves, those still to come in the checkpoint among them, made
    // before its first tick like every output.
    std::vector<run::Control> toSave;
    if (checkpoint) toSave = checkpoint->controls;
    for (const TimedAction& a : options.actions)
        toSave.push_back(a.control);
    std::map<std::string, std::unique_ptr<TOutputFile>> saves;
    for (const run::Control& c : toSave) {
        // Several saves to one name share a single entry, so each file is opened once.
        if (c.kind != run::ControlKind::Save || saves.count(c.file) != 0) continue;
        auto& file = saves[c.file];
        file = std::make_unique<TOutputFile>(c.file);
        if (auto error = file->Open()) {
            err << *error << ".\n";
            return ExitFailed;
        }
    }

    // Prints the error, if there is one, and tells whether there was. In a chain of || the first
    // failure ends the chain, so one message is printed.
    auto failed = [&err](const std::optional<std::string>& error) {
        if (error) err << *error << ".\n";
        return error.has_value();
    };
    std::optional<TOutputFile> traceFile;
    std::optional<TOutputFile> statsFile;
    std::optional<TOutputFile> plot;
    FinalOutputs finals;
    std::optional<TOutputFile> summary;
    std::optional<TOutputFile> seriesFile;
    FrameWriter frames;
    VideoWriter video;
    Sidecar sidecar;
    // The sidecar goes beside the summary, the statistics and the series, so it is made only when
    // one of them is asked for. For a continued run it is made from the options as continuedRun
    // describes them.
    if ((!options.summary.empty() || !options.stats.empty() || !options.series.empty()) &&
        failed(makeSidecar(options, sidecar))) {
        return ExitFailed;
    }
    // A series named "-" goes to standard output and gets no file.
    if (failed(openOutput(options.trace, traceFile)) ||
        failed(openOutput(options.stats, statsFile)) || failed(openOutput(options.plot, plot)) ||
        failed(finals.open(options)) || failed(openOutput(options.summary, summary)) ||
        (options.series != "-" && failed(openOutput(options.series, seriesFile))) ||
        failed(frames.open(options, *picture)) || failed(video.open(options, *picture))) {
        return ExitFailed;
    }

    // The observers, in the order the run tells them.
    run::Run run;
    run::TextOut trace;
    run::TextOut stats;
    run::TextOut series;
    // Each of these is filled only when its output is asked for. They belong to this function
    // because the run is given references to them and they must last through runTo.
    std::optional<run::TraceLines> traceLines;
    std::optional<run::CountsRows> countsRows;
    std::optional<run::SeriesRows> seriesRows;
    const RunChoice choice = singleChoice(options);
    for (auto [file, text] : {std::pair{&traceFile, &trace}, std::pair{&statsFile, &stats},
                              std::pair{&seriesFile, &series}}) {
        // A series for standard output has no file, hence no spill, and is printed from
        // series.text after the run.
        if (!*file) continue;
        text->text.reserve(run::TextOut::SpillSize + 512);
        // Lets long runs pass their text on to the file piece by piece. The chunk must be cleared,
        // or the last Write after the run would put the same rows in the file again. The lambda
        // takes a pointer to the file itself, as the loop's own names end with each turn.
        text->spill = [file = &**file](std::string& chunk) {
            file->Write(chunk);
            chunk.clear();
        };
    }
    // The regions and patches first: the rows and conditions after them read their values.
    std::optional<run::AreaWatch> areas;
    if (!options.areas.empty()) run.addObserver(areas.emplace(options.areas));
    const run::AreaWatch* areaWatch = areas ? &*areas : nullptr;
    if (traceFile) run.addObserver(traceLines.emplace(trace));
    if (statsFile) run.addObserver(countsRows.emplace(stats, options.statsEvery, areaWatch));
    if (!options.series.empty()) {
        // A first header without the area columns, replaced once the run has started and the
        // patches are known.
        series.text = seriesHeader(options);
        run.addObserver(seriesRows.emplace(series, options.statsEvery,
                                           seriesPrefix(0, options, choice), areaWatch));
    }
    std::optional<run::ConditionWatch> watch = conditionWatch(options, areaWatch);
    if (watch) run.addObserver(*watch);
    FramesObserver framesObserver(frames, video);
    run.addObserver(framesObserver);
    std::vector<PlotPoint> points;
    std::optional<PlotObserver> plotObserver;
    // options.ticks is the run's last tick here, also for a continued run, so the plot gets its
    // closing point at the right place.
    if (plot) run.addObserver(plotObserver.emplace(options.ticks, points));
    // The total is the ticks of this command: from a checkpoint at 5000 with --ticks 2000 the line
    // counts to 2000, not 7000.
    ProgressLine progress(options.progress, stderrIsTerminal(err), err, "ticks", given.ticks);
    ProgressObserver progressObserver(progress, options.fromTick);
    if (progress.shown()) run.addObserver(progressObserver);

    // Called by the run when a save is due. The file was opened before the first tick, so the name
    // is looked up rather than opened here. An error returned from here is looked for in
    // run.saveError() after runTo.
    run.setCheckpointWriter([&saves](const std::string& name, const std::string& bytes) {
        const auto found = saves.find(name);
        if (found == saves.end()) return std::optional<std::string>(name + ": not opened to save");
        // A reference to the map's own pointer, so that the new file put there below is the one
        // the next save finds.
        auto& file = found->second;
        file->Write(bytes);
        std::optional<std::string> error = file->Commit();
        // A second save to the same file writes it anew.
        if (!error) {
            file = std::make_unique<TOutputFile>(name);
            error = file->Open();
        }
        return error;
    });
    const uint64_t lastTick = options.ticks;
    if (checkpoint) {
        // --set changes its setting at the checkpoint's tick, before the --at controls, as
        // a sweep over checkpoints changes its settings and swept values.
        std::vector<run::Control> more;
        // Taken from `given`, because options.settings now also holds the checkpoint's own
        // settings, which need no change.
        for (const SettingValue& s : given.settings) {
            run::Control c;
            c.tick = options.fromTick;
            c.kind = run::ControlKind::Setting;
            c.setting = s.setting->Id;
            c.value = s.value;
            more.push_back(std::move(c));
        }
        // Runs side by side with `more`: entry i is the picture of control i. The settings have
        // none, so two --set and three --at give five entries of which the first two are null.
        std::vector<std::shared_ptr<const TWorld>> morePictures(more.size());
        for (size_t i = 0; i < schedule->controls().size(); ++i) {
            more.push_back(schedule->controls()[i]);
            morePictures.push_back(schedule->sharedPictureOf(i));
        }
        // The checkpoint is moved from here and must not be read again; options.fromTick keeps its
        // tick for the lines below.
        run.resume(std::move(*checkpoint), more, morePictures);
    } else {
        run.start(runSpec(options, choice, picture), schedule);
    }
    // Gives up this function's share of the world, so that this pointer does not hold it in memory
    // through the whole run.
    picture.reset();
    // The columns of the patches are known once the run has started.
    const std::vector<std::string> areaColumns =
        areas ? run::areaColumns(options.areas, areas->columnPatches())
              : std::vector<std::string>();
    // A condition may name an area's column, so it can be checked against the columns only now,
    // still before runTo.
    if (auto error = checkAreaColumns(options, areaColumns)) {
        err << "sotrilka_batch: " << *error << " (see --help)\n";
        return ExitUsage;
    }
    if (areas && !options.series.empty()) {
        // The series' header names the patches, found as the run started.
        std::vector<std::string> swept;
        // Cuts the first header off by its length and puts the full one in front, keeping any rows
        // added as the run started. The old header must still be at the front of the text, so this
        // has to come before runTo, where text may spill to the file.
        series.text = run::seriesHeader(swept, areaColumns) +
                      series.text.substr(seriesHeader(options).size());
    }
    run.runTo(lastTick);
    // Uses the tick reached rather than lastTick, since a condition or a failed save can end the
    // run earlier.
    progress.finish(run.tick() - options.fromTick);
    for (auto& [name, file] : saves)
        file->Cancel();  // the last one opened for a save that did not come
    if (run.saveError()) {
        // The run stopped at the save: nothing it would have written is written.
        err << *run.saveError() << ".\n";
        return ExitFailed;
    }

    int status = ExitOk;
    const TSimulation& sim = run.sim();
    if (failed(frames.finish())) status = ExitFailed;
    if (failed(video.finish())) status = ExitFailed;
    // Each output on its own: one that failed loses no other.
    if (traceFile) {
        // This is the text since the last spill; earlier chunks are in the file already.
        traceFile->Write(trace.text);
        if (failed(traceFile->Commit())) status = ExitFailed;
    }
    if (seriesFile) {
        seriesFile->Write(series.text);
        // The sidecar is written only after the commit succeeded, so none is put beside a series
        // that is not in place. The statistics and the summary keep the same order.
        if (failed(seriesFile->Commit()) || failed(writeSidecarBeside(options.series, sidecar))) {
            status = ExitFailed;
        }
    } else if (options.series == "-") {
        // Flushed before the stream is checked, so that an error met while writing out the buffer
        // is seen as well.
        out << series.text << std::flush;
        if (!out) {
            err << "Cannot write the series to standard output.\n";
            status = ExitFailed;
        }
    }
    if (statsFile) {
        statsFile->Write(stats.text);
        if (failed(statsFile->Commit()) || failed(writeSidecarBeside(options.stats, sidecar))) {
            status = ExitFailed;
        }
    }
    if (plot) {
        std::string png;
        const PlotInfo info{plotTitle(options), plotDetail(options), options.lite};
        // The image is made in memory first, so a failure to draw it leaves the plot's file
        // uncommitted.
        if (failed(plotPng(points, info, png))) {
            status = ExitFailed;
        } else {
            plot->Write(png);
            if (failed(plot->Commit())) status = ExitFailed;
        }
    }
    // This call is given `err` and returns an exit status, so it is not wrapped in `failed`.
    if (finals.write(sim, err) != ExitOk) status = ExitFailed;
    if (summary) {
        // outcomeOf knows the ticks, the food and the conditions; the areas' values are added
        // here.
        run::RunOutcome outcome = outcomeOf(run, watch ? &*watch : nullptr);
        std::vector<std::string> columns = areaColumns;
        if (areas) {
            outcome.areaValues = areas->values();
            outcome.patchTicks = areas->patchTicks();
            for (const std::string& c : run::patchEventColumns(areas->columnPatches()))
                columns.push_back(c);
        }
        std::string header = run::summaryHeader(eventNames(options), columns);
        std::string row = summaryRow(0, options, choice, outcome, sim);
        // A continued run says where it was continued, in two more columns.
        if (!options.from.empty()) {
            // Both lines end in a line break, so the new cells go in just before the last
            // character: "a,b\n" becomes "a,b,from,from_tick\n". Header and row must each gain the
            // same two cells.
            header.insert(header.size() - 1, ",from,from_tick");
            row.insert(row.size() - 1,
                       "," + csvCell(options.fromName.empty() ? options.from : options.fromName) +
                           "," + std::to_string(options.fromTick));
        }
        summary->Write(header + row);
        if (failed(summary->Commit()) || failed(writeSidecarBeside(options.summary, sidecar))) {
            status = ExitFailed;
        }
    }
    return status;
}

}  // namespace sotrilka::batch
