#include "guards/guard_step.h"

#include "guards/guard_climb_alarm.h"
#include "guards/guard_patrol.h"
#include "guards/guard_watch.h"

namespace sotrilka {

void GuardStep(TSimulation& sim, TGuard& guard, int32_t colour) {
    if (GuardWatch(sim, guard)) return;
    if (guard.Responding) {
        GuardClimbAlarm(sim, guard, colour);
    } else {
        GuardPatrol(sim, guard, colour);
    }
}

}  // namespace sotrilka
