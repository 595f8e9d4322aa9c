/*
 * Runs one tick on the shared simulation: nest repaint and periodic reset first, then ants, guards
 * and predators in turn.
 */
#include "world/tick.h"

#include <algorithm>

#include "ants/ant_step.h"
#include "guards/guard_step.h"
#include "predators/predator_tick.h"

namespace sotrilka {

void SimulationTick(TSimulation& sim) {
    TParameters& params = sim.Params;

    // The period is never 0 after start-up; before it there is nothing to repaint.
    if (params.NestRedrawPeriod != 0 && params.TickCount % params.NestRedrawPeriod == 0) {
        PaintNest(sim);
        ShowWorld(sim);
    }
    if (params.TickCount > params.WorldResetPeriod) {
        ResetWorld(sim);
        // A running call raises this to 2 below, so the first ant steps after a reset see 2.
        params.TickCount = 1;
    }
    // When paused, the repaint and reset above still run, but the count stands still.
    if (!params.Running) return;

    ++params.TickCount;

    const int ants = params.AntCount;
    for (int n = 1; n <= ants; ++n)
        AntStep(sim, sim.Ants[n - 1], n);
    ShowWorld(sim);

    if (sim.Program == TProgram::AntsOnly) return;

    const int32_t guards = std::clamp(params.GuardLimit - GuardColourBase, 0, GuardSlots);
    for (int32_t k = 0; k < guards; ++k) {
        TGuard& guard = sim.Guards[k];
        // Inactive slots keep their place, so colours still match slots; ResetWorld reactivates
        // those in use.
        if (guard.Active) GuardStep(sim, guard, GuardColourBase + k);
    }

    const int predators = std::min<int>(params.PredatorCount, PredatorSlots);
    for (int p = 0; p < predators; ++p) {
        TPredator& predator = sim.Predators[p];
        if (predator.Active) PredatorTick(sim, predator);
    }
}

}  // namespace sotrilka
