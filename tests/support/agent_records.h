// SPDX-License-Identifier: GPL-3.0-or-later
// Guard and predator records in one line for the behaviour tests.
#pragma once

#include <cstdint>

namespace sotrilka::test {

// An active guard or predator at (x, y) with its heading and the colour under it.
template <typename Agent>
Agent ActiveAt(int32_t x, int32_t y, uint8_t heading, int32_t under) {
    Agent agent;
    agent.X = x;
    agent.Y = y;
    agent.Heading = heading;
    agent.UnderColour = under;
    agent.Active = true;
    return agent;
}

}  // namespace sotrilka::test
