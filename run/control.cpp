// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/control.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "observe/decimal.h"

namespace sotrilka::run {

namespace {

using observe::parseWhole;

// Converts controls between their "T:ACTION" text and the Control struct, and carries them out on
// a simulation. The Controls table holds, for each kind, its keyword and the functions to read,
// write and perform it. parseControl searches the rows by keyword and falls back to a setting's
// name, while controlText and performControl go straight to the row by kind. Reading fills a local
// Control that is handed over only on success.
constexpr struct {
    std::string_view name;
    Material material;
} Materials[] = {
    {"food", Material::Food}, {"obstacle", Material::Obstacle}, {"free", Material::Free}};

// Splits at '@', then reads four numbers: "food@10,20,5,3" gives Food at 10, 20, 5 wide and 3
// high. Each failure returns the same message, and `rect` may be partly filled by then.
std::optional<std::string> parsePaint(std::string_view what, PaintRect& rect) {
    const std::string shape =
        "paint needs MATERIAL@X,Y,W,H (MATERIAL food, obstacle or free; X, Y from 0; W, H "
        "from 1), got '" +
        std::string(what) + "'";
    const size_t at = what.find('@');
    if (at == std::string_view::npos) return shape;
    const auto material = std::find_if(std::begin(Materials), std::end(Materials),
                                       [&](const auto& m) { return m.name == what.substr(0, at); });
    if (material == std::end(Materials)) return shape;
    rect.material = material->material;
    int32_t* const fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
    std::string_view rest = what.substr(at + 1);
    for (size_t i = 0; i < 4; ++i) {
        // The first three fields must end at a comma; the last takes the whole rest, so a surplus
        // ",7" reaches parseWhole instead of being dropped unseen.
        const size_t comma = i < 3 ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos || !parseWhole(rest.substr(0, comma), *fields[i])) {
            return shape;
        }
        // After the last field comma + 1 is one past rest.size(), where substr would throw; the
        // minimum yields an empty view instead.
        rest = rest.substr(std::min(comma + 1, rest.size()));
    }
    if (rect.width < 1 || rect.height < 1) return shape;
    return std::nullopt;
}

constexpr char Hex[] = "0123456789abcdef";

// RRGGBB@X,Y,W/..., each colour six hexadecimal digits (red first), each run in the raster's
// coordinates from 0 and at least one pixel wide.
std::optional<std::string> parseRuns(std::string_view what, std::vector<PixelRun>& runs) {
    const std::string shape =
        "pixels needs RRGGBB@X,Y,W/RRGGBB@X,Y,W/... (X, Y from 0; W from 1), got '" +
        std::string(what) + "'";
    runs.clear();
    for (size_t begin = 0;;) {
        // With no further '/', find returns npos, cut here to what.size(), which the check at the
        // loop's end takes as the last run.
        const size_t end = std::min(what.find('/', begin), what.size());
        const std::string_view one = what.substr(begin, end - begin);
        // Eight characters are the six digits, '@' and at least one more, so one[6] and substr(7)
        // stay in range. Empty text and a trailing '/' give an empty piece and fail here.
        if (one.size() < 8 || one[6] != '@') return shape;
        uint32_t rgb = 0;
        for (size_t i = 0; i < 6; ++i) {
            // Hex holds lower case only, so "FF0000" is refused; the length 16 keeps the string's
            // closing null from counting as a digit.
            const char* digit = std::char_traits<char>::find(Hex, 16, one[i]);
            if (digit == nullptr) return shape;
            rgb = rgb << 4 | static_cast<uint32_t>(digit - Hex);
        }
        PixelRun run;
        // Swaps red and blue, since the text puts red first and the colour is 0x00BBGGRR: "112233"
        // is read as 0x112233 and stored as 0x332211.
        run.colour = static_cast<int32_t>((rgb & 0xff) << 16 | (rgb & 0xff00) | rgb >> 16);
        int32_t* const fields[] = {&run.x, &run.y, &run.width};
        std::string_view rest = one.substr(7);
        for (size_t i = 0; i < 3; ++i) {
            const size_t comma = i < 2 ? rest.find(',') : rest.size();
            if (comma == std::string_view::npos || !parseWhole(rest.substr(0, comma), *fields[i])) {
                return shape;
            }
            rest = rest.substr(std::min(comma + 1, rest.size()));
        }
        if (run.width < 1) return shape;
        runs.push_back(run);
        if (end == what.size()) return std::nullopt;
        begin = end + 1;
    }
}

// parseControl reads NAME=VALUE itself: NAME is any setting's name.
std::optional<std::string> readSetting(std::string_view, Control&) {
    return std::nullopt;
}
void writeSetting(const Control& c, std::string& text) {
    observe::appendDecimal(int64_t{c.value}, text);
}

std::optional<std::string> readFile(std::string_view keyword, std::string_view value, Control& c) {
    if (value.empty()) return std::string(keyword) + "= needs a file name";
    c.file = value;
    return std::nullopt;
}
void writeFile(const Control& c, std::string& text) {
    text += c.file;
}

std::optional<std::string> readPaint(std::string_view value, Control& c) {
    return parsePaint(value, c.paint);
}
void writePaint(const Control& c, std::string& text) {
    const PaintRect& r = c.paint;
    for (const auto& m : Materials)
        if (m.material == r.material) text += std::string(m.name) + "@";
    for (const int32_t v : {r.x, r.y, r.width, r.height}) {
        observe::appendDecimal(int64_t{v}, text);
        text.push_back(',');
    }
    text.pop_back();
}

std::optional<std::string> readPixels(std::string_view value, Control& c) {
    return parseRuns(value, c.pixels);
}
void writePixels(const Control& c, std::string& text) {
    for (const PixelRun& r : c.pixels) {
        const auto v = static_cast<uint32_t>(r.colour);  // 0x00BBGGRR
        // The lowest byte goes first because it is red: 0x332211 becomes "112233", undoing the
        // swap in parseRuns.
        for (const uint32_t byte : {v & 0xff, v >> 8 & 0xff, v >> 16 & 0xff}) {
            text.push_back(Hex[byte >> 4]);
            text.push_back(Hex[byte & 15]);
        }
        text.push_back('@');
        for (const int32_t n : {r.x, r.y, r.width}) {
            observe::appendDecimal(int64_t{n}, text);
            text.push_back(',');
        }
        text.back() = '/';
    }
    // With no runs there is no trailing '/', and popping would take the '=' that controlText has
    // just written.
    if (!c.pixels.empty()) text.pop_back();
}

// A row's position is its ControlKind's number, so rows cannot be moved without the enum. Rows
// with an empty argument have null read and write. Only Load and Refill use the picture, and both
// accept null.
constexpr ControlSpec Controls[] = {
    {ControlKind::Setting, "", "VALUE", "move the scroll bar of the setting NAME to VALUE",
     readSetting, writeSetting,
     [](TSimulation& sim, const Control& c, const TWorld*) {
         ApplySetting(sim.Params, c.setting, c.value);
     }},
    {ControlKind::Reset, "reset", "", "the Reset command", nullptr, nullptr,
     [](TSimulation& sim, const Control&, const TWorld*) { ResetWorld(sim); }},
    {ControlKind::Ok, "ok", "", "the settings panel's OK: a reset", nullptr, nullptr,
     [](TSimulation& sim, const Control&, const TWorld*) { ResetWorld(sim); }},
    {ControlKind::Start, "start", "", "start the simulation", nullptr, nullptr,
     [](TSimulation& sim, const Control&, const TWorld*) { sim.Params.Running = true; }},
    {ControlKind::Stop, "stop", "", "stop the simulation", nullptr, nullptr,
     [](TSimulation& sim, const Control&, const TWorld*) { sim.Params.Running = false; }},
    {ControlKind::Load, "load", "FILE", "load the picture FILE (BMP or PNG), then a reset",
     [](std::string_view v, Control& c) { return readFile("load", v, c); }, writeFile,
     [](TSimulation& sim, const Control&, const TWorld* picture) {
         // Must come before the reset, which then works on the new world. Without a picture the
         // present world is kept and still reset.
         if (picture != nullptr) sim.World = *picture;
         ResetWorld(sim);
     }},
    {ControlKind::Paint, "paint", "MATERIAL@X,Y,W,H",
     "paint a rectangle with food, obstacle or free ground (X, Y from 0; W, H from 1), no "
     "reset",
     readPaint, writePaint,
     [](TSimulation& sim, const Control& c, const TWorld*) { paintRect(sim.World, c.paint); }},
    {ControlKind::Save, "save", "FILE",
     "write the whole run to the checkpoint FILE, to go on with --from FILE",
     [](std::string_view v, Control& c) { return readFile("save", v, c); }, writeFile,
     [](TSimulation&, const Control&, const TWorld*) {}},
    {ControlKind::Pixels, "pixels", "RRGGBB@X,Y,W/...",
     "paint each run of W pixels from X, Y in its colour RRGGBB, as they were before an "
     "edit (the lab's undo after later ticks), no reset",
     readPixels, writePixels,
     [](TSimulation& sim, const Control& c, const TWorld*) { paintRuns(sim.World, c.pixels); }},
    {ControlKind::Refill, "refill", "",
     "put the food back where the world's picture (the start's or the last loaded) has it, on "
     "free ground, no reset",
     nullptr, nullptr,
     [](TSimulation& sim, const Control&, const TWorld* picture) {
         if (picture != nullptr) refillFood(sim.World, *picture);
     }},
};

// Evaluated at compile time: a row out of place or a kind without its row stops the build, as
// SpecOf would otherwise return the wrong row or read past the table.
constexpr bool ControlsInKindOrder() {
    for (size_t i = 0; i < std::size(Controls); ++i)
        if (static_cast<size_t>(Controls[i].kind) != i) return false;
    return static_cast<size_t>(ControlKind::Count) == std::size(Controls);
}
static_assert(ControlsInKindOrder(), "one row of Controls for each ControlKind, in its order");

const ControlSpec& SpecOf(ControlKind kind) {
    return Controls[static_cast<size_t>(kind)];
}

}  // namespace

int32_t materialColour(Material material) {
    switch (material) {
        case Material::Food:
            return FoodColour;
        case Material::Obstacle:
            return 0x808080;
        case Material::Free:
            return FreeColour;
    }
    return FreeColour;
}

std::optional<std::string> parseSettingValue(const TSetting& setting, std::string_view text,
                                             int& value) {
    // The order matters: the limits, both inclusive, are compared only once parseWhole has
    // succeeded. A number outside them may already be in `value` when the message is returned.
    if (!parseWhole(text, value) || value < setting.Min || value > setting.Max) {
        return "setting " + std::string(setting.Name) + " must be a whole number in " +
               std::to_string(setting.Min) + ".." + std::to_string(setting.Max) + ", got '" +
               std::string(text) + "'";
    }
    return std::nullopt;
}

std::optional<std::string> findSetting(std::string_view name, const TSetting*& setting) {
    setting = FindSetting(name);
    if (setting == nullptr) return "unknown setting '" + std::string(name) + "'";
    return std::nullopt;
}

std::span<const ControlSpec> controlTable() {
    return Controls;
}

std::string controlActions() {
    std::string text;
    for (size_t i = 0; i < std::size(Controls); ++i) {
        const ControlSpec& c = Controls[i];
        if (i > 0) text += i + 1 == std::size(Controls) ? " or " : ", ";
        text += c.keyword.empty() ? "NAME" : c.keyword;
        if (!c.argument.empty()) text += "=" + std::string(c.argument);
    }
    return text;
}

// Splits "12:paint=food@0,0,4,2" into tick 12, name "paint" and value "food@0,0,4,2", then lets
// the matching row read the value. `control` keeps its old content on failure.
std::optional<std::string> parseControl(std::string_view text, Control& control) {
    // Splitting at the first colon, and below at the first '=', leaves later ones in the value, so
    // a file name may contain both.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return "needs T:ACTION, got '" + std::string(text) + "'";
    }
    Control c;
    if (!parseWhole(text.substr(0, colon), c.tick)) {
        return "needs a whole number of ticks before the colon, got '" + std::string(text) + "'";
    }
    const std::string_view what = text.substr(colon + 1);
    const size_t eq = what.find('=');
    const std::string_view name = what.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? "" : what.substr(eq + 1);
    for (const ControlSpec& spec : Controls) {
        if (spec.keyword.empty() || spec.keyword != name) continue;
        // A keyword must come with '=' exactly when its row has an argument. On a mismatch the
        // search ends: "load" alone gets the list of actions, while "reset=1" goes on to be looked
        // up as a setting.
        if (spec.argument.empty() != (eq == std::string_view::npos)) break;
        c.kind = spec.kind;
        if (spec.read != nullptr) {
            if (auto error = spec.read(value, c)) return error;
        }
        control = std::move(c);
        return std::nullopt;
    }
    if (eq == std::string_view::npos) {
        return "action must be " + controlActions() + ", got '" + std::string(what) + "'";
    }
    c.kind = ControlKind::Setting;
    const TSetting* setting = nullptr;
    if (auto error = findSetting(name, setting)) return error;
    c.setting = setting->Id;
    if (auto error = parseSettingValue(*setting, value, c.value)) return error;
    control = std::move(c);
    return std::nullopt;
}

std::string controlText(const Control& control) {
    const ControlSpec& spec = SpecOf(control.kind);
    std::string text;
    observe::appendDecimal(control.tick, text);
    text.push_back(':');
    text += control.kind == ControlKind::Setting ? SettingOf(control.setting).Name : spec.keyword;
    // Rows with an argument have a write function and the others have null there, so this test
    // also guards the call.
    if (!spec.argument.empty()) {
        text.push_back('=');
        spec.write(control, text);
    }
    return text;
}

void paintRect(TWorld& world, const PaintRect& rect) {
    const int32_t colour = materialColour(rect.material);
    // The sum is made in 64 bits, as x + width can exceed int32_t. In a world 100 wide, x 90 and
    // width 20 give 110, cut to 100, so columns 90 to 99 are painted. Only the right and bottom
    // are cut, so x and y must not be negative.
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, world.Width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, world.Height);
    for (int64_t y = rect.y; y < bottom; ++y)
        for (int64_t x = rect.x; x < right; ++x)
            world.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
}

void paintRuns(TWorld& world, const std::vector<PixelRun>& runs) {
    for (const PixelRun& r : runs) {
        // Tested per run, since a later run may lie inside the raster; columns past the right edge
        // are cut by the minimum below. Where runs overlap, the later one's colour stays.
        if (r.y >= world.Height) continue;
        const int64_t right = std::min<int64_t>(int64_t{r.x} + r.width, world.Width);
        for (int64_t x = r.x; x < right; ++x)
            world.SetPixel(static_cast<int32_t>(x), r.y, r.colour);
    }
}

void refillFood(TWorld& world, const TWorld& picture) {
    // The same x and y index both rasters, so a picture of another size is ignored and the world
    // stays as it is.
    if (picture.Width != world.Width || picture.Height != world.Height) return;
    for (int32_t y = 0; y < world.Height; ++y)
        for (int32_t x = 0; x < world.Width; ++x)
            if (picture.Pixel(x, y) == FoodColour && world.Pixel(x, y) == FreeColour)
                world.SetPixel(x, y, FoodColour);
}

void performControl(TSimulation& sim, const Control& control, const TWorld* picture) {
    SpecOf(control.kind).perform(sim, control, picture);
}

}  // namespace sotrilka::run
