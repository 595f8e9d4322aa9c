// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/simulation.h"

namespace sotrilka {

// One tick of an active predator: turn, count guards, die, fight, raid or roam.
// Defined for both write policies.
template <PixelWrites Writes>
void PredatorTick(TSimulation& sim, Writes writes, TPredator& predator);

// The predators' phase of a tick: PredatorTick for every active predator of slots
// 0 .. count - 1 in turn.
template <PixelWrites Writes>
void PredatorTicks(TSimulation& sim, Writes writes, int32_t count);

}  // namespace sotrilka
