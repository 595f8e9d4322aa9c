// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/single_run.h"

#include <QFile>
#include <filesystem>
#include <memory>
#include <vector>

#include "batch/actions.h"
#include "batch/frames.h"
#include "batch/outputs.h"
#include "batch/plot.h"
#include "batch/progress.h"
#include "batch/run.h"
#include "batch/sidecar.h"
#include "batch/sweep.h"
#include "observe/statistics.h"
#include "observe/trace.h"
#include "picture/picture_file.h"
#include "tick/tick.h"

namespace sotrilka::batch {

using observe::TraceWriter;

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

namespace {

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

}  // namespace

int runOne(const BatchOptions& options, std::ostream& err) {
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
    auto sim = std::make_unique<TSimulation>();
    const RunChoice choice{options.seed, {}};
    startLoadedRun(options, *picture, choice, *sim);
    picture.reset();
    actions.perform(0, *sim);
    const uint64_t foodStart = observe::countRaster(sim->World).food;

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
    Sidecar sidecar;
    if ((!options.summary.empty() || !options.stats.empty()) &&
        failed(makeSidecar(options, sidecar))) {
        return ExitFailed;
    }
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
    // Follows the pixels the ticks write rather than counting the raster after each.
    observe::TickCounter counter;
    observe::CountsRowWriter statsRows;
    ProgressLine progress(options.progress, stderrIsTerminal(err), err, "ticks", options.ticks);
    for (uint64_t i = 0; i < options.ticks;) {
        ++i;
        SimulationTick(*sim);
        if (trace) {
            traceWriter.appendLine(i, *sim, trace.buffer);
            trace.flushIfFull();
        }
        const bool plotDue = plot && (i % plotEvery == 0 || i == options.ticks);
        const bool statsDue = stats && i % options.statsEvery == 0;
        if (statsDue || plotDue) {
            const observe::TickCounts counts = counter.count(*sim);
            if (statsDue) {
                statsRows.append(i, sim->Params.TickCount, counts, stats.buffer);
                stats.flushIfFull();
            }
            if (plotDue) points.push_back({i, counts});
        }
        if (frames.due(i)) frames.write(i, sim->World);
        actions.perform(i, *sim);
        progress.update(i);
    }
    progress.finish(options.ticks);

    if (failed(frames.finish())) status = ExitFailed;
    // Each output on its own: one that failed loses no other.
    if (failed(trace.finish())) status = ExitFailed;
    if (stats) {
        if (failed(stats.finish()) || failed(writeSidecarBeside(options.stats, sidecar))) {
            status = ExitFailed;
        }
    }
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
        summary->Write(summaryHeader() + summaryRow(0, options, choice, foodStart, *sim));
        if (failed(summary->Commit()) || failed(writeSidecarBeside(options.summary, sidecar))) {
            status = ExitFailed;
        }
    }
    return status;
}

}  // namespace sotrilka::batch
