// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Turns at random, then steps onto an alarm shade beside the guard (and responds from
// then on) or else walks its heading over plain nest floor. Also given the guard's
// neighbours as they stand.
SOTRILKA_NEIGHBOURS_DECLARE(void, GuardPatrol, (TSimulation & sim, TGuard& guard, int32_t colour));

}  // namespace sotrilka
