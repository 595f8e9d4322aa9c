// SPDX-License-Identifier: GPL-3.0-or-later
// The food patches of a picture: its connected areas of food (pixels that touch at a side
// or a corner), numbered in the scan order of their first pixel (row by row from the top,
// each row from the left), and the food left on each of them in a raster of its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/raster.h"

namespace sotrilka {
namespace lab {

struct TFoodPatches {
    std::vector<int32_t> Patch;  // by pixel: its patch's number from 0, or -1
    size_t Count = 0;
    std::vector<uint64_t> Size;  // food pixels of each patch in the picture
};

TFoodPatches FindFoodPatches(const TWorld& picture);

// Food pixels of `world` on each patch (a raster of another size: none).
std::vector<uint64_t> FoodOnPatches(const TFoodPatches& patches, const TWorld& world);

}  // namespace lab
}  // namespace sotrilka
