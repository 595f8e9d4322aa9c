// SPDX-License-Identifier: GPL-3.0-or-later
// Worlds made for tests: white ground with square patches of food and grey walls.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "world/colours.h"
#include "world/random.h"
#include "world/raster.h"

namespace sotrilka::test {

struct TPatches {
    uint32_t Seed;
    int Count;
    int32_t Side;
    int32_t Margin;       // a patch's corner is drawn from 0 .. size - Margin - 1
    int GreyEvery;        // patch i is grey when i is a multiple of it, else food
    int32_t ClearRadius;  // no patch whose corner is this near the centre
};

inline void PaintPatches(TWorld& world, int32_t w, int32_t h, const TPatches& patches) {
    std::vector<int32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h), FreeColour);
    TRandomState layout{patches.Seed};
    for (int i = 0; i < patches.Count; ++i) {
        const auto x =
            static_cast<int32_t>(Random(layout, static_cast<uint32_t>(w - patches.Margin)));
        const auto y =
            static_cast<int32_t>(Random(layout, static_cast<uint32_t>(h - patches.Margin)));
        const int32_t r = patches.ClearRadius;
        if ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < r * r) continue;
        const int32_t c = i % patches.GreyEvery ? FoodColour : 0x808080;
        for (int32_t dy = 0; dy < patches.Side; ++dy) {
            for (int32_t dx = 0; dx < patches.Side; ++dx)
                px[static_cast<size_t>(y + dy) * static_cast<size_t>(w) +
                   static_cast<size_t>(x + dx)] = c;
        }
    }
    world.Assign(w, h, std::move(px));
}

}  // namespace sotrilka::test
