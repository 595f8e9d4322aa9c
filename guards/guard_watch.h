// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Looks for a predator beside the guard. On seeing one the guard stops responding and
// paints alarm rings around itself over plain nest floor; true ends its tick.
template <typename Writes>
bool GuardWatch(TSimulation& sim, TGuard& guard);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
bool GuardWatch(TSimulation& sim, TGuard& guard);
// The same with the guard's neighbours as they stand.
template <typename Writes>
bool GuardWatch(TSimulation& sim, TGuard& guard, const TNeighbours& around);

}  // namespace sotrilka
