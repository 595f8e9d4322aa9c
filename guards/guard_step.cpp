// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_step.h"

#include "guards/guard_climb_alarm.h"
#include "guards/guard_patrol.h"
#include "guards/guard_watch.h"

namespace sotrilka {

namespace {

// GuardStep, expanded in place in the guards' phase.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void StepInPlace(TSimulation& sim, Writes writes, TGuard& guard,
                                        int32_t colour, const TTurnBounds& turn) {
    // The return leaves only this lambda, but nothing follows it, so raising the alarm is the
    // guard's whole tick. The rings just painted may also have changed the pixels that `around`
    // describes.
    WithNeighbours(sim.World, guard.X, guard.Y,
                   [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
                       // A watch that sees nothing writes nothing.
                       if (GuardWatch(sim, writes, guard, around)) return;
                       // Set by GuardPatrol on stepping onto an alarm shade, so the climb starts a
                       // tick later; RaiseAlarm clears it.
                       if (guard.Responding) {
                           GuardClimbAlarm(sim, writes, guard, colour, around);
                       } else {
                           GuardPatrol(sim, writes, guard, colour, around, turn);
                       }
                   });
}

}  // namespace

template <PixelWrites Writes>
void GuardStep(TSimulation& sim, Writes writes, TGuard& guard, int32_t colour) {
    StepInPlace(sim, writes, guard, colour, PatrolTurnBounds(sim.Params));
}

template <PixelWrites Writes>
void GuardSteps(TSimulation& sim, Writes writes, int32_t count) {
    // No guard's step changes the parameters.
    const TTurnBounds turn = PatrolTurnBounds(sim.Params);
    // Slot order matters: each guard sees the pixels earlier ones painted, and patrols draw from
    // one shared RandomState.
    for (int32_t k = 0; k < count; ++k) {
        TGuard& guard = sim.Guards[static_cast<size_t>(k)];
        // The colour follows the slot, not the number of active guards: with slots 0 and 2 active,
        // the second is GuardColourBase + 2.
        if (guard.Active) StepInPlace(sim, writes, guard, GuardColourBase + k, turn);
    }
}

// For the tick, in its own library.
template void GuardStep(TSimulation& sim, TPlainWrites writes, TGuard& guard, int32_t colour);
template void GuardStep(TSimulation& sim, TWatchedWrites writes, TGuard& guard, int32_t colour);
// The template bodies are in this .cpp, so another write policy would need its own instantiations
// here to link.
template void GuardSteps(TSimulation& sim, TPlainWrites writes, int32_t count);
template void GuardSteps(TSimulation& sim, TWatchedWrites writes, int32_t count);

}  // namespace sotrilka
