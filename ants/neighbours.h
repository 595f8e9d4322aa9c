// Helpers the ant behaviours share on top of the neighbour scan.
#pragma once

#include <array>
#include <cstdint>

#include "world/agents.h"
#include "world/neighbours.h"
#include "world/raster.h"

namespace sotrilka {

// A neighbour together with the heading code that a behaviour assigns for it.
struct TCodedOffset {
    int8_t Dx;
    int8_t Dy;
    int8_t Heading;
};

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
