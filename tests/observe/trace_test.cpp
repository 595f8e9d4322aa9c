// SPDX-License-Identifier: GPL-3.0-or-later
// The raster hash, which looks pixels up in tables of their values, against FNV-1a a byte at
// a time: rasters of few colours, of many, of all different ones, and of sizes around the
// size where the tables start.
#include "observe/trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/random.h"

namespace sotrilka::observe {
namespace {

TEST(RasterHashTest, IsFnv1aOfTheBytesForEveryKindOfRaster) {
    const struct {
        int32_t width, height;
        uint32_t colours;  // how many different values, 0 for any
    } cases[] = {{0, 0, 1},     {1, 1, 1},     {63, 64, 3},    {64, 64, 3},   {65, 63, 2},
                 {300, 200, 1}, {300, 200, 9}, {300, 200, 40}, {256, 256, 0}, {1000, 7, 17}};
    TRandomState random{12345u};
    for (const auto& c : cases) {
        std::vector<uint32_t> palette;
        for (uint32_t k = 0; k < c.colours; ++k)
            palette.push_back(AdvanceRandom(random));
        TWorld world;
        std::vector<int32_t> pixels(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Runs of one colour with others strewn in, as a world has them.
            const uint32_t draw = AdvanceRandom(random);
            const uint32_t v = c.colours == 0  ? draw
                               : draw % 8 == 0 ? palette[Random(random, c.colours)]
                                               : palette[(i / 97) % c.colours];
            pixels[i] = static_cast<int32_t>(v);
        }
        world.Assign(c.width, c.height, std::move(pixels));
        EXPECT_EQ(rasterHash(world), rasterHashByBytes(world))
            << c.width << " x " << c.height << ", " << c.colours << " colours";
    }
}

}  // namespace
}  // namespace sotrilka::observe
