// SPDX-License-Identifier: GPL-3.0-or-later
// The colour code shared by every behaviour. Pixel values are 0x00BBGGRR held in
// signed 32-bit integers and are only ever compared whole.
#pragma once

#include <cstdint>

namespace sotrilka {

inline constexpr int32_t OutsideColour = -1;  // read outside the raster; matches nothing
inline constexpr int32_t FreeColour = 0xFFFFFF;
inline constexpr int32_t FoodColour = 0x008000;
inline constexpr int32_t NestColour = 0x008081;
// Nest ground: the floor and the alarm shades painted over it.
inline constexpr int32_t NestShadeFirst = NestColour;
inline constexpr int32_t NestShadeLast = 0x0080FF;
inline constexpr int32_t AlarmShadeBase =
    NestShadeLast + 1;  // ring r has the shade AlarmShadeBase - r
inline constexpr int32_t TrailMarkFirst = 251;
inline constexpr int32_t TrailMarkLast = 255;
inline constexpr int32_t TrailHead = 256;
inline constexpr int32_t GuardColourBase = 0xFF0000;
inline constexpr int32_t GuardColourLast = 0xFF0096;  // slot 150
inline constexpr int32_t PredatorColour = 0x800080;

// Nest floor and every alarm shade.
constexpr bool IsNestGround(int32_t v) {
    return v >= NestShadeFirst && v <= NestShadeLast;
}

constexpr int32_t AlarmShade(int32_t ring) {
    return AlarmShadeBase - ring;
}

constexpr bool IsGuardColour(int32_t v) {
    return v >= GuardColourBase && v <= GuardColourLast;
}

// Marks 251..255 and the head 256 (ants 251..255 and their tracks look the same).
constexpr bool IsTrailValue(int32_t v) {
    return v >= TrailMarkFirst && v <= TrailHead;
}

constexpr bool IsTrailMark(int32_t v) {
    return v >= TrailMarkFirst && v <= TrailMarkLast;
}

// The trail's marks count up from the food toward the nest and start again after the
// last: v + 1, or the first mark past the last (after the head, and after the white
// that an ant may stand on, too).
// A value of any pixel may come here (a checkpoint may hold any); v + 1 wraps as int32 does.
constexpr int32_t NextMark(int32_t v) {
    const auto next = static_cast<int32_t>(static_cast<uint32_t>(v) + 1u);
    return next > TrailMarkLast ? TrailMarkFirst : next;
}

// v - 1, or the last mark below the first; v - 1 wraps as int32 does.
constexpr int32_t PreviousMark(int32_t v) {
    const auto previous = static_cast<int32_t>(static_cast<uint32_t>(v) - 1u);
    return previous < TrailMarkFirst ? TrailMarkLast : previous;
}

// What a world reset wipes: ants, tracks, trails and predators.
constexpr bool IsClearedByReset(int32_t v) {
    return v < FoodColour || v == PredatorColour;
}

}  // namespace sotrilka
