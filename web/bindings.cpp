// SPDX-License-Identifier: GPL-3.0-or-later
// The simulation as the web page sees it: one run, driven through plain C functions.
// The page writes a decoded picture into the staging buffer and calls the functions below;
// everything else is the core as the native programs have it.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "observe/statistics.h"
#include "observe/trace.h"
#include "run/areas.h"
#include "run/run.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka::web {

namespace {

// The counts a chart sample begins with: the seven ant states, food, trail, guards,
// responding guards and predators.
constexpr size_t CountValues = 12;

// The trace line of one tick, taken as the batch runner takes it: after the tick, before
// the controls due after it.
class TTraceAt final : public run::Observer {
  public:
    uint64_t Tick = 0;
    std::string Line;
    void ticked(run::Run& run) override {
        if (run.tick() != Tick) return;
        // Worked out whole: one line, and the run's raster stays without a watch.
        Line = observe::traceLine(Tick, run.sim());
        if (!Line.empty() && Line.back() == '\n') Line.pop_back();
    }
};

struct TWebRun {
    TWebRun() { Run.addObserver(TraceAt); }
    TTraceAt TraceAt;  // before Run: it outlives the run's ticks
    run::Run Run;
    std::shared_ptr<const TWorld> Picture;  // the last picture handed over, for a start over
    std::vector<run::SettingValue> StartSettings;
    std::vector<int32_t> Staging;
    int32_t StagingWidth = 0;
    int32_t StagingHeight = 0;
    std::string Line;
    // The world's food patches, found as each run starts, as the batch runner's --patches
    // finds them; measured only when the chart takes a sample, never in a tick.
    std::optional<run::AreaWatch> Areas;
    std::vector<double> Counts;    // the chart's sample: the counts, then each patch's food
    std::vector<uint32_t> Frame;   // the canvas's pixels
    std::vector<int32_t> Columns;  // the world's column of each canvas column, or -1
    std::vector<sotrilka::run::Control> Controls;  // the next start's schedule
    std::string Text;                              // a text handed back to the page
};

TWebRun& Web() {
    static const auto web = std::make_unique<TWebRun>();
    return *web;
}

std::shared_ptr<const TWorld> TakeStaging() {
    auto& web = Web();
    auto picture = std::make_shared<TWorld>();
    picture->Assign(web.StagingWidth, web.StagingHeight, std::move(web.Staging));
    web.Staging = {};
    return picture;
}

void StartRun(sotrilka::TProgram program, uint32_t seed, bool stopped) {
    auto& web = Web();
    run::RunSpec spec;
    spec.picture = web.Picture;
    spec.program = program;
    spec.settings = web.StartSettings;
    spec.seed = seed;
    spec.stopped = stopped;
    web.Run.start(spec, std::make_shared<const run::Schedule>(web.Controls));
    // Told as the batch runner's watch is, after the start and the controls of tick 0.
    web.Areas.emplace(run::AreaSpec{{}, true});
    web.Areas->started(web.Run);
    web.Counts.assign(CountValues + web.Areas->columnPatches(), 0.0);
}

// Whether `bytes` more can be had: the module is built without exceptions, so a vector
// that cannot grow would end it; a block asked for and given back tells beforehand.
// The blocks asked for are kept where the compiler must write them: a block only asked for
// and given back may be left out, and its pointer taken as never null.
void* volatile Probes[2];

bool CanHave(size_t bytes, int blocks = 1) {
    bool all = true;
    for (int i = 0; i < blocks; ++i) {
        Probes[i] = all ? std::malloc(bytes) : nullptr;
        all = all && Probes[i] != nullptr;
    }
    for (int i = 0; i < blocks; ++i) {
        std::free(Probes[i]);
        Probes[i] = nullptr;
    }
    return all;
}

}  // namespace

}  // namespace sotrilka::web

using sotrilka::web::CanHave;
using sotrilka::web::CountValues;
using sotrilka::web::Web;

namespace {

// At most `most` ticks, stopping once `milliseconds` have passed (after at least one);
// returns how many ran: the run's own time slicing.
int32_t TicksWithin(int32_t most, double milliseconds) {
    if (most <= 0) return 0;
    const auto budget =
        std::chrono::nanoseconds(static_cast<int64_t>(std::clamp(milliseconds, 0.0, 1e12) * 1e6));
    return static_cast<int32_t>(Web().Run.stepFor(static_cast<uint64_t>(most), budget));
}

}  // namespace

extern "C" {

// A buffer for width x height pixels of 0x00BBGGRR, row by row, or null when there is no
// memory for it. The page fills it, then calls web_take_picture or web_start.
EMSCRIPTEN_KEEPALIVE int32_t* web_staging(int32_t width, int32_t height) {
    auto& web = Web();
    web.Staging = {};
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!CanHave(n * sizeof(int32_t))) return nullptr;
    web.Staging.assign(n, 0);
    web.StagingWidth = width;
    web.StagingHeight = height;
    return web.Staging.data();
}

// The bytes a world of width x height pixels needs in the module: its picture and the
// run's raster, made from it. web_can_hold says whether they can be had now, beside the
// world shown, which stays until the new one is made.
EMSCRIPTEN_KEEPALIVE double web_world_bytes(double width, double height) {
    return 2.0 * width * height * sizeof(int32_t);
}
EMSCRIPTEN_KEEPALIVE int32_t web_can_hold(int32_t width, int32_t height) {
    const uint64_t bytes =
        uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * sizeof(int32_t);
    if (bytes > std::numeric_limits<size_t>::max()) return 0;
    // Two blocks, as the picture and the raster are.
    return CanHave(static_cast<size_t>(bytes), 2) ? 1 : 0;
}

// A staged picture not taken: its memory given back.
EMSCRIPTEN_KEEPALIVE void web_drop_staging() {
    auto& web = Web();
    web.Staging = {};
    web.Staging.shrink_to_fit();
}

// The next start's controls, as the batch runner's --at: cleared, then one added from its
// text "T:ACTION". Returns the message when the text is wrong or names what the page
// cannot do (loading or saving a file), or null.
EMSCRIPTEN_KEEPALIVE void web_clear_controls() {
    Web().Controls.clear();
}
EMSCRIPTEN_KEEPALIVE const char* web_add_control(const char* text) {
    auto& web = Web();
    sotrilka::run::Control c;
    if (auto error = sotrilka::run::parseControl(text, c)) {
        web.Text = *error;
        return web.Text.c_str();
    }
    if (c.kind == sotrilka::run::ControlKind::Load || c.kind == sotrilka::run::ControlKind::Save) {
        web.Text = "load= and save= need files, which the page cannot read or write";
        return web.Text.c_str();
    }
    web.Controls.push_back(std::move(c));
    return nullptr;
}

// The run as an address holds it, one line each: its seed, then every control performed
// since its start and every one still to come of its schedule, as the batch runner's --at.
EMSCRIPTEN_KEEPALIVE const char* web_run_text() {
    auto& web = Web();
    const auto& run = web.Run;
    web.Text = std::to_string(run.spec().seed) + "\n";
    for (const auto& c : run.journal())
        web.Text += sotrilka::run::controlText(c) + "\n";
    if (run.schedule())
        for (const size_t i : run.controlsToCome())
            web.Text += sotrilka::run::controlText(run.schedule()->controls()[i]) + "\n";
    return web.Text.c_str();
}

// Whether a tick while stopped would change the world: the nest repaint or the periodic
// reset it still does is due. Stopped, the page runs one such tick after each control, as
// the next timer event would, and no other: one more would repeat it and change nothing.
EMSCRIPTEN_KEEPALIVE int32_t web_stopped_tick_due() {
    const sotrilka::TParameters& p = Web().Run.sim().Params;
    const bool repaint = p.NestRedrawPeriod != 0 && p.TickCount % p.NestRedrawPeriod == 0;
    return repaint || p.TickCount > p.WorldResetPeriod ? 1 : 0;
}

// The picture the run started on, for an address that carries it.
EMSCRIPTEN_KEEPALIVE const int32_t* web_picture_pixels() {
    const auto& picture = Web().Picture;
    return picture ? picture->Pixels.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int32_t web_picture_width() {
    const auto& picture = Web().Picture;
    return picture ? picture->Width : 0;
}
EMSCRIPTEN_KEEPALIVE int32_t web_picture_height() {
    const auto& picture = Web().Picture;
    return picture ? picture->Height : 0;
}

// The settings the next start gives before its first tick, as the batch runner's --set:
// cleared, then setting i at position p (clamped to its range), one by one.
EMSCRIPTEN_KEEPALIVE void web_clear_start_settings() {
    Web().StartSettings.clear();
}
EMSCRIPTEN_KEEPALIVE void web_add_start_setting(int32_t i, int32_t p) {
    if (i < 0 || i >= static_cast<int32_t>(sotrilka::Settings.size())) return;
    const sotrilka::TSetting& s = sotrilka::Settings[static_cast<size_t>(i)];
    Web().StartSettings.push_back({s.Id, p < s.Min ? s.Min : p > s.Max ? s.Max : p});
}

// A new run on the staged picture, as the batch runner starts one: the seed, start-up, the
// picture, a reset, the start settings with one more reset, and the start unless stopped.
EMSCRIPTEN_KEEPALIVE void web_start(int32_t antsOnly, uint32_t seed, int32_t stopped) {
    Web().Picture = sotrilka::web::TakeStaging();
    sotrilka::web::StartRun(antsOnly != 0 ? sotrilka::TProgram::AntsOnly : sotrilka::TProgram::Full,
                            seed, stopped != 0);
}

// The same run started over on its last picture with another program (the ants-only
// tick or the full one), with the start settings.
EMSCRIPTEN_KEEPALIVE void web_restart(int32_t antsOnly, int32_t stopped) {
    auto& web = Web();
    if (!web.Picture) return;
    sotrilka::web::StartRun(antsOnly != 0 ? sotrilka::TProgram::AntsOnly : sotrilka::TProgram::Full,
                            web.Run.spec().seed, stopped != 0);
}

// A picture opened while the program runs: it becomes the raster and the world is reset.
EMSCRIPTEN_KEEPALIVE void web_take_picture() {
    auto& web = Web();
    web.Picture = sotrilka::web::TakeStaging();
    web.Run.perform(sotrilka::run::ControlKind::Load, web.Picture.get());
}

EMSCRIPTEN_KEEPALIVE void web_reset() {
    Web().Run.perform(sotrilka::run::ControlKind::Reset);
}

// The settings panel's OK.
EMSCRIPTEN_KEEPALIVE void web_ok() {
    Web().Run.perform(sotrilka::run::ControlKind::Ok);
}

EMSCRIPTEN_KEEPALIVE void web_set_running(int32_t running) {
    auto& run = Web().Run;
    if (run.sim().Params.Running == (running != 0)) return;
    run.perform(running != 0 ? sotrilka::run::ControlKind::Start
                             : sotrilka::run::ControlKind::Stop);
}

// Setting i of the settings table moved to position p (clamped to its range). The timer's
// interval is the page's own.
EMSCRIPTEN_KEEPALIVE void web_apply_setting(int32_t i, int32_t p) {
    if (i < 0 || i >= static_cast<int32_t>(sotrilka::Settings.size())) return;
    const sotrilka::TSetting& s = sotrilka::Settings[static_cast<size_t>(i)];
    if (s.Id == sotrilka::TSettingId::TimerInterval) return;
    sotrilka::run::Control c;
    c.kind = sotrilka::run::ControlKind::Setting;
    c.setting = s.Id;
    c.value = p < s.Min ? s.Min : p > s.Max ? s.Max : p;
    Web().Run.perform(c);
}

// The settings table: its size, and of setting i the name (for the address), the range,
// the start-up default, the unit shown after its number and its caption (UTF-8, Czech
// unless `english`).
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
EMSCRIPTEN_KEEPALIVE const char* web_setting_unit(int32_t i) {
    static std::string unit;
    unit = sotrilka::Settings[static_cast<size_t>(i)].Unit;
    return unit.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_setting_caption(int32_t i, int32_t english) {
    const sotrilka::TSettingText& caption = sotrilka::Settings[static_cast<size_t>(i)].Caption;
    return english != 0 ? caption.English : caption.Czech;
}

EMSCRIPTEN_KEEPALIVE void web_ticks(int32_t n) {
    auto& run = Web().Run;
    for (int32_t i = 0; i < n; ++i)
        run.step();
}

// Ticks until `milliseconds` have passed (at least one); returns how many ran.
EMSCRIPTEN_KEEPALIVE int32_t web_ticks_for(double milliseconds) {
    return TicksWithin(std::numeric_limits<int32_t>::max(), milliseconds);
}

// At most `most` ticks (none when it is not positive), stopping early once `milliseconds`
// have passed; returns how many ran. A long run is sliced with it so the page stays live.
EMSCRIPTEN_KEEPALIVE int32_t web_ticks_within(int32_t most, double milliseconds) {
    return TicksWithin(most, milliseconds);
}

// The canvas's pixels, red, green, blue and an opaque alpha each, made once a frame from the
// raster's memory: canvas pixel (i, j) shows world pixel (floor((i + 0.5 - x) / scale),
// floor((j + 0.5 - y) / scale)), the nearest, and `background` (0x00BBGGRR) where that is
// outside the world. The work is the canvas's size, whatever the world's.
EMSCRIPTEN_KEEPALIVE const uint32_t* web_view(int32_t width, int32_t height, double x, double y,
                                              double scale, int32_t background) {
    auto& web = Web();
    const sotrilka::TWorld& world = web.Run.sim().World;
    const size_t w = static_cast<size_t>(std::max(width, 0));
    const size_t h = static_cast<size_t>(std::max(height, 0));
    web.Frame.resize(w * h);
    web.Columns.resize(w);
    for (size_t i = 0; i < w; ++i) {
        const double wx = std::floor((static_cast<double>(i) + 0.5 - x) / scale);
        web.Columns[i] = wx >= 0 && wx < world.Width ? static_cast<int32_t>(wx) : -1;
    }
    // The columns inside the world, when they are one run of world columns one after another
    // (a scale of 1, whatever the offset): from `first`, `ones` of them.
    size_t first = 0;
    while (first < w && web.Columns[first] < 0)
        ++first;
    size_t ones = 0;
    while (first + ones < w &&
           web.Columns[first + ones] == web.Columns[first] + static_cast<int32_t>(ones))
        ++ones;
    for (size_t i = first + ones; i < w && ones > 0; ++i)
        if (web.Columns[i] >= 0) ones = 0;
    if (ones < 2) ones = 0;
    const uint32_t outside = static_cast<uint32_t>(background) | 0xff000000u;
    for (size_t j = 0; j < h; ++j) {
        uint32_t* to = web.Frame.data() + j * w;
        const double wy = std::floor((static_cast<double>(j) + 0.5 - y) / scale);
        if (!(wy >= 0 && wy < world.Height)) {
            std::fill(to, to + w, outside);
            continue;
        }
        const int32_t* row = world.Pixels.data() + world.Index(0, static_cast<int32_t>(wy));
        if (ones > 0) {
            // At 1:1, the world's row is copied whole between the background on either side.
            std::fill(to, to + first, outside);
            const int32_t* from = row + web.Columns[first];
            for (size_t i = 0; i < ones; ++i)
                to[first + i] = static_cast<uint32_t>(from[i]) | 0xff000000u;
            std::fill(to + first + ones, to + w, outside);
            continue;
        }
        for (size_t i = 0; i < w; ++i) {
            const int32_t c = web.Columns[i];
            to[i] = c < 0 ? outside : static_cast<uint32_t>(row[c]) | 0xff000000u;
        }
    }
    return web.Frame.data();
}

EMSCRIPTEN_KEEPALIVE const int32_t* web_pixels() {
    return Web().Run.sim().World.Pixels.data();
}
EMSCRIPTEN_KEEPALIVE int32_t web_width() {
    return Web().Run.sim().World.Width;
}
EMSCRIPTEN_KEEPALIVE int32_t web_height() {
    return Web().Run.sim().World.Height;
}
// The ticks run since the start, and the simulation's own counter (it starts over at each
// reset, and predators in the nest take it back).
EMSCRIPTEN_KEEPALIVE double web_ticks_run() {
    return static_cast<double>(Web().Run.tick());
}
EMSCRIPTEN_KEEPALIVE double web_tick_count() {
    return static_cast<double>(Web().Run.sim().Params.TickCount);
}
EMSCRIPTEN_KEEPALIVE int32_t web_running() {
    return Web().Run.sim().Params.Running ? 1 : 0;
}

// The batch runner's trace line of tick `tick`, taken as that tick ends, before its
// controls: asked for before the tick, read after it (empty when it has not run).
EMSCRIPTEN_KEEPALIVE void web_trace_at(double tick) {
    auto& web = Web();
    web.TraceAt.Tick = static_cast<uint64_t>(tick);
    web.TraceAt.Line.clear();
}
EMSCRIPTEN_KEEPALIVE const char* web_traced() {
    return Web().TraceAt.Line.c_str();
}

// The batch runner's trace line "<i> <TickCount> <rasterhash> <statehash>" for tick i.
EMSCRIPTEN_KEEPALIVE const char* web_trace_line(double i) {
    auto& web = Web();
    // Worked out whole: one line, and the run's raster stays without a watch.
    web.Line = sotrilka::observe::traceLine(static_cast<uint64_t>(i), web.Run.sim());
    if (!web.Line.empty() && web.Line.back() == '\n') web.Line.pop_back();
    return web.Line.c_str();
}

// The food patches of the run's picture, as the batch runner's --patches numbers them
// (food@patch1, ...): how many.
EMSCRIPTEN_KEEPALIVE int32_t web_patch_count() {
    const auto& areas = Web().Areas;
    return areas ? static_cast<int32_t>(areas->columnPatches()) : 0;
}

// The chart's sample of the run as it stands: the seven ant states, food, trail, guards,
// responding guards and predators, then the food left in each patch (web_patch_count of
// them), the batch runner's food@patchK.
EMSCRIPTEN_KEEPALIVE const double* web_counts() {
    auto& web = Web();
    if (web.Counts.size() < CountValues) web.Counts.assign(CountValues, 0.0);
    const sotrilka::observe::TickCounts c = sotrilka::observe::countTick(web.Run.sim());
    for (size_t i = 0; i < c.ants.size(); ++i)
        web.Counts[i] = c.ants[i];
    web.Counts[7] = static_cast<double>(c.food);
    web.Counts[8] = static_cast<double>(c.trail);
    web.Counts[9] = c.guards;
    web.Counts[10] = c.responding;
    web.Counts[11] = c.predators;
    if (web.Areas) {
        // As after a tick: a picture loaded since the last sample brings its own patches.
        web.Areas->ticked(web.Run);
        const std::vector<uint64_t>& values = web.Areas->values();  // food, ants, per patch
        for (size_t k = 0; k < web.Areas->columnPatches(); ++k)
            web.Counts[CountValues + k] = static_cast<double>(values[2 * k]);
    }
    return web.Counts.data();
}

}  // extern "C"
