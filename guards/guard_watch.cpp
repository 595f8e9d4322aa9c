// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_watch.h"

#include <algorithm>

#include "guards/alarm_rings.h"
#include "world/grid.h"

namespace sotrilka {

// Turns a predator seen beside the guard into alarm rings on the nest floor. GuardWatch gathers
// the guard's neighbours and hands them to the overload that tests them; RaiseAlarm sets the
// guard's flags, paints and returns true, so its result can serve as the watch's own.
template <typename Writes>
bool RaiseAlarm(TSimulation& sim, TGuard& guard) {
    TWorld& world = sim.World;
    guard.AlarmRaised = true;
    guard.Responding = false;

    const TAlarmRings& rings = AlarmRings();
    // Inner rings first: a pixel keeps the shade of the innermost ring through it.
    const int32_t ringCount = std::min<int32_t>(sim.Params.NestRadius / 2, MaxAlarmRing);
    // A NestRadius of 0 or 1 gives no rings: only the flags change, and the result is still true.
    for (int32_t r = 1; r <= ringCount; ++r) {
        const int32_t shade = AlarmShade(r);
        for (const TRingPixel p : rings.Ring(r)) {
            const int32_t x = guard.X + p.Dx;
            const int32_t y = guard.Y + p.Dy;
            if (world.Pixel(x, y) == NestColour) Writes::Set(world, x, y, shade);
        }
    }
    return true;
}

template <typename Writes>
bool GuardWatch(TSimulation& sim, TGuard& guard) {
    return GuardWatch<Writes>(sim, guard, TNeighbours::Of(sim.World, guard.X, guard.Y));
}

SOTRILKA_WRITES_ENTRY(bool, GuardWatch, (TSimulation & sim, TGuard& guard), (sim, guard));
template bool RaiseAlarm<TPlainWrites>(TSimulation& sim, TGuard& guard);
template bool RaiseAlarm<TWatchedWrites>(TSimulation& sim, TGuard& guard);

}  // namespace sotrilka
