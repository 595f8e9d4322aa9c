// SPDX-License-Identifier: GPL-3.0-or-later
// The default world: a 24-bit bitmap whose food and obstacles outlast every reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"
#include "world/colours.h"
#include "world/simulation.h"

namespace sotrilka {
namespace {

// Checks the default world first as raw bytes, for its bitmap header, then as loaded into a
// simulation, for its pixels. The second test sets the picture as loaded against the world after
// ResetWorld, and sorts the pixels that are not free ground into food, counted by distance from
// the centre, and obstacles.
TEST(DefaultWorldTest, IsA24BitPictureOfTheRightSize) {
    const std::string bytes = test::ReadFile(test::DefaultWorld());
    // 54 bytes are the 14-byte file header and the 40-byte info header; in a shorter file the
    // copies below could read past the end.
    ASSERT_GE(bytes.size(), 54u);
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    std::memcpy(&width, bytes.data() + 18, 4);
    std::memcpy(&height, bytes.data() + 22, 4);
    std::memcpy(&bits, bytes.data() + 28, 2);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(width, 624);
    EXPECT_EQ(height, 417);
    EXPECT_EQ(bits, 24);
}

// Anything below FoodColour counts too, so a lasting obstacle has to lie above it and outside the
// nest, guard and predator colours.
bool IsInAnyClass(int32_t v) {
    return v == FoodColour || IsNestGround(v) || IsGuardColour(v) || v == PredatorColour ||
           v < FoodColour;
}

TEST(DefaultWorldTest, OnlyFreeGroundFoodAndLastingObstacles) {
    TSimulation sim;
    StartUp(sim);
    ASSERT_FALSE(LoadPicture(test::DefaultWorld(), sim.World));
    // Taken before ResetWorld, so that the loop can tell what the reset changed.
    const TWorld picture = sim.World;
    ResetWorld(sim);

    const int32_t cx = picture.Width / 2, cy = picture.Height / 2;
    const int32_t nest = sim.Params.NestRadius;
    int nearFood = 0, midFood = 0, farFood = 0, obstacles = 0;
    for (int32_t y = 0; y < picture.Height; ++y) {
        for (int32_t x = 0; x < picture.Width; ++x) {
            const int32_t v = picture.Pixel(x, y);
            const int64_t d2 = int64_t{x - cx} * (x - cx) + int64_t{y - cy} * (y - cy);
            if (d2 <= int64_t{nest + 5} * (nest + 5)) {
                EXPECT_EQ(v, FreeColour) << "the nest area should be clear at " << x << "," << y;
            } else {
                EXPECT_EQ(sim.World.Pixel(x, y), v) << "changed by the reset at " << x << "," << y;
            }
            if (v == FoodColour) {
                // Distances stay squared: food 100 pixels right of the centre has d2 = 10000,
                // between 4900 and 22500, and counts as midFood.
                ++(d2 <= 70 * 70 ? nearFood : d2 >= 150 * 150 ? farFood : midFood);
            } else if (v != FreeColour) {
                EXPECT_FALSE(IsInAnyClass(v))
                    << std::hex << v << " at " << std::dec << x << "," << y;
                ++obstacles;
            }
        }
    }
    EXPECT_GT(nearFood, 300) << "food within reach of a default ant";
    EXPECT_GT(midFood, 0);
    EXPECT_GT(farFood, 300) << "food for longer journeys";
    EXPECT_GT(obstacles, 2000);
}

}  // namespace
}  // namespace sotrilka
