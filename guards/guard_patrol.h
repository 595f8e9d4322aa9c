#pragma once

#include <cstdint>

#include "world/simulation.h"

namespace sotrilka {

// Turns at random, then steps onto an alarm shade beside the guard (and responds from
// then on) or else walks its heading over plain nest floor.
void GuardPatrol(TSimulation& sim, TGuard& guard, int32_t colour);

}  // namespace sotrilka
