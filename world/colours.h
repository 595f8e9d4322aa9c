// The colour code shared by every behaviour. Pixel values are 0x00BBGGRR held in
// signed 32-bit integers and are only ever compared whole.
#pragma once

#include <cstdint>

namespace sotrilka {

inline constexpr int32_t OutsideColour = -1;  // read outside the raster; matches nothing
inline constexpr int32_t FreeColour = 0xFFFFFF;
inline constexpr int32_t FoodColour = 0x008000;
inline constexpr int32_t NestColour = 0x008081;
inline constexpr int32_t NestShadeFirst = 0x008081;
inline constexpr int32_t NestShadeLast = 0x0080FF;
inline constexpr int32_t AlarmShadeBase = 0x008100;  // ring r has the shade AlarmShadeBase - r
inline constexpr int32_t TrailMarkFirst = 251;
inline constexpr int32_t TrailMarkLast = 255;
inline constexpr int32_t TrailHead = 256;
inline constexpr int32_t GuardColourBase = 0xFF0000;
inline constexpr int32_t GuardColourLast = 0xFF0096;  // slot 150
inline constexpr int32_t PredatorColour = 0x800080;

// Nest floor and every alarm shade.
constexpr bool IsNestGround(int32_t v) {
    return v > 0x008080 && v < 0x008100;
}

constexpr int32_t AlarmShade(int32_t ring) {
    return AlarmShadeBase - ring;
}

constexpr bool IsGuardColour(int32_t v) {
    return v >= GuardColourBase && v <= GuardColourLast;
}

// Marks 251..255 and the head 256 (ants 251..255 and their tracks look the same).
constexpr bool IsTrailValue(int32_t v) {
    return v > 250 && v < 257;
}

constexpr bool IsTrailMark(int32_t v) {
    return v >= TrailMarkFirst && v <= TrailMarkLast;
}

// What a world reset wipes: ants, tracks, trails and predators.
constexpr bool IsClearedByReset(int32_t v) {
    return v < FoodColour || v == PredatorColour;
}

}  // namespace sotrilka
