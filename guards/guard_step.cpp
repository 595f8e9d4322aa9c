// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_step.h"

#include "guards/guard_climb_alarm.h"
#include "guards/guard_patrol.h"
#include "guards/guard_watch.h"

namespace sotrilka {

// Runs a guard's tick as a chain in which the first action that applies is the last: the watch
// goes first and ends the tick if it sees a predator, otherwise Responding picks the climb or the
// patrol. All three are handed the same neighbours.
template <PixelWrites Writes>
void GuardStep(TSimulation& sim, Writes writes, TGuard& guard, int32_t colour) {
    WithNeighbours(sim.World, guard.X, guard.Y,
                   [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
                       // A watch that sees nothing writes nothing.
                       if (GuardWatch(sim, writes, guard, around)) return;
                       // A patrol step onto an alarm shade sets Responding, so the climb starts on
                       // the following tick.
                       if (guard.Responding) {
                           GuardClimbAlarm(sim, writes, guard, colour, around);
                       } else {
                           GuardPatrol(sim, writes, guard, colour, around);
                       }
                   });
}

// For the tick, in its own library.
template void GuardStep(TSimulation& sim, TPlainWrites writes, TGuard& guard, int32_t colour);
template void GuardStep(TSimulation& sim, TWatchedWrites writes, TGuard& guard, int32_t colour);

}  // namespace sotrilka
