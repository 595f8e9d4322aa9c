// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "world/simulation.h"

namespace sotrilka {

// One timer event: the nest repaint and world reset schedules, then, while running,
// every ant, the display, every active guard and every active predator.
void SimulationTick(TSimulation& sim);

}  // namespace sotrilka
