// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_climb_alarm.h"

#include "world/grid.h"

namespace sotrilka {

namespace {

inline constexpr const std::array<TOffset, 8>& ClimbScanOrder = ClockwiseFromUpperLeft;

// Moves the guard to the first neighbour of exactly `wanted` in scan order.
bool StepOnto(const TNeighbours& around, TGuard& guard, int32_t wanted) {
    const TOffset* d = FirstOf<ClimbScanOrder>(around.Equal(wanted));
    if (!d) return false;
    MoveBy(guard, *d);
    return true;
}

}  // namespace

template <typename Writes>
void GuardClimbAlarm(TSimulation& sim, TGuard& guard, int32_t colour, const TNeighbours& around) {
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
    guard.UnderColour = world.Pixel(guard.X, guard.Y);
    Writes::Set(world, guard.X, guard.Y, colour);
    ShowWorld(sim);
}

SOTRILKA_NEIGHBOURS_ENTRY(void, GuardClimbAlarm, (TSimulation & sim, TGuard& guard, int32_t colour),
                          (sim, guard, colour), guard);

}  // namespace sotrilka
