// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// A responder's step: to the next shade inward if one lies beside it, else along its
// own ring, else it stays.
template <typename Writes>
void GuardClimbAlarm(TSimulation& sim, TGuard& guard, int32_t colour);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
void GuardClimbAlarm(TSimulation& sim, TGuard& guard, int32_t colour);
// The same with the guard's neighbours as they stand.
template <typename Writes>
void GuardClimbAlarm(TSimulation& sim, TGuard& guard, int32_t colour, const TNeighbours& around);

}  // namespace sotrilka
