// SPDX-License-Identifier: GPL-3.0-or-later
// The walk home of an ant that has explored for longer than its action radius: back
// along its own track, whitening it, until it steps onto nest ground.
#pragma once

#include <array>
#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Own-track scan, and the nest-ground scan when no track pixel is left beside the ant.
inline constexpr const std::array<TOffset, 8>& ReturnScanOrder = ClockwiseFromUpperLeft;

// One pixel back along the track of colour n, or onto nest ground (Steps := 0).
// `around`: the ant's neighbours as they stand.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void ReturnAlongTrack(TSimulation& sim, Writes writes, TAnt& ant, int32_t n,
                                             const TNeighbours& around) {
    TWorld& world = sim.World;
    // To the pixel the neighbours are read around: they stay as read.
    SetBeside(world, writes, around, ant.X, ant.Y, 0, 0, FreeColour);
    int32_t dx = 0;
    int32_t dy = 0;
    // The own track always wins, even with nest ground beside the ant.
    if (const TOffset* track = FirstOf<ReturnScanOrder>(around.Equal(n))) {
        dx = track->Dx;
        dy = track->Dy;
    } else if (const TOffset* nest =
                   FirstOf<ReturnScanOrder>(around.Within(NestShadeFirst, NestShadeLast))) {
        dx = nest->Dx;
        dy = nest->Dy;
        ant.Steps = 0;
        ant.UnderColour = PixelBeside(world, around, ant.X, ant.Y, dx, dy);
    }
    SetBeside(world, writes, around, ant.X, ant.Y, dx, dy, n);
    MoveBeside(ant, around, dx, dy);
}

}  // namespace sotrilka
