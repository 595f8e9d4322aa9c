// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/control.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "observe/decimal.h"

namespace sotrilka::run {

namespace {

using observe::parseWhole;

constexpr struct {
    std::string_view name;
    ControlKind kind;
} PlainControls[] = {{"reset", ControlKind::Reset},
                     {"ok", ControlKind::Ok},
                     {"start", ControlKind::Start},
                     {"stop", ControlKind::Stop},
                     {"refill", ControlKind::Refill}};

constexpr struct {
    std::string_view name;
    Material material;
} Materials[] = {
    {"food", Material::Food}, {"obstacle", Material::Obstacle}, {"free", Material::Free}};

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
        const size_t comma = i < 3 ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos || !parseWhole(rest.substr(0, comma), *fields[i])) {
            return shape;
        }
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
        const size_t end = std::min(what.find('/', begin), what.size());
        const std::string_view one = what.substr(begin, end - begin);
        if (one.size() < 8 || one[6] != '@') return shape;
        uint32_t rgb = 0;
        for (size_t i = 0; i < 6; ++i) {
            const char* digit = std::char_traits<char>::find(Hex, 16, one[i]);
            if (digit == nullptr) return shape;
            rgb = rgb << 4 | static_cast<uint32_t>(digit - Hex);
        }
        PixelRun run;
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

std::optional<std::string> parseControl(std::string_view text, Control& control) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return "needs T:ACTION, got '" + std::string(text) + "'";
    }
    Control c;
    if (!parseWhole(text.substr(0, colon), c.tick)) {
        return "needs a whole number of ticks before the colon, got '" + std::string(text) + "'";
    }
    const std::string_view what = text.substr(colon + 1);
    for (const auto& p : PlainControls) {
        if (what == p.name) {
            c.kind = p.kind;
            control = std::move(c);
            return std::nullopt;
        }
    }
    const size_t eq = what.find('=');
    if (eq == std::string_view::npos) {
        return "action must be NAME=VALUE, reset, ok, start, stop, refill, load=FILE, "
               "paint=MATERIAL@X,Y,W,H, save=FILE or pixels=RRGGBB@X,Y,W/..., got '" +
               std::string(what) + "'";
    }
    const std::string_view name = what.substr(0, eq);
    const std::string_view value = what.substr(eq + 1);
    if (name == "load") {
        if (value.empty()) return std::string("load= needs a file name");
        c.kind = ControlKind::Load;
        c.file = value;
    } else if (name == "save") {
        if (value.empty()) return std::string("save= needs a file name");
        c.kind = ControlKind::Save;
        c.file = value;
    } else if (name == "paint") {
        c.kind = ControlKind::Paint;
        if (auto error = parsePaint(value, c.paint)) return error;
    } else if (name == "pixels") {
        c.kind = ControlKind::Pixels;
        if (auto error = parseRuns(value, c.pixels)) return error;
    } else {
        c.kind = ControlKind::Setting;
        const TSetting* setting = nullptr;
        if (auto error = findSetting(name, setting)) return error;
        c.setting = setting->Id;
        if (auto error = parseSettingValue(*setting, value, c.value)) return error;
    }
    control = std::move(c);
    return std::nullopt;
}

std::string controlText(const Control& control) {
    std::string text;
    observe::appendDecimal(control.tick, text);
    text.push_back(':');
    switch (control.kind) {
        case ControlKind::Setting:
            text += SettingOf(control.setting).Name;
            text.push_back('=');
            observe::appendDecimal(int64_t{control.value}, text);
            break;
        case ControlKind::Load:
            text += "load=" + control.file;
            break;
        case ControlKind::Save:
            text += "save=" + control.file;
            break;
        case ControlKind::Paint: {
            const PaintRect& r = control.paint;
            for (const auto& m : Materials)
                if (m.material == r.material) text += "paint=" + std::string(m.name) + "@";
            for (const int32_t v : {r.x, r.y, r.width, r.height}) {
                observe::appendDecimal(int64_t{v}, text);
                text.push_back(',');
            }
            text.pop_back();
            break;
        }
        case ControlKind::Pixels:
            text += "pixels=";
            for (const PixelRun& r : control.pixels) {
                const auto v = static_cast<uint32_t>(r.colour);  // 0x00BBGGRR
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
            if (!control.pixels.empty()) text.pop_back();
            break;
        default:
            for (const auto& p : PlainControls)
                if (p.kind == control.kind) text += p.name;
            break;
    }
    return text;
}

void paintRect(TWorld& world, const PaintRect& rect) {
    const int32_t colour = materialColour(rect.material);
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, world.Width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, world.Height);
    for (int64_t y = rect.y; y < bottom; ++y)
        for (int64_t x = rect.x; x < right; ++x)
            world.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
}

void paintRuns(TWorld& world, const std::vector<PixelRun>& runs) {
    for (const PixelRun& r : runs) {
        if (r.y >= world.Height) continue;
        const int64_t right = std::min<int64_t>(int64_t{r.x} + r.width, world.Width);
        for (int64_t x = r.x; x < right; ++x)
            world.SetPixel(static_cast<int32_t>(x), r.y, r.colour);
    }
}

void refillFood(TWorld& world, const TWorld& picture) {
    if (picture.Width != world.Width || picture.Height != world.Height) return;
    for (int32_t y = 0; y < world.Height; ++y)
        for (int32_t x = 0; x < world.Width; ++x)
            if (picture.Pixel(x, y) == FoodColour && world.Pixel(x, y) == FreeColour)
                world.SetPixel(x, y, FoodColour);
}

void performControl(TSimulation& sim, const Control& control, const TWorld* picture) {
    switch (control.kind) {
        case ControlKind::Setting:
            ApplySetting(sim.Params, control.setting, control.value);
            break;
        case ControlKind::Reset:
        case ControlKind::Ok:
            ResetWorld(sim);
            break;
        case ControlKind::Start:
            sim.Params.Running = true;
            break;
        case ControlKind::Stop:
            sim.Params.Running = false;
            break;
        case ControlKind::Load:
            if (picture != nullptr) sim.World = *picture;
            ResetWorld(sim);
            break;
        case ControlKind::Paint:
            paintRect(sim.World, control.paint);
            break;
        case ControlKind::Pixels:
            paintRuns(sim.World, control.pixels);
            break;
        case ControlKind::Refill:
            if (picture != nullptr) refillFood(sim.World, *picture);
            break;
        case ControlKind::Save:
            break;
    }
}

}  // namespace sotrilka::run
