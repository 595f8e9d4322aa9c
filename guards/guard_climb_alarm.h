// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// The scan of the climb.
inline constexpr const std::array<TOffset, 8>& ClimbScanOrder = ClockwiseFromUpperLeft;

// A responder's step: to the next shade inward if one lies beside it, else along its
// own ring, else it stays. `around`: the guard's neighbours as they stand.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void GuardClimbAlarm(TSimulation& sim, Writes writes, TGuard& guard,
                                            int32_t colour, const TNeighbours& around) {
    TWorld& world = sim.World;
    const int32_t u = guard.UnderColour;
    // A higher shade anywhere beside the guard beats an equal one earlier in the scan. A
    // step lands on exactly the shade it looked for.
    const TOffset* d = FirstOf<ClimbScanOrder>(around.Equal(u + 1));
    int32_t under = u + 1;
    if (!d) {
        d = FirstOf<ClimbScanOrder>(around.Equal(u));
        under = u;
    }
    SetBeside(world, writes, around, guard.X, guard.Y, 0, 0, u);
    if (d) {
        guard.UnderColour = under;
        SetBeside(world, writes, around, guard.X, guard.Y, d->Dx, d->Dy, colour);
        MoveBy(guard, *d);
    } else {
        // It stays on the pixel that now holds its UnderColour.
        guard.UnderColour = HeldAfterWriting(world, around, guard.X, guard.Y, 0, 0, u);
        SetBeside(world, writes, around, guard.X, guard.Y, 0, 0, colour);
    }
    ShowWorld(sim);
}

}  // namespace sotrilka
