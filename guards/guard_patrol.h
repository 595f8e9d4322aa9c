// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "guards/turn_thresholds.h"
#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Patrol heading table: code -> step of the patrol walk.
inline constexpr const std::array<TOffset, 8>& PatrolHeadingTable = HeadingSteps;

// The alarm scan, before the patrol step.
inline constexpr const std::array<TOffset, 8>& PatrolScanOrder = ClockwiseFromUpperLeft;

// What a patrolling guard takes for an alarm shade: the shades of rings 1..123.
// 0x008082..0x008084 are neither this nor floor.
constexpr int32_t PatrolAlarmFirst = AlarmShade(123);
constexpr int32_t PatrolAlarmLast = AlarmShade(1);
static_assert(PatrolAlarmFirst == 0x008085 && PatrolAlarmLast == NestShadeLast);

// One draw to turn clockwise (above 0.6 - p), two otherwise (anticlockwise below 0.4 + p).
// The thresholds are those of a 64-bit significand, as whole draws.
SOTRILKA_ALWAYS_INLINE const TTurnBounds& PatrolTurnBounds(const TParameters& params) {
    return CachedTurnBounds<TurnThresholds>(params.TurnProbability);
}

// Turns at random, then steps onto an alarm shade beside the guard (and responds from
// then on) or else walks its heading over plain nest floor. `around`: the guard's
// neighbours as they stand; `turn`: PatrolTurnBounds of the parameters (the guards' phase
// works them out once).
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void GuardPatrol(TSimulation& sim, Writes writes, TGuard& guard,
                                        int32_t colour, const TNeighbours& around,
                                        const TTurnBounds& turn) {
    TWorld& world = sim.World;
    TurnWithin(sim.RandomState, turn, guard);

    // Every pixel it touches is beside the one it stands on.
    const TOffset* alarm =
        FirstOf<PatrolScanOrder>(around.Within(PatrolAlarmFirst, PatrolAlarmLast));
    const TOffset d = alarm ? *alarm : PatrolHeadingTable[HeadingIndex(guard.Heading)];
    SetBeside(world, writes, around, guard.X, guard.Y, 0, 0, guard.UnderColour);
    const int32_t target = PixelBeside(world, around, guard.X, guard.Y, d.Dx, d.Dy);
    if (alarm || target == NestColour) {
        guard.Responding = guard.Responding || alarm;
        guard.UnderColour = target;
        SetBeside(world, writes, around, guard.X, guard.Y, d.Dx, d.Dy, colour);
        MoveBy(guard, d);
    } else {
        // It stays on the pixel that now holds its UnderColour.
        guard.UnderColour =
            HeldAfterWriting(world, around, guard.X, guard.Y, 0, 0, guard.UnderColour);
        SetBeside(world, writes, around, guard.X, guard.Y, 0, 0, colour);
    }
    ShowWorld(sim);
}

template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void GuardPatrol(TSimulation& sim, Writes writes, TGuard& guard,
                                        int32_t colour, const TNeighbours& around) {
    GuardPatrol(sim, writes, guard, colour, around, PatrolTurnBounds(sim.Params));
}

}  // namespace sotrilka
