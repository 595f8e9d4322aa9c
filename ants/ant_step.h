// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/simulation.h"

namespace sotrilka {

// One tick of ant number n (its colour): exactly one behaviour, chosen from the flags
// in the order Lost, ErasingTrail, LayingTrail, Carrying, Exploring; with no flag set
// the ant follows a trail.
// Defined for both write policies.
template <PixelWrites Writes>
void AntStep(TSimulation& sim, Writes writes, TAnt& ant, int32_t n);

// The ants' phase of a tick: AntStep for ants 1 .. count in turn.
template <PixelWrites Writes>
void AntSteps(TSimulation& sim, Writes writes, int32_t count);

}  // namespace sotrilka
