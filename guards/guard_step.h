// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/simulation.h"

namespace sotrilka {

// One tick of an active guard drawn in `colour`: watch, then climb or patrol.
// Defined for both write policies.
template <PixelWrites Writes>
void GuardStep(TSimulation& sim, Writes writes, TGuard& guard, int32_t colour);

// The guards' phase of a tick: GuardStep for every active guard of slots 0 .. count - 1
// in turn, slot k drawn in GuardColourBase + k.
template <PixelWrites Writes>
void GuardSteps(TSimulation& sim, Writes writes, int32_t count);

}  // namespace sotrilka
