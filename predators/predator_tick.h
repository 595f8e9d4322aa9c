#pragma once

#include "world/simulation.h"

namespace sotrilka {

// One tick of an active predator: turn, count guards, die, fight, raid or roam.
void PredatorTick(TSimulation& sim, TPredator& predator);

}  // namespace sotrilka
