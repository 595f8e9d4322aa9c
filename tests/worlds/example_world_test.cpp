// SPDX-License-Identifier: GPL-3.0-or-later
// The example worlds of assets/worlds: painted only in colours that outlast a reset, with
// free ground round the nest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "picture/picture_file.h"
#include "tests/worlds/example_worlds.h"
#include "tick/tick.h"
#include "world/colours.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka {
namespace {

using test::ExampleWorlds;
using test::InNest;
using test::TExampleWorld;
using test::WorldFile;

// Loads each listed example world into a newly started simulation and scans its raster once,
// without running a tick. Near the nest every pixel must be free ground; farther out, food and
// colours accepted by this predicate may appear as well. The tallies of the scan are then held
// against the world's table entry.
bool IsLastingObstacle(int32_t v) {
    return v != FreeColour && v != FoodColour && !IsClearedByReset(v) && !IsNestGround(v) &&
           !IsGuardColour(v);
}

class ExampleWorldTest : public ::testing::TestWithParam<TExampleWorld> {};

TEST_P(ExampleWorldTest, HoldsOnlyFreeGroundFoodAndLastingObstacles) {
    const TExampleWorld& example = GetParam();
    TSimulation sim;
    StartUp(sim);
    const auto error = LoadPicture(WorldFile(example.Name), sim.World);
    ASSERT_FALSE(error) << *error;
    const TWorld& world = sim.World;
    ASSERT_EQ(world.Width, example.Width);
    ASSERT_EQ(world.Height, example.Height);

    // With a nest radius of 20 this gives 25: a pixel 25 to the side of the centre must be free,
    // one 26 away may be painted.
    const int32_t clear = sim.Params.NestRadius + 5;
    long food = 0, obstacles = 0, wrong = 0;
    for (int32_t y = 0; y < world.Height; ++y) {
        for (int32_t x = 0; x < world.Width; ++x) {
            const int32_t v = world.Pixel(x, y);
            food += v == FoodColour;
            obstacles += IsLastingObstacle(v);
            const bool ok = InNest(world, x, y, clear)
                                ? v == FreeColour
                                : v == FreeColour || v == FoodColour || IsLastingObstacle(v);
            // The counter grows only for bad pixels, and only the first is described, so a badly
            // painted world does not flood the log.
            if (!ok && wrong++ == 0) {
                ADD_FAILURE() << "colour " << std::hex << v << std::dec << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(food, 0);
    // Checked both ways: crumbs must have no obstacle at all, the other worlds at least one.
    EXPECT_EQ(obstacles > 0, example.HasObstacles) << obstacles;
}

// Becomes part of the test's name, so table names must be unique and use only letters, digits and
// underscores.
std::string WorldName(const ::testing::TestParamInfo<TExampleWorld>& info) {
    return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(AssetsWorlds, ExampleWorldTest, ::testing::ValuesIn(ExampleWorlds),
                         WorldName);

}  // namespace
}  // namespace sotrilka
