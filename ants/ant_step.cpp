#include "ants/ant_step.h"

namespace sotrilka {

void AntStep(TSimulation& /*sim*/, TAnt& /*ant*/, int32_t /*n*/) {}

}  // namespace sotrilka
