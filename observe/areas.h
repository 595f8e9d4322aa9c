// SPDX-License-Identifier: GPL-3.0-or-later
// Parts of the world that a researcher measures on their own: regions, rectangles given by
// name, and the world's food patches, the connected areas of food in the picture a run
// starts on. For each, the food in it and the ants in it, as the run stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/simulation.h"

namespace sotrilka::observe {

struct Rectangle {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

struct Region {
    std::string Name;  // letters, digits and _, starting with a letter
    Rectangle Box;
    friend bool operator==(const Region&, const Region&) = default;
};

// Reads "NAME=X,Y,W,H" (X and Y any int32, W and H at least 1); returns the message.
std::optional<std::string> parseRegion(std::string_view text, Region& region);
// "NAME=X,Y,W,H" again.
std::string regionText(const Region& region);

// A food patch: pixels of FoodColour joined through any of their eight neighbours.
struct Patch {
    Rectangle Box;                 // the smallest rectangle holding it
    std::vector<uint32_t> Pixels;  // raster indices, in scan order
};

// The world's patches, numbered from 1 in the scan order (row by row, left to right) of
// their first pixel. Allocates; made once for a picture, never in a tick.
std::vector<Patch> findPatches(const TWorld& world);

// The food in a part now, and the ants in it: for a region the ants on its rectangle, for
// a patch the ants on its rectangle widened by one pixel (where an ant takes food from).
// Food that a predator stands on counts: the predator puts it back as it walks on.
struct AreaValues {
    uint64_t Food = 0;
    uint64_t Ants = 0;
};
AreaValues regionValues(const TSimulation& sim, const Rectangle& box);
AreaValues patchValues(const TSimulation& sim, const Patch& patch);

}  // namespace sotrilka::observe
