// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of the alarm rings around a guard, by ring radius. A table made in advance,
// so that raising an alarm costs no trigonometry and every platform paints the same rings.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <span>

#include "world/settings.h"

namespace sotrilka {

// A guard paints NestRadius div 2 rings, so the largest nest sets the table's size.
inline constexpr int32_t MaxAlarmRing = SettingOf(TSettingId::NestRadius).Max / 2;
inline constexpr int32_t AlarmRingSamples = 629;  // angles 0.01 .. 6.29

struct TRingPixel {
    int8_t Dx;
    int8_t Dy;
};

// Each ring lists its samples' pixels in angle order, clockwise on screen from the pixel
// right of the guard. A pixel that a ring samples again is kept only at its first sample:
// rings paint only plain nest floor, so the repeat would paint nothing.
struct TAlarmRings {
    std::array<TRingPixel, MaxAlarmRing * AlarmRingSamples> Pixels;
    std::array<uint16_t, MaxAlarmRing + 1> Start;  // ring r is Pixels[Start[r - 1], Start[r])

    std::span<const TRingPixel> Ring(int32_t r) const {
        return {Pixels.data() + Start[r - 1], Pixels.data() + Start[r]};
    }
};

const TAlarmRings& AlarmRings();

#if LDBL_MANT_DIG == 64
// The rings worked out from their radii: RoundHalfEven of r cos a and r sin a in long double
// (64-bit significand), a from 0.01 in steps of 0.01 added up, until it passes 2 pi. The
// table is made from this.
TAlarmRings ComputeAlarmRings();
#endif

}  // namespace sotrilka
