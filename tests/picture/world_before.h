// SPDX-License-Identifier: GPL-3.0-or-later
// The world a failed load must leave as it was, for the picture tests.
#pragma once

#include <gtest/gtest.h>

#include "world/raster.h"

namespace sotrilka::test {

inline TWorld Previous() {
    TWorld world;
    world.Assign(3, 2, {0xFFFFFF, 0x008000, 0x008081, 1, 256, 0xFF0004});
    return world;
}

inline void ExpectUnchanged(const TWorld& world) {
    const TWorld before = Previous();
    EXPECT_EQ(world.Width, before.Width);
    EXPECT_EQ(world.Height, before.Height);
    EXPECT_EQ(world.Pixels, before.Pixels);
}

}  // namespace sotrilka::test
