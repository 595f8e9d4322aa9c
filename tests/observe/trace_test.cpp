// SPDX-License-Identifier: GPL-3.0-or-later
// The raster hash, summed four terms at a time and kept by a watch as pixels change,
// against its definition term by term: rasters of few colours, of many, of all different
// ones, and of sizes around the sums' blocks.
#include "observe/trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/random.h"
#include "world/raster_hash.h"

namespace sotrilka::observe {
namespace {

uint64_t TermByTerm(const TWorld& world) {
    uint64_t h = SizeTerm(world.Width, world.Height);
    for (int32_t y = 0; y < world.Height; ++y) {
        for (int32_t x = 0; x < world.Width; ++x)
            h += PixelTerm(world.Index(x, y), world.Pixel(x, y));
    }
    return h;
}

class THashingWatch final : public TPixelWatch {
  protected:
    void ChangesLogged(const TPixelChange*, size_t) override {}
    void RasterRewritten(const TWorld&) override {}
};

TEST(RasterHashTest, IsTheSumOfItsTermsForEveryKindOfRaster) {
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
        EXPECT_EQ(rasterHash(world), TermByTerm(world))
            << c.width << " x " << c.height << ", " << c.colours << " colours";

        // Kept by a watch through writes (more than its log holds), a nest disc and a
        // rewrite.
        THashingWatch watch;
        world.SetWatch(&watch);
        watch.KeepRasterHash(world);
        for (int k = 0; k < 700; ++k) {
            world.SetPixel(static_cast<int32_t>(Random(random, 1 + c.width + 2)) - 1,
                           static_cast<int32_t>(Random(random, 1 + c.height)),
                           static_cast<int32_t>(AdvanceRandom(random) % 4));
        }
        FillCircle(world, c.width / 2, c.height / 3, 20, 5, 6);
        EXPECT_EQ(watch.RasterHash(), TermByTerm(world));
        world.Pixels.assign(world.Pixels.size(), 3);
        world.TellRewritten();
        EXPECT_EQ(watch.RasterHash(), TermByTerm(world));
        world.SetWatch(nullptr);
    }
}

}  // namespace
}  // namespace sotrilka::observe

namespace sotrilka::observe {
namespace {

// Beyond the agents in use, the kept state hash follows what may change them: anything but
// ticks (told), other counts in use, and a guard killed.
TEST(StateHasherTest, FollowsTheSlotsBeyondThoseInUse) {
    TSimulation sim;
    StartUp(sim);
    TWorld world;
    world.Assign(64, 48, std::vector<int32_t>(64 * 48, FreeColour));
    sim.World = world;
    ResetWorld(sim);
    StateHasher hasher;
    EXPECT_EQ(hasher.hash(sim, false), stateHash(sim));
    sim.Ants[200].X = 7;  // beyond AntCount, by something that is no tick
    EXPECT_EQ(hasher.hash(sim, true), stateHash(sim));
    sim.Params.AntCount = 201;  // now in use
    sim.Ants[200].Y = 9;
    EXPECT_EQ(hasher.hash(sim, false), stateHash(sim));
    sim.Guards[140].Active = false;  // a guard beyond those in use, killed
    ++sim.Totals.GuardsKilled;
    EXPECT_EQ(hasher.hash(sim, false), stateHash(sim));
    sim.Predators[3].Heading = 5;  // in use: worked out at every line
    sim.Guards[0].UnderColour = 12;
    sim.Params.TickCount = 999;
    sim.RandomState.S = 1;
    EXPECT_EQ(hasher.hash(sim, false), stateHash(sim));
}

}  // namespace
}  // namespace sotrilka::observe
