// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// A responder's step: to the next shade inward if one lies beside it, else along its
// own ring, else it stays. Also given the guard's neighbours as they stand.
SOTRILKA_NEIGHBOURS_DECLARE(void, GuardClimbAlarm,
                            (TSimulation & sim, TGuard& guard, int32_t colour));

}  // namespace sotrilka
