// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_step.h"

#include "guards/guard_climb_alarm.h"
#include "guards/guard_patrol.h"
#include "guards/guard_watch.h"

namespace sotrilka {

template <typename Writes>
void GuardStep(TSimulation& sim, TGuard& guard, int32_t colour) {
    if (GuardWatch<Writes>(sim, guard)) return;
    if (guard.Responding) {
        GuardClimbAlarm<Writes>(sim, guard, colour);
    } else {
        GuardPatrol<Writes>(sim, guard, colour);
    }
}

void GuardStep(TSimulation& sim, TGuard& guard, int32_t colour) {
    WithWritesOf(sim.World, [&]<typename W>() { return GuardStep<W>(sim, guard, colour); });
}
template void GuardStep<TPlainWrites>(TSimulation& sim, TGuard& guard, int32_t colour);
template void GuardStep<TWatchedWrites>(TSimulation& sim, TGuard& guard, int32_t colour);

}  // namespace sotrilka
