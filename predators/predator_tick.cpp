#include "predators/predator_tick.h"

namespace sotrilka {

void PredatorTick(TSimulation& /*sim*/, TPredator& /*predator*/) {}

}  // namespace sotrilka
