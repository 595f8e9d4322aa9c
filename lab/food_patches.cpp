// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/food_patches.h"

#include "world/colours.h"

namespace sotrilka {
namespace lab {

// Numbers the connected areas of food in a picture, then counts how much of each is left in a
// later raster. The first pass scans for food without a number and floods outwards from it with an
// explicit stack, so a large patch can't exhaust the call stack. The numbers it leaves for each
// pixel are what the second pass counts by.
TFoodPatches FindFoodPatches(const TWorld& picture) {
    TFoodPatches found;
    found.Patch.assign(picture.Pixels.size(), -1);
    std::vector<size_t> stack;
    for (size_t start = 0; start < picture.Pixels.size(); ++start) {
        if (picture.Pixels[start] != FoodColour || found.Patch[start] >= 0) continue;
        const auto number = static_cast<int32_t>(found.Count++);
        found.Size.push_back(0);
        found.Patch[start] = number;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t at = stack.back();
            stack.pop_back();
            ++found.Size.back();
            const auto x = static_cast<int32_t>(at % static_cast<size_t>(picture.Width));
            const auto y = static_cast<int32_t>(at / static_cast<size_t>(picture.Width));
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    // Must come before Index: a step left from x = 0 would otherwise land on
                    // another row.
                    if (nx < 0 || ny < 0 || nx >= picture.Width || ny >= picture.Height) continue;
                    const size_t next = picture.Index(nx, ny);
                    if (picture.Pixels[next] != FoodColour || found.Patch[next] >= 0) continue;
                    // Numbered when pushed, not when popped, so each pixel enters the stack once
                    // and is counted once in Size.
                    found.Patch[next] = number;
                    stack.push_back(next);
                }
            }
        }
    }
    return found;
}

std::vector<uint64_t> FoodOnPatches(const TFoodPatches& patches, const TWorld& world) {
    std::vector<uint64_t> food(patches.Count, 0);
    // The patch numbers go by pixel index, so they mean nothing for a raster with another pixel
    // count; each patch then gets 0.
    if (world.Pixels.size() != patches.Patch.size()) return food;
    for (size_t i = 0; i < world.Pixels.size(); ++i) {
        const int32_t p = patches.Patch[i];
        // Food on a pixel that had none in the picture has the number -1 and isn't counted.
        if (p >= 0 && world.Pixels[i] == FoodColour) ++food[static_cast<size_t>(p)];
    }
    return food;
}

}  // namespace lab
}  // namespace sotrilka
