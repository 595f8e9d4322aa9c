// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_step.h"

#include "guards/guard_climb_alarm.h"
#include "guards/guard_patrol.h"
#include "guards/guard_watch.h"

namespace sotrilka {

template <typename Writes>
void GuardStep(TSimulation& sim, TGuard& guard, int32_t colour) {
    WithNeighbours(sim.World, guard.X, guard.Y,
                   [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
                       // A watch that sees nothing writes nothing.
                       if (GuardWatch<Writes>(sim, guard, around)) return;
                       if (guard.Responding) {
                           GuardClimbAlarm<Writes>(sim, guard, colour, around);
                       } else {
                           GuardPatrol<Writes>(sim, guard, colour, around);
                       }
                   });
}

SOTRILKA_WRITES_ENTRY(void, GuardStep, (TSimulation & sim, TGuard& guard, int32_t colour),
                      (sim, guard, colour));

}  // namespace sotrilka
