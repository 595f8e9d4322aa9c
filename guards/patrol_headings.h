// Tables shared by the guards and the predators.
#pragma once

#include <array>
#include <cstdint>

#include "world/neighbours.h"

namespace sotrilka {

// Heading -> step, clockwise from up. Predators roam by the same table.
inline constexpr std::array<TOffset, 8> PatrolHeadings{{
    {0, -1},
    {+1, -1},
    {+1, 0},
    {+1, +1},
    {0, +1},
    {-1, +1},
    {-1, 0},
    {-1, -1},
}};

// The guards' and predators' scan: clockwise from the upper left.
inline constexpr const std::array<TOffset, 8>& ClockwiseScan = ClockwiseFromUpperLeft;

// Headings are 0..7; the mask keeps a corrupt record from reading past the table.
constexpr TOffset PatrolStep(uint8_t heading) {
    return PatrolHeadings[heading & 7u];
}

constexpr uint8_t TurnClockwise(uint8_t heading) {
    return static_cast<uint8_t>((heading + 1) % 8);
}
constexpr uint8_t TurnAnticlockwise(uint8_t heading) {
    return static_cast<uint8_t>((heading + 7) % 8);
}

}  // namespace sotrilka
