// Neighbour offsets and the first-match scan that every ant behaviour is built on.
#pragma once

#include <array>
#include <cstdint>

#include "world/agents.h"
#include "world/raster.h"

namespace sotrilka {

// A neighbour (dx, dy), x to the right and y downward.
struct TOffset {
    int8_t Dx;
    int8_t Dy;
    friend constexpr bool operator==(TOffset, TOffset) = default;
};

// A neighbour together with the heading code that a behaviour assigns for it.
struct TCodedOffset {
    int8_t Dx;
    int8_t Dy;
    int8_t Heading;
};

// The scan most trail behaviours use: clockwise from the upper left.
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

// Every writer keeps headings in 0..7; the mask only keeps a corrupt record from reading
// past a heading table.
constexpr size_t HeadingIndex(int8_t heading) {
    return static_cast<size_t>(heading & 7);
}

template <typename Entry>
void MoveBy(TAnt& ant, const Entry& step) {
    ant.X += step.Dx;
    ant.Y += step.Dy;
}

// Same offsets, same order (codes aside): lets a coded table prove it scans like another.
template <typename A, typename B, size_t N>
constexpr bool SameOffsets(const std::array<A, N>& a, const std::array<B, N>& b) {
    for (size_t i = 0; i < N; ++i) {
        if (a[i].Dx != b[i].Dx || a[i].Dy != b[i].Dy) return false;
    }
    return true;
}

}  // namespace sotrilka
