// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Looks for a predator beside the guard. On seeing one the guard stops responding and
// paints alarm rings around itself over plain nest floor; true ends its tick.
SOTRILKA_WRITES_DECLARE(bool, GuardWatch, (TSimulation & sim, TGuard& guard));
// The guard's alarm, as GuardWatch raises it on seeing a predator; true.
template <typename Writes>
bool RaiseAlarm(TSimulation& sim, TGuard& guard);
// GuardWatch with the guard's neighbours as they stand. Whether a predator is beside
// the guard does not depend on the order of a scan.
template <typename Writes>
SOTRILKA_ALWAYS_INLINE bool GuardWatch(TSimulation& sim, TGuard& guard, const TNeighbours& around) {
    return around.Equal(PredatorColour) != 0 && RaiseAlarm<Writes>(sim, guard);
}

}  // namespace sotrilka
