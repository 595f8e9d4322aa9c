// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_climb_alarm.h"

#include "world/grid.h"

namespace sotrilka {

namespace {

inline constexpr const std::array<TOffset, 8>& ClimbScanOrder = ClockwiseFromUpperLeft;

// Moves the guard to the first neighbour of exactly `wanted` in scan order.
bool StepOnto(const TWorld& world, TGuard& guard, int32_t wanted) {
    const TOffset* d = FirstNeighbourOf(world, guard.X, guard.Y, ClimbScanOrder, wanted);
    if (!d) return false;
    MoveBy(guard, *d);
    return true;
}

}  // namespace

template <typename Writes>
void GuardClimbAlarm(TSimulation& sim, TGuard& guard, int32_t colour) {
    TWorld& world = sim.World;
    Writes::Set(world, guard.X, guard.Y, guard.UnderColour);
    const int32_t u = guard.UnderColour;
    // A higher shade anywhere beside the guard beats an equal one earlier in the scan.
    if (!StepOnto(world, guard, u + 1)) StepOnto(world, guard, u);
    guard.UnderColour = world.Pixel(guard.X, guard.Y);
    Writes::Set(world, guard.X, guard.Y, colour);
    ShowWorld(sim);
}

void GuardClimbAlarm(TSimulation& sim, TGuard& guard, int32_t colour) {
    WithWritesOf(sim.World, [&]<typename W>() { return GuardClimbAlarm<W>(sim, guard, colour); });
}
template void GuardClimbAlarm<TPlainWrites>(TSimulation& sim, TGuard& guard, int32_t colour);
template void GuardClimbAlarm<TWatchedWrites>(TSimulation& sim, TGuard& guard, int32_t colour);

}  // namespace sotrilka
