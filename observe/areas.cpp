// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/areas.h"

#include <algorithm>
#include <charconv>

namespace sotrilka::observe {

namespace {

// Turns text into named rectangles and back, finds the connected areas of food in a raster, and
// counts the food and ants in either kind of area. parseRegion and findPatches make the areas;
// regionValues and patchValues then measure them against the simulation as it stands, without
// changing it. Both add the food hidden under predators to what the raster shows and count ants by
// position, not by colour. A patch keeps raster indices, so it has meaning only for a world of the
// width it was found in.
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// ASCII ranges, so that a name is judged the same in every locale, which isalnum would not ensure.
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '_';
}

// The whole text must be the number, with a minus sign allowed. On "12x" `out` is already 12 when
// false is returned, so parseRegion reads into an array of its own.
bool parseInt(std::string_view text, int32_t& out) {
    if (text.empty() || (text[0] == '+')) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The ants of the run whose position is on `box`.
uint64_t antsOn(const TSimulation& sim, const Rectangle& box) {
    const int ants = std::clamp<int>(sim.Params.AntCount, 0, AntSlots);
    // In 64 bits, as X may be any int32: 2147483647 plus a width of 10 would overflow 32.
    const int64_t right = int64_t{box.X} + box.Width;
    const int64_t bottom = int64_t{box.Y} + box.Height;
    uint64_t count = 0;
    for (int n = 0; n < ants; ++n) {
        const TAnt& ant = sim.Ants[n];
        count += ant.X >= box.X && ant.X < right && ant.Y >= box.Y && ant.Y < bottom;
    }
    return count;
}

// Food a predator stands on: it holds the food's colour and puts it back as it walks on,
// so the food is still there. Calls `on(index)` with the raster index of each.
template <typename On>
void foodUnderPredators(const TSimulation& sim, On on) {
    if (sim.Program != TProgram::Full) return;
    const int predators = PredatorsInUse(sim.Params);
    const TWorld& world = sim.World;
    for (int p = 0; p < predators; ++p) {
        const TPredator& predator = sim.Predators[p];
        if (!predator.Active || predator.UnderColour != FoodColour) continue;
        if (!world.Contains(predator.X, predator.Y)) continue;
        // A predator's held food counts only while the raster shows the predator there. A pixel
        // that shows food itself has been counted by the callers' own pass.
        if (world.Pixels[world.Index(predator.X, predator.Y)] != PredatorColour) continue;
        on(world.Index(predator.X, predator.Y));
    }
}

}  // namespace

// `region` is written only after the last check, so a failed parse leaves it as it was.
std::optional<std::string> parseRegion(std::string_view text, Region& region) {
    const std::string shape =
        "a region is NAME=X,Y,W,H (NAME of letters, digits and _, "
        "starting with a letter; W and H at least 1), got '" +
        std::string(text) + "'";
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0 || !isNameStart(text[0])) return shape;
    const std::string_view name = text.substr(0, eq);
    if (!std::all_of(name.begin(), name.end(), isNameChar)) return shape;
    std::string_view rest = text.substr(eq + 1);
    int32_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The last value takes all that is left: in "A=1,2,3,4,5" it is "4,5", which parseInt
        // refuses.
        const size_t comma = i < 3 ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos || !parseInt(rest.substr(0, comma), values[i])) {
            return shape;
        }
        rest = i < 3 ? rest.substr(comma + 1) : std::string_view();
    }
    if (values[2] < 1 || values[3] < 1) return shape;
    region.Name = name;
    region.Box = {values[0], values[1], values[2], values[3]};
    return std::nullopt;
}

std::string regionText(const Region& region) {
    return region.Name + "=" + std::to_string(region.Box.X) + "," + std::to_string(region.Box.Y) +
           "," + std::to_string(region.Box.Width) + "," + std::to_string(region.Box.Height);
}

std::vector<Patch> findPatches(const TWorld& world) {
    std::vector<Patch> patches;
    // Also keeps the division by Width below from dividing by zero.
    if (world.Width <= 0 || world.Height <= 0) return patches;
    const size_t size = world.Pixels.size();
    std::vector<uint8_t> seen(size, 0);
    // An explicit stack in place of recursion, whose depth would grow with the size of the patch.
    std::vector<uint32_t> stack;
    for (size_t first = 0; first < size; ++first) {
        if (seen[first] || world.Pixels[first] != FoodColour) continue;
        Patch patch;
        seen[first] = 1;
        stack.push_back(static_cast<uint32_t>(first));
        int32_t left = world.Width, top = world.Height, right = -1, bottom = -1;
        while (!stack.empty()) {
            const uint32_t at = stack.back();
            stack.pop_back();
            patch.Pixels.push_back(at);
            const int32_t x = static_cast<int32_t>(at % static_cast<uint32_t>(world.Width));
            const int32_t y = static_cast<int32_t>(at / static_cast<uint32_t>(world.Width));
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    // Without this test, x + 1 at the right edge would index the first pixel of
                    // the next row and join areas that do not touch.
                    if (!world.Contains(x + dx, y + dy)) continue;
                    const size_t next = world.Index(x + dx, y + dy);
                    if (seen[next] || world.Pixels[next] != FoodColour) continue;
                    // Marked when pushed, not when popped: otherwise several neighbours could push
                    // the same pixel and it would be listed more than once.
                    seen[next] = 1;
                    stack.push_back(static_cast<uint32_t>(next));
                }
            }
        }
        // The fill collects pixels in stack order; patchValues needs them ascending for its binary
        // search.
        std::sort(patch.Pixels.begin(), patch.Pixels.end());
        patch.Box = {left, top, right - left + 1, bottom - top + 1};
        patches.push_back(std::move(patch));
    }
    return patches;
}

AreaValues regionValues(const TSimulation& sim, const Rectangle& box) {
    AreaValues v;
    const TWorld& world = sim.World;
    // The part of the box inside the world: X = -5 with Width 10 gives columns 0 to 4. A box
    // wholly outside leaves the loops empty and the food at 0.
    const int64_t x0 = std::max<int64_t>(box.X, 0);
    const int64_t y0 = std::max<int64_t>(box.Y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{box.X} + box.Width, world.Width);
    const int64_t y1 = std::min<int64_t>(int64_t{box.Y} + box.Height, world.Height);
    for (int64_t y = y0; y < y1; ++y) {
        const int32_t* row = world.Pixels.data() + y * world.Width;
        for (int64_t x = x0; x < x1; ++x)
            v.Food += row[x] == FoodColour;
    }
    foodUnderPredators(sim, [&](size_t at) {
        const auto x = static_cast<int64_t>(at % static_cast<size_t>(world.Width));
        const auto y = static_cast<int64_t>(at / static_cast<size_t>(world.Width));
        v.Food += x >= x0 && x < x1 && y >= y0 && y < y1;
    });
    v.Ants = antsOn(sim, box);
    return v;
}

AreaValues patchValues(const TSimulation& sim, const Patch& patch) {
    AreaValues v;
    const std::vector<int32_t>& pixels = sim.World.Pixels;
    // Only the pixels the patch began with are looked at, so food elsewhere in its box does not
    // count. An index beyond the present raster counts as no food.
    for (const uint32_t at : patch.Pixels)
        v.Food += at < pixels.size() && pixels[at] == FoodColour;
    foodUnderPredators(sim, [&](size_t at) {
        v.Food += std::binary_search(patch.Pixels.begin(), patch.Pixels.end(), at);
    });
    // A box at 10,10 of 3 by 2 becomes 9,9 of 5 by 4. The rectangles of close patches can overlap,
    // and an ant in both is counted for each.
    const Rectangle around = {patch.Box.X - 1, patch.Box.Y - 1, patch.Box.Width + 2,
                              patch.Box.Height + 2};
    v.Ants = antsOn(sim, around);
    return v;
}

}  // namespace sotrilka::observe
