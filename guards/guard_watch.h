// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

#include "guards/alarm_rings.h"
#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// The guard's alarm, as GuardWatch raises it on seeing a predator: it stops responding
// and paints alarm rings around itself over plain nest floor; true.
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE bool RaiseAlarm(TSimulation& sim, Writes writes, TGuard& guard) {
    TWorld& world = sim.World;
    guard.AlarmRaised = true;
    guard.Responding = false;

    const TAlarmRings& rings = AlarmRings();
    // Inner rings first: a pixel keeps the shade of the innermost ring through it.
    const int32_t ringCount = std::min<int32_t>(sim.Params.NestRadius / 2, MaxAlarmRing);
    for (int32_t r = 1; r <= ringCount; ++r) {
        const int32_t shade = AlarmShade(r);
        for (const TRingPixel p : rings.Ring(r)) {
            const int32_t x = WrapAdd(guard.X, p.Dx);
            const int32_t y = WrapAdd(guard.Y, p.Dy);
            if (world.Pixel(x, y) == NestColour) writes.Set(world, x, y, shade);
        }
    }
    return true;
}

// Looks for a predator beside the guard (`around`: its neighbours as they stand) and on
// seeing one raises the alarm; true ends its tick. Whether a predator is beside the guard
// does not depend on the order of a scan.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE bool GuardWatch(TSimulation& sim, Writes writes, TGuard& guard,
                                       const TNeighbours& around) {
    return around.Equal(PredatorColour) != 0 && RaiseAlarm(sim, writes, guard);
}

}  // namespace sotrilka
