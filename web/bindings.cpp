// SPDX-License-Identifier: GPL-3.0-or-later
// The simulation as the web page sees it: one run, driven through plain C functions.
// The page writes a decoded picture into the staging buffer and calls the functions below;
// everything else is the core as the native programs have it.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "observe/statistics.h"
#include "observe/trace.h"
#include "tick/tick.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka::web {

namespace {

struct TWebRun {
    TSimulation Sim;
    TWorld Picture;  // the last picture handed over, kept for a start over
    std::vector<int32_t> Staging;
    int32_t StagingWidth = 0;
    int32_t StagingHeight = 0;
    observe::TraceWriter Trace;
    std::string Line;
    std::array<double, 12> Counts{};
};

TWebRun& Run() {
    static const auto run = std::make_unique<TWebRun>();
    return *run;
}

}  // namespace

}  // namespace sotrilka::web

using sotrilka::web::Run;

extern "C" {

// A buffer for width x height pixels of 0x00BBGGRR, row by row, or null when there is no
// memory for it. The page fills it, then calls web_take_picture or web_start.
EMSCRIPTEN_KEEPALIVE int32_t* web_staging(int32_t width, int32_t height) {
    auto& run = Run();
    try {
        run.Staging.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        run.Staging = {};
        return nullptr;
    }
    run.StagingWidth = width;
    run.StagingHeight = height;
    return run.Staging.data();
}

// A new run on the staged picture, as the batch runner starts one: the seed, start-up, the
// picture and the world reset. Stopped; the page applies settings and starts it.
EMSCRIPTEN_KEEPALIVE void web_start(int32_t antsOnly, uint32_t seed) {
    auto& run = Run();
    run.Picture.Assign(run.StagingWidth, run.StagingHeight, run.Staging);
    run.Sim.Program = antsOnly != 0 ? sotrilka::TProgram::AntsOnly : sotrilka::TProgram::Full;
    run.Sim.RandomState.S = seed;
    sotrilka::StartUp(run.Sim);
    run.Sim.World = run.Picture;
    sotrilka::ResetWorld(run.Sim);
}

// A picture opened while the program runs: it becomes the raster and the world is reset.
EMSCRIPTEN_KEEPALIVE void web_take_picture() {
    auto& run = Run();
    run.Picture.Assign(run.StagingWidth, run.StagingHeight, std::move(run.Staging));
    run.Staging = {};
    run.Sim.World = run.Picture;
    sotrilka::ResetWorld(run.Sim);
}

EMSCRIPTEN_KEEPALIVE void web_reset() {
    sotrilka::ResetWorld(Run().Sim);
}

EMSCRIPTEN_KEEPALIVE void web_set_running(int32_t running) {
    Run().Sim.Params.Running = running != 0;
}

EMSCRIPTEN_KEEPALIVE void web_clear_totals() {
    Run().Sim.Totals = {};
}

// The ants-only tick or the full one, from the next tick on.
EMSCRIPTEN_KEEPALIVE void web_set_ants_only(int32_t antsOnly) {
    Run().Sim.Program = antsOnly != 0 ? sotrilka::TProgram::AntsOnly : sotrilka::TProgram::Full;
}

// Setting i of the settings table at position p (clamped to its range).
EMSCRIPTEN_KEEPALIVE void web_apply_setting(int32_t i, int32_t p) {
    if (i < 0 || i >= static_cast<int32_t>(sotrilka::Settings.size())) return;
    const sotrilka::TSetting& s = sotrilka::Settings[static_cast<size_t>(i)];
    sotrilka::ApplySetting(Run().Sim.Params, s.Id, p < s.Min ? s.Min : p > s.Max ? s.Max : p);
}

// The settings table: its size, and of setting i the name (for the address), the range and
// the start-up default.
EMSCRIPTEN_KEEPALIVE int32_t web_setting_count() {
    return static_cast<int32_t>(sotrilka::Settings.size());
}
EMSCRIPTEN_KEEPALIVE const char* web_setting_name(int32_t i) {
    static std::string name;
    name = sotrilka::Settings[static_cast<size_t>(i)].Name;
    return name.c_str();
}
EMSCRIPTEN_KEEPALIVE int32_t web_setting_min(int32_t i) {
    return sotrilka::Settings[static_cast<size_t>(i)].Min;
}
EMSCRIPTEN_KEEPALIVE int32_t web_setting_max(int32_t i) {
    return sotrilka::Settings[static_cast<size_t>(i)].Max;
}
EMSCRIPTEN_KEEPALIVE int32_t web_setting_default(int32_t i) {
    return sotrilka::Settings[static_cast<size_t>(i)].Default;
}

EMSCRIPTEN_KEEPALIVE void web_ticks(int32_t n) {
    auto& sim = Run().Sim;
    for (int32_t i = 0; i < n; ++i)
        sotrilka::SimulationTick(sim);
}

// Ticks until `milliseconds` have passed (at least one); returns how many ran.
EMSCRIPTEN_KEEPALIVE int32_t web_ticks_for(double milliseconds) {
    auto& sim = Run().Sim;
    const double end = emscripten_get_now() + milliseconds;
    int32_t n = 0;
    do {
        sotrilka::SimulationTick(sim);
        ++n;
    } while (emscripten_get_now() < end);
    return n;
}

// At most `most` ticks (none when it is not positive), stopping early once `milliseconds`
// have passed; returns how many ran. A long run is sliced with it so the page stays live.
EMSCRIPTEN_KEEPALIVE int32_t web_ticks_within(int32_t most, double milliseconds) {
    auto& sim = Run().Sim;
    const double end = emscripten_get_now() + milliseconds;
    int32_t n = 0;
    while (n < most) {
        sotrilka::SimulationTick(sim);
        ++n;
        if ((n & 63) == 0 && emscripten_get_now() >= end) break;
    }
    return n;
}

EMSCRIPTEN_KEEPALIVE const int32_t* web_pixels() {
    return Run().Sim.World.Pixels.data();
}
EMSCRIPTEN_KEEPALIVE int32_t web_width() {
    return Run().Sim.World.Width;
}
EMSCRIPTEN_KEEPALIVE int32_t web_height() {
    return Run().Sim.World.Height;
}
EMSCRIPTEN_KEEPALIVE double web_tick_count() {
    return static_cast<double>(Run().Sim.Params.TickCount);
}
EMSCRIPTEN_KEEPALIVE int32_t web_running() {
    return Run().Sim.Params.Running ? 1 : 0;
}

// The batch runner's trace line "<i> <TickCount> <rasterhash> <statehash>" for tick i.
EMSCRIPTEN_KEEPALIVE const char* web_trace_line(double i) {
    auto& run = Run();
    run.Line.clear();
    run.Trace.appendLine(static_cast<uint64_t>(i), run.Sim, run.Line);
    if (!run.Line.empty() && run.Line.back() == '\n') run.Line.pop_back();
    return run.Line.c_str();
}

// The counts for the chart: the seven ant states, food, trail, guards, responding guards
// and predators.
EMSCRIPTEN_KEEPALIVE const double* web_counts() {
    auto& run = Run();
    const sotrilka::observe::TickCounts c = sotrilka::observe::countTick(run.Sim);
    for (size_t i = 0; i < c.ants.size(); ++i)
        run.Counts[i] = c.ants[i];
    run.Counts[7] = static_cast<double>(c.food);
    run.Counts[8] = static_cast<double>(c.trail);
    run.Counts[9] = c.guards;
    run.Counts[10] = c.responding;
    run.Counts[11] = c.predators;
    return run.Counts.data();
}

}  // extern "C"
