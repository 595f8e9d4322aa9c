// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// The guard takes what lies on its pixel into UnderColour and is drawn there in
// `colour`; the world is shown. How every step of a guard near the raster's edge ends.
template <typename Writes>
SOTRILKA_ALWAYS_INLINE void DrawGuardWhereItStands(TSimulation& sim, TGuard& guard,
                                                   int32_t colour) {
    TWorld& world = sim.World;
    guard.UnderColour = world.Pixel(guard.X, guard.Y);
    Writes::Set(world, guard.X, guard.Y, colour);
    ShowWorld(sim);
}

}  // namespace sotrilka
