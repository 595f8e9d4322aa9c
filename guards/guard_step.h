// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/simulation.h"

namespace sotrilka {

// One tick of an active guard drawn in `colour`: watch, then climb or patrol.
SOTRILKA_WRITES_DECLARE(void, GuardStep, (TSimulation & sim, TGuard& guard, int32_t colour));

}  // namespace sotrilka
