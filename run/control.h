// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of a run: what the window's menu, scroll bars and settings panel do between
// two ticks, a picture loaded, a rectangle painted and the run saved. Every program writes
// and reads them as the batch runner's --at text, "T:ACTION", through one table of the
// kinds (ControlTable): its keywords drive parseControl, controlText, the refusal's list
// and the batch runner's --help.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka::run {

enum class ControlKind : uint8_t {
    Setting,  // a scroll bar's change handler (no reset)
    Reset,    // the "Reset" command
    Ok,       // the settings panel's OK: a reset
    Start,    // "Spusť"
    Stop,     // "Zastav"
    Load,     // a confirmed picture dialog: the picture, then a reset
    Paint,    // a rectangle painted into the raster, no reset
    Save,     // the whole run written to a checkpoint file
    Pixels,   // pixels painted back as they were: the lab's undo of an edit after ticks
    Refill,   // food back where the world's picture has it, on free ground; no reset
    Count,    // the number of kinds, kept last: no control
};

struct Control;

// One kind of control in the table: its text after "T:" is KEYWORD or KEYWORD=ARGUMENT
// (a setting's is NAME=VALUE, NAME a setting's name), what it does in words, how its
// argument is read and written, and what it does to the simulation.
struct ControlSpec {
    ControlKind kind;
    std::string_view keyword;   // empty for a setting's NAME=VALUE
    std::string_view argument;  // as --help names it; empty when the keyword stands alone
    std::string_view help;      // for --help
    // The argument into the control; the message on failure. Null when there is none.
    std::optional<std::string> (*read)(std::string_view argument, Control& control);
    void (*write)(const Control& control, std::string& text);  // the argument
    void (*perform)(TSimulation& sim, const Control& control, const TWorld* picture);
};

// The kinds in the order of ControlKind.
std::span<const ControlSpec> controlTable();

// The actions in words, as --help and the refusals list them: "NAME=VALUE, reset, ...,
// paint=MATERIAL@X,Y,W,H or save=FILE".
std::string controlActions();

// What a rectangle is painted with: food, a lasting obstacle, or free ground.
enum class Material : uint8_t { Food, Obstacle, Free };

// The colour a material paints: FoodColour, 0x808080 (grey) or FreeColour.
int32_t materialColour(Material material);

// A rectangle of the raster; the part outside it is left alone.
struct PaintRect {
    Material material = Material::Food;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 1;
    int32_t height = 1;
    friend bool operator==(const PaintRect&, const PaintRect&) = default;
};

// A run of pixels of one row, painted one colour (0x00BBGGRR); the part outside the raster
// is left alone.
struct PixelRun {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 1;
    int32_t colour = 0;
    friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

struct Control {
    uint64_t tick = 0;  // after this tick; 0: before the first
    ControlKind kind = ControlKind::Reset;
    TSettingId setting = TSettingId::AntCount;  // Setting
    int value = 0;                              // Setting
    std::string file;                           // Load, Save: the file as given
    PaintRect paint;                            // Paint
    std::vector<PixelRun> pixels;               // Pixels, in the order painted
    friend bool operator==(const Control&, const Control&) = default;
};

// A setting's value from its text: digits only, inside the scroll bar's range. Returns the
// message on failure ("setting AntCount must be a whole number in 1..255, got '0'").
std::optional<std::string> parseSettingValue(const TSetting& setting, std::string_view text,
                                             int& value);

// The setting of a name, or the message "unknown setting 'X'".
std::optional<std::string> findSetting(std::string_view name, const TSetting*& setting);

// Reads "T:ACTION" (T a whole number; ACTION one of controlActions(); pixels= is what the
// lab writes for an undo). Returns the message, without the option's name in front, on
// failure.
std::optional<std::string> parseControl(std::string_view text, Control& control);

// "T:ACTION", as parseControl reads it back.
std::string controlText(const Control& control);

// Performs one control on the simulation. A Load takes `picture`, read beforehand, and a
// Refill the world's picture (none: nothing to refill); a Save is the run's (Run::perform),
// and changes nothing here.
void performControl(TSimulation& sim, const Control& control, const TWorld* picture);

// Food back on every pixel of free ground where the picture has food, telling the raster's
// watch; pixels under agents, tracks and trails are left to them.
void refillFood(TWorld& world, const TWorld& picture);

// Paints the rectangle, clipped to the raster, telling the raster's watch.
void paintRect(TWorld& world, const PaintRect& rect);
// Paints the runs in order, clipped to the raster, telling the raster's watch.
void paintRuns(TWorld& world, const std::vector<PixelRun>& runs);

}  // namespace sotrilka::run
