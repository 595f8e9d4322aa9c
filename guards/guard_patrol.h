// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Turns at random, then steps onto an alarm shade beside the guard (and responds from
// then on) or else walks its heading over plain nest floor.
template <typename Writes>
void GuardPatrol(TSimulation& sim, TGuard& guard, int32_t colour);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
void GuardPatrol(TSimulation& sim, TGuard& guard, int32_t colour);
// The same with the guard's neighbours as they stand.
template <typename Writes>
void GuardPatrol(TSimulation& sim, TGuard& guard, int32_t colour, const TNeighbours& around);

}  // namespace sotrilka
