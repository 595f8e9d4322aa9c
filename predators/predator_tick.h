// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "world/simulation.h"

namespace sotrilka {

// One tick of an active predator: turn, count guards, die, fight, raid or roam.
template <typename Writes>
void PredatorTick(TSimulation& sim, TPredator& predator);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
void PredatorTick(TSimulation& sim, TPredator& predator);

}  // namespace sotrilka
