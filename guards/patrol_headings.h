// Tables shared by the guards and the predators.
#pragma once

#include <array>
#include <cstdint>

namespace sotrilka {

struct TPatrolOffset {
    int32_t Dx;
    int32_t Dy;
};

// Heading -> step, clockwise from up. Predators roam by the same table.
inline constexpr std::array<TPatrolOffset, 8> PatrolHeadings{{
    {0, -1},
    {+1, -1},
    {+1, 0},
    {+1, +1},
    {0, +1},
    {-1, +1},
    {-1, 0},
    {-1, -1},
}};

// The eight neighbours clockwise from the upper left; a scan takes the first that qualifies.
inline constexpr std::array<TPatrolOffset, 8> ClockwiseScan{{
    {-1, -1},
    {0, -1},
    {+1, -1},
    {+1, 0},
    {+1, +1},
    {0, +1},
    {-1, +1},
    {-1, 0},
}};

// Headings are 0..7; the mask keeps a corrupt record from reading past the table.
constexpr TPatrolOffset PatrolStep(uint8_t heading) {
    return PatrolHeadings[heading & 7u];
}

constexpr uint8_t TurnClockwise(uint8_t heading) {
    return static_cast<uint8_t>((heading + 1) % 8);
}
constexpr uint8_t TurnAnticlockwise(uint8_t heading) {
    return static_cast<uint8_t>((heading + 7) % 8);
}

}  // namespace sotrilka
