// Neighbour offsets and the first-match scan that the agents' behaviours are built on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "world/raster.h"

namespace sotrilka {

// A neighbour (dx, dy), x to the right and y downward.
struct TOffset {
    int8_t Dx;
    int8_t Dy;
    friend constexpr bool operator==(TOffset, TOffset) = default;
};

// The eight neighbours clockwise from the upper left: the scan most behaviours use.
inline constexpr std::array<TOffset, 8> ClockwiseFromUpperLeft{{
    {-1, -1},
    {0, -1},
    {+1, -1},
    {+1, 0},
    {+1, +1},
    {0, +1},
    {-1, +1},
    {-1, 0},
}};

// The first entry of `order` (anything with Dx and Dy) whose pixel beside (x, y)
// qualifies, or nullptr. Reads stop at the first match.
template <typename Entry, size_t N, typename Qualifies>
const Entry* FirstNeighbour(const TWorld& world, int32_t x, int32_t y,
                            const std::array<Entry, N>& order, Qualifies qualifies) {
    for (const Entry& e : order) {
        if (qualifies(world.Pixel(x + e.Dx, y + e.Dy))) return &e;
    }
    return nullptr;
}

}  // namespace sotrilka
