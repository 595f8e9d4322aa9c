// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick/tick.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "ants/ant_step.h"
#include "guards/guard_step.h"
#include "predators/predator_tick.h"
#include "world/grid.h"

namespace sotrilka {

namespace {

// Rasters this large no longer sit in the cache.
constexpr size_t PrefetchFromPixels = size_t{1} << 20;

// Every ant, the display, every active guard and every active predator.
template <PixelWrites Writes>
void MoveAgents(TSimulation& sim, Writes writes) {
    const TParameters& params = sim.Params;
    AntSteps(sim, writes, params.AntCount);
    ShowWorld(sim);

    if (sim.Program == TProgram::AntsOnly) return;

    GuardSteps(sim, writes, GuardsInUse(params));
    PredatorTicks(sim, writes, PredatorsInUse(params));
}

}  // namespace

void SimulationTick(TSimulation& sim) {
    TParameters& params = sim.Params;

    // The period is never 0 after start-up; before it there is nothing to repaint.
    if (params.NestRedrawPeriod != 0 && params.TickCount % params.NestRedrawPeriod == 0) {
        PaintNest(sim);
        ShowWorld(sim);
    }
    if (params.TickCount > params.WorldResetPeriod) {
        ResetWorld(sim);
        params.TickCount = 1;
        ++sim.Totals.PeriodicResets;
    }
    if (!params.Running) return;

    ++params.TickCount;

    // A predator roams the whole raster and reaches a row it has not touched on most
    // ticks; on a large raster that row comes from main memory, and the predator waits
    // for it. Asking early for the rows it can reach by its next tick (two rows up or
    // down, two columns either way) lets them arrive while the ants move. A prefetch
    // reads nothing the simulation sees. It stays in this body: GCC drops a call to a
    // function that only prefetches, as if it did nothing.
#if defined(__GNUC__) || defined(__clang__)
    if (sim.Program == TProgram::Full && sim.World.Pixels.size() >= PrefetchFromPixels) {
        const TWorld& world = sim.World;
        const int32_t* pixels = world.Pixels.data();
        const int32_t predators = PredatorsInUse(params);
        for (int32_t p = 0; p < predators; ++p) {
            const TPredator& predator = sim.Predators[p];
            if (!predator.Active) continue;
            const int32_t x0 = std::max(WrapAdd(predator.X, -2), 0);
            const int32_t x1 = std::min(WrapAdd(predator.X, 2), world.Width - 1);
            if (x0 > x1) continue;
            for (const int32_t y : {WrapAdd(predator.Y, -2), WrapAdd(predator.Y, 2)}) {
                if (y < 0 || y >= world.Height) continue;
                __builtin_prefetch(pixels + world.Index(x0, y));
                __builtin_prefetch(pixels + world.Index(x1, y));
            }
        }
    }
#endif

    // Whether anyone watches the raster cannot change within the agents' phases.
    WithWritesOf(sim.World, [&sim](auto writes) { MoveAgents(sim, writes); });
}

}  // namespace sotrilka
