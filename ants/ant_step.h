#pragma once

#include <cstdint>

#include "world/simulation.h"

namespace sotrilka {

// One tick of ant number n (its colour), dispatched on the ant's flags.
void AntStep(TSimulation& sim, TAnt& ant, int32_t n);

}  // namespace sotrilka
