#include "guards/guard_patrol.h"

#include "guards/patrol_headings.h"

namespace sotrilka {

namespace {

// What a patrolling guard takes for an alarm shade. 0x008082..0x008084 are neither this
// nor floor.
constexpr int32_t PatrolAlarmFirst = 0x008085;
constexpr int32_t PatrolAlarmLast = 0x0080FF;

constexpr bool IsPatrolAlarm(int32_t c) {
    return c >= PatrolAlarmFirst && c <= PatrolAlarmLast;
}

// One draw to turn clockwise, two otherwise. The thresholds are formed in long double
// from the stored float; the draws are exact.
void Turn(TSimulation& sim, TGuard& guard) {
    const auto p = static_cast<long double>(sim.Params.TurnProbability);
    const auto r1 = static_cast<long double>(RandomReal(sim.RandomState));
    if (r1 > 0.6L - p) {
        guard.Heading = TurnClockwise(guard.Heading);
        return;
    }
    const auto r2 = static_cast<long double>(RandomReal(sim.RandomState));
    if (r2 < 0.4L + p) guard.Heading = TurnAnticlockwise(guard.Heading);
}

}  // namespace

void GuardPatrol(TSimulation& sim, TGuard& guard, int32_t colour) {
    TWorld& world = sim.World;
    Turn(sim, guard);

    if (const TOffset* d = FirstNeighbour(world, guard.X, guard.Y, ClockwiseScan, IsPatrolAlarm)) {
        const int32_t x = guard.X + d->Dx;
        const int32_t y = guard.Y + d->Dy;
        world.SetPixel(guard.X, guard.Y, guard.UnderColour);
        guard.X = x;
        guard.Y = y;
        guard.Responding = true;
        guard.UnderColour = world.Pixel(x, y);
        world.SetPixel(x, y, colour);
        ShowWorld(sim);
        return;
    }

    world.SetPixel(guard.X, guard.Y, guard.UnderColour);
    const TOffset d = PatrolStep(guard.Heading);
    if (world.Pixel(guard.X + d.Dx, guard.Y + d.Dy) == NestColour) {
        guard.X += d.Dx;
        guard.Y += d.Dy;
    }
    guard.UnderColour = world.Pixel(guard.X, guard.Y);
    world.SetPixel(guard.X, guard.Y, colour);
    ShowWorld(sim);
}

}  // namespace sotrilka
