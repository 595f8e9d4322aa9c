// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/alarm_rings.h"

#include <bitset>
#include <cmath>
#include <numbers>

#include "world/random.h"

namespace sotrilka {

namespace {

// Made by the sotrilka_alarm_rings_table tool from ComputeAlarmRings; a test checks that
// the two agree.
constexpr TAlarmRings AlarmRingsTable = {
#include "alarm_rings_table.inc"
};

}  // namespace

#if LDBL_MANT_DIG == 64
TAlarmRings ComputeAlarmRings() {
    TAlarmRings rings{};
    constexpr int32_t Side = 2 * MaxAlarmRing + 1;
    const long double twoPi = 2.0L * std::numbers::pi_v<long double>;
    size_t count = 0;
    rings.Start[0] = 0;
    for (int32_t r = 1; r <= MaxAlarmRing; ++r) {
        std::bitset<Side * Side> seen;
        const auto radius = static_cast<long double>(r);
        // The angle is accumulated, not multiplied out, so its rounding is that of the
        // repeated addition.
        long double a = 0.0L;
        do {
            a += 0.01L;
            const auto dx = static_cast<int32_t>(RoundHalfEven(radius * std::cos(a)));
            const auto dy = static_cast<int32_t>(RoundHalfEven(radius * std::sin(a)));
            const auto cell = static_cast<size_t>((dy + MaxAlarmRing) * Side + dx + MaxAlarmRing);
            if (seen[cell]) continue;
            seen[cell] = true;
            rings.Pixels[count++] = {static_cast<int8_t>(dx), static_cast<int8_t>(dy)};
        } while (!(a > twoPi));
        rings.Start[r] = static_cast<uint16_t>(count);
    }
    return rings;
}
#endif

const TAlarmRings& AlarmRings() {
    return AlarmRingsTable;
}

}  // namespace sotrilka
