// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/simulation.h"

namespace sotrilka {

// One tick of an active guard drawn in `colour`: watch, then climb or patrol.
// Defined for both write policies.
template <PixelWrites Writes>
void GuardStep(TSimulation& sim, Writes writes, TGuard& guard, int32_t colour);

}  // namespace sotrilka
