// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "world/simulation.h"

namespace sotrilka {

// One tick of an active predator: turn, count guards, die, fight, raid or roam.
// Defined for both write policies.
template <PixelWrites Writes>
void PredatorTick(TSimulation& sim, Writes writes, TPredator& predator);

}  // namespace sotrilka
