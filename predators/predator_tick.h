// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "world/simulation.h"

namespace sotrilka {

// One tick of an active predator: turn, count guards, die, fight, raid or roam.
SOTRILKA_WRITES_DECLARE(void, PredatorTick, (TSimulation & sim, TPredator& predator));

}  // namespace sotrilka
