#include "guards/guard_step.h"

namespace sotrilka {

void GuardStep(TSimulation& /*sim*/, TGuard& /*guard*/, int32_t /*colour*/) {}

}  // namespace sotrilka
