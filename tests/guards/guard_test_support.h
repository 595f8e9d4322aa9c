// SPDX-License-Identifier: GPL-3.0-or-later
// Guard records in one line for the guard behaviour tests.
#pragma once

#include <cstdint>

#include "tests/support/agent_records.h"
#include "world/agents.h"
#include "world/colours.h"

namespace sotrilka::test {

// An active, patrolling guard on plain nest floor.
inline TGuard GuardAt(int32_t x, int32_t y, uint8_t heading = 0) {
    return ActiveAt<TGuard>(x, y, heading, NestColour);
}

}  // namespace sotrilka::test
