#include "guards/guard_patrol.h"

#include "world/grid.h"

namespace sotrilka {

namespace {

// Patrol heading table: code -> step of the patrol walk.
inline constexpr const std::array<TOffset, 8>& PatrolHeadingTable = HeadingSteps;

// The alarm scan, before the patrol step.
inline constexpr const std::array<TOffset, 8>& PatrolScanOrder = ClockwiseFromUpperLeft;

// What a patrolling guard takes for an alarm shade: the shades of rings 1..123.
// 0x008082..0x008084 are neither this nor floor.
constexpr int32_t PatrolAlarmFirst = AlarmShade(123);
constexpr int32_t PatrolAlarmLast = AlarmShade(1);
static_assert(PatrolAlarmFirst == 0x008085 && PatrolAlarmLast == NestShadeLast);

constexpr bool IsPatrolAlarm(int32_t c) {
    return c >= PatrolAlarmFirst && c <= PatrolAlarmLast;
}

// A guard turns clockwise when its first draw exceeds ClockwiseTurnBase - p, else
// anticlockwise when its second draw is below AnticlockwiseTurnBase + p.
constexpr long double ClockwiseTurnBase = 0.6L;
constexpr long double AnticlockwiseTurnBase = 0.4L;

// One draw to turn clockwise, two otherwise. The thresholds are formed in long double
// from the stored float; the draws are exact.
void Turn(TSimulation& sim, TGuard& guard) {
    const auto p = static_cast<long double>(sim.Params.TurnProbability);
    const auto r1 = static_cast<long double>(RandomReal(sim.RandomState));
    if (r1 > ClockwiseTurnBase - p) {
        guard.Heading = TurnClockwise(guard.Heading);
        return;
    }
    const auto r2 = static_cast<long double>(RandomReal(sim.RandomState));
    if (r2 < AnticlockwiseTurnBase + p) guard.Heading = TurnAnticlockwise(guard.Heading);
}

}  // namespace

template <typename Writes>
void GuardPatrol(TSimulation& sim, TGuard& guard, int32_t colour) {
    TWorld& world = sim.World;
    Turn(sim, guard);

    if (const TOffset* d =
            FirstNeighbour(world, guard.X, guard.Y, PatrolScanOrder, IsPatrolAlarm)) {
        Writes::Set(world, guard.X, guard.Y, guard.UnderColour);
        MoveBy(guard, *d);
        guard.Responding = true;
        guard.UnderColour = world.Pixel(guard.X, guard.Y);
        Writes::Set(world, guard.X, guard.Y, colour);
        ShowWorld(sim);
        return;
    }

    Writes::Set(world, guard.X, guard.Y, guard.UnderColour);
    const TOffset d = PatrolHeadingTable[HeadingIndex(guard.Heading)];
    if (world.Pixel(guard.X + d.Dx, guard.Y + d.Dy) == NestColour) MoveBy(guard, d);
    guard.UnderColour = world.Pixel(guard.X, guard.Y);
    Writes::Set(world, guard.X, guard.Y, colour);
    ShowWorld(sim);
}

void GuardPatrol(TSimulation& sim, TGuard& guard, int32_t colour) {
    WithWritesOf(sim.World, [&]<typename W>() { return GuardPatrol<W>(sim, guard, colour); });
}
template void GuardPatrol<TPlainWrites>(TSimulation& sim, TGuard& guard, int32_t colour);
template void GuardPatrol<TWatchedWrites>(TSimulation& sim, TGuard& guard, int32_t colour);

}  // namespace sotrilka
