// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/areas.h"

#include <gtest/gtest.h>

#include "tests/support/raster_text.h"

namespace sotrilka::observe {
namespace {

// Food joined through any of eight neighbours is one patch; patches are numbered in the
// scan order of their first pixel, which need not be their top-left corner.
TEST(AreasTest, PatchesAreEightConnectedAndNumberedInScanOrder) {
    const TWorld world = test::ParseRaster({
        "....F.....",
        "...F...FF.",
        "FF#.....F.",
        "F......F..",
        "....FFF...",
        "........FF",
    });
    const std::vector<Patch> patches = findPatches(world);
    ASSERT_EQ(patches.size(), 4u);
    // (4,0) and (3,1) touch at a corner; the patch from (7,1) reaches the row at y 4
    // through (7,3) and (6,4), and so comes before the one at (0,2); (8,5) touches no food.
    EXPECT_EQ(patches[0].Pixels, (std::vector<uint32_t>{4, 13}));
    EXPECT_EQ(patches[0].Box, (Rectangle{3, 0, 2, 2}));
    EXPECT_EQ(patches[1].Pixels, (std::vector<uint32_t>{17, 18, 28, 37, 44, 45, 46}));
    EXPECT_EQ(patches[1].Box, (Rectangle{4, 1, 5, 4}));
    EXPECT_EQ(patches[2].Pixels, (std::vector<uint32_t>{20, 21, 30}));
    EXPECT_EQ(patches[3].Pixels, (std::vector<uint32_t>{58, 59}));
    EXPECT_EQ(patches[3].Box, (Rectangle{8, 5, 2, 1}));
    EXPECT_TRUE(findPatches(TWorld{}).empty());
}

TEST(AreasTest, FoodAndAntsAreCountedOnTheirRectangles) {
    TSimulation sim = test::MakeSimulation({
        "FFF.....",
        "FFF.....",
        "....F...",
        "........",
    });
    sim.Params.AntCount = 3;
    sim.Ants[0].X = 3;  // beside patch 1's rectangle: one of its ants
    sim.Ants[0].Y = 1;
    sim.Ants[1].X = 7;
    sim.Ants[1].Y = 3;
    sim.Ants[2].X = -5;  // beyond the raster
    sim.Ants[2].Y = 0;
    sim.Ants[3].X = 0;  // not in use
    sim.Ants[3].Y = 0;
    const std::vector<Patch> patches = findPatches(sim.World);
    ASSERT_EQ(patches.size(), 2u);
    sim.World.Pixels[1] = FreeColour;  // food taken
    EXPECT_EQ(patchValues(sim, patches[0]).Food, 5u);
    EXPECT_EQ(patchValues(sim, patches[0]).Ants, 1u);
    EXPECT_EQ(patchValues(sim, patches[1]).Ants, 1u);  // (3,1) is beside (4,2) too
    EXPECT_EQ(regionValues(sim, {0, 0, 8, 4}).Food, 6u);
    EXPECT_EQ(regionValues(sim, {0, 0, 8, 4}).Ants, 2u);
    EXPECT_EQ(regionValues(sim, {-10, -10, 12, 12}).Food, 3u);  // clipped to the raster
    EXPECT_EQ(regionValues(sim, {-10, -10, 12, 12}).Ants, 1u);  // the ant beyond it
    EXPECT_EQ(regionValues(sim, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}).Food, 0u);

    // A predator on food holds it and puts it back: still food of the patch and region.
    sim.Program = TProgram::Full;
    sim.Params.PredatorCount = 1;
    sim.Predators[0] = {};
    sim.Predators[0].Active = true;
    sim.Predators[0].X = 2;
    sim.Predators[0].Y = 1;
    sim.Predators[0].UnderColour = FoodColour;
    sim.World.Pixels[10] = PredatorColour;
    EXPECT_EQ(patchValues(sim, patches[0]).Food, 5u);
    EXPECT_EQ(regionValues(sim, {2, 1, 1, 1}).Food, 1u);
    EXPECT_EQ(regionValues(sim, {0, 0, 2, 2}).Food, 3u);
    sim.Program = TProgram::AntsOnly;  // no predators phase: none stands anywhere
    EXPECT_EQ(patchValues(sim, patches[0]).Food, 4u);
}

TEST(AreasTest, RegionsAreReadAndWrittenBack) {
    Region r;
    ASSERT_FALSE(parseRegion("river=400,-20,30,5", r));
    EXPECT_EQ(r.Name, "river");
    EXPECT_EQ(r.Box, (Rectangle{400, -20, 30, 5}));
    EXPECT_EQ(regionText(r), "river=400,-20,30,5");
    for (const char* bad :
         {"river", "=1,2,3,4", "1river=1,2,3,4", "ri-ver=1,2,3,4", "r=1,2,3", "r=1,2,3,4,5",
          "r=1,2,0,4", "r=1,2,3,-4", "r=1,2,3,x", "r=+1,2,3,4", "r=1,2,3,2147483648"}) {
        EXPECT_TRUE(parseRegion(bad, r)) << bad;
    }
}

}  // namespace
}  // namespace sotrilka::observe
