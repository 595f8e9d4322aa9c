// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "guards/guard_draw.h"
#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// A responder's step: to the next shade inward if one lies beside it, else along its
// own ring, else it stays.
SOTRILKA_WRITES_DECLARE(void, GuardClimbAlarm, (TSimulation & sim, TGuard& guard, int32_t colour));

// The scan of the climb.
inline constexpr const std::array<TOffset, 8>& ClimbScanOrder = ClockwiseFromUpperLeft;

// Moves the guard to the first neighbour of exactly `wanted` in scan order.
SOTRILKA_ALWAYS_INLINE bool StepOnto(const TNeighbours& around, TGuard& guard, int32_t wanted) {
    const TOffset* d = FirstOf<ClimbScanOrder>(around.Equal(wanted));
    if (!d) return false;
    MoveBy(guard, *d);
    return true;
}

// GuardClimbAlarm with the guard's neighbours as they stand.
template <typename Writes>
SOTRILKA_ALWAYS_INLINE void GuardClimbAlarm(TSimulation& sim, TGuard& guard, int32_t colour,
                                            const TNeighbours& around) {
    TWorld& world = sim.World;
    const int32_t u = guard.UnderColour;
    if (around.Inside()) {
        // A step lands on exactly the shade it looked for; without one the guard stays on
        // the pixel that now holds its UnderColour again.
        const TOffset* d = FirstOf<ClimbScanOrder>(around.Equal(u + 1));
        int32_t under = u + 1;
        if (!d) {
            d = FirstOf<ClimbScanOrder>(around.Equal(u));
            under = u;
        }
        SetBeside<Writes>(world, around, guard.X, guard.Y, 0, 0, u);
        if (d) {
            guard.UnderColour = under;
            SetBeside<Writes>(world, around, guard.X, guard.Y, d->Dx, d->Dy, colour);
            MoveBy(guard, *d);
        } else {
            SetBeside<Writes>(world, around, guard.X, guard.Y, 0, 0, colour);
        }
        ShowWorld(sim);
        return;
    }
    // To the pixel the neighbours are read around: they stay as read.
    Writes::Set(world, guard.X, guard.Y, u);
    // A higher shade anywhere beside the guard beats an equal one earlier in the scan.
    if (!StepOnto(around, guard, u + 1)) StepOnto(around, guard, u);
    DrawGuardWhereItStands<Writes>(sim, guard, colour);
}

}  // namespace sotrilka
