// SPDX-License-Identifier: GPL-3.0-or-later
// Guard records in one line for the guard behaviour tests, and the guards' procedures
// called with either write policy.
#pragma once

#include <cstdint>

#include "guards/guard_climb_alarm.h"
#include "guards/guard_patrol.h"
#include "guards/guard_step.h"
#include "guards/guard_watch.h"
#include "tests/support/agent_records.h"
#include "tests/support/both_writes.h"
#include "world/agents.h"
#include "world/colours.h"

namespace sotrilka::test {

// An active, patrolling guard on plain nest floor.
inline TGuard GuardAt(int32_t x, int32_t y, uint8_t heading = 0) {
    return ActiveAt<TGuard>(x, y, heading, NestColour);
}

// The guards' procedures as their tick calls them, with the writes of `way`; those that
// take the guard's neighbours get them as they stand.
inline void GuardPatrol(TWritesWay way, TSimulation& sim, TGuard& guard, int32_t colour) {
    WithWrites(way, sim, [&](auto writes) {
        sotrilka::GuardPatrol(sim, writes, guard, colour, NeighboursOf(sim, guard));
    });
}
inline void GuardStep(TWritesWay way, TSimulation& sim, TGuard& guard, int32_t colour) {
    WithWrites(way, sim, [&](auto writes) { sotrilka::GuardStep(sim, writes, guard, colour); });
}
inline void GuardClimbAlarm(TWritesWay way, TSimulation& sim, TGuard& guard, int32_t colour) {
    WithWrites(way, sim, [&](auto writes) {
        sotrilka::GuardClimbAlarm(sim, writes, guard, colour, NeighboursOf(sim, guard));
    });
}
inline bool GuardWatch(TWritesWay way, TSimulation& sim, TGuard& guard) {
    return WithWrites(way, sim, [&](auto writes) {
        return sotrilka::GuardWatch(sim, writes, guard, NeighboursOf(sim, guard));
    });
}

}  // namespace sotrilka::test
