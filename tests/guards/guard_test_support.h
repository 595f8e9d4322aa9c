// SPDX-License-Identifier: GPL-3.0-or-later
// Guard records in one line for the guard behaviour tests.
#pragma once

#include <cstdint>

#include "world/agents.h"
#include "world/colours.h"

namespace sotrilka::test {

// An active, patrolling guard on plain nest floor.
inline TGuard GuardAt(int32_t x, int32_t y, uint8_t heading = 0) {
    TGuard guard;
    guard.X = x;
    guard.Y = y;
    guard.Heading = heading;
    guard.UnderColour = NestColour;
    guard.Active = true;
    return guard;
}

}  // namespace sotrilka::test
