// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel watches: told of every changed pixel, or of every change from or to a value they
// follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/support/raster_text.h"
#include "world/raster.h"

namespace sotrilka {
namespace {

// Keeps every change it is told of, in order.
class TRecordingWatch final : public TPixelWatch {
  public:
    std::vector<std::pair<int32_t, int32_t>> Changes;
    int Rewrites = 0;
    using TPixelWatch::FollowOnly;

  protected:
    void ChangesLogged(const TPixelChange* changes, size_t count) override {
        for (size_t i = 0; i < count; ++i)
            Changes.emplace_back(ChangeBefore(changes[i]), ChangeAfter(changes[i]));
    }
    void RasterRewritten(const TWorld&) override { ++Rewrites; }
};

// A watch learns of every pixel that changes, with its old and new value, whether the
// log fills up or is read at the end; a pass over the whole raster drops what it held.
TEST(PixelWatchTest, IsToldOfEveryChangedPixel) {
    constexpr int32_t W = 40, H = 30;
    std::vector<int32_t> pixels(W * H);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<int32_t>((i * 7919) % 5 == 0 ? i : 9);  // mostly fill colour
    TWorld world;
    world.Assign(W, H, pixels);
    TRecordingWatch watch;
    world.SetWatch(&watch);

    FillCircle(world, 17, 12, 14, 8, 9);  // clipped at the top and the bottom
    for (int32_t k = 0; k < 600; ++k)     // more than the log holds
        world.SetPixel(k % (W + 2) - 1, k % H, -k);
    watch.FlushLog();

    std::vector<std::pair<int32_t, int32_t>> expected;
    TWorld replay;
    replay.Assign(W, H, pixels);
    auto expect = [&](int32_t x, int32_t y, int32_t colour) {
        if (!replay.Contains(x, y)) return;
        const int32_t before = replay.Pixel(x, y);
        if (before != colour) expected.emplace_back(before, colour);
        replay.SetPixel(x, y, colour);
    };
    TWorld disc = replay;
    FillCircle(disc, 17, 12, 14, 8, 9);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x)
            expect(x, y, disc.Pixel(x, y));
    }
    for (int32_t k = 0; k < 600; ++k)
        expect(k % (W + 2) - 1, k % H, -k);
    auto sorted = [](std::vector<std::pair<int32_t, int32_t>> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // The order within the disc is the painter's.
    EXPECT_EQ(sorted(watch.Changes), sorted(expected));
    EXPECT_EQ(world.Pixels, replay.Pixels);

    world.SetPixel(1, 1, 12345);
    world.TellRewritten();
    watch.FlushLog();
    EXPECT_EQ(watch.Rewrites, 1);
    EXPECT_EQ(sorted(watch.Changes), sorted(expected));
    world.SetWatch(nullptr);
}

// A watch that follows some values only is still told of every change from or to one of
// them, wherever it lies in the painter's blocks of eight.
TEST(PixelWatchTest, AWatchThatFollowsSomeValuesIsToldOfTheirChanges) {
    for (const int32_t colour : {8, 9, 1000}) {
        constexpr int32_t W = 45, H = 31;
        std::vector<int32_t> pixels(W * H);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<int32_t>(i % 11 == 0 ? 7 : i % 13 == 0 ? 500 : i % 3);
        TWorld world;
        world.Assign(W, H, pixels);
        TRecordingWatch watch;
        watch.FollowOnly({7, 9}, {500, 500});
        world.SetWatch(&watch);
        FillCircle(world, 22, 15, 13, colour, colour);
        watch.FlushLog();

        TWorld disc;
        disc.Assign(W, H, pixels);
        FillCircle(disc, 22, 15, 13, colour, colour);
        EXPECT_EQ(world.Pixels, disc.Pixels);
        std::vector<std::pair<int32_t, int32_t>> expected;
        const auto followed = [](int32_t v) { return (v >= 7 && v <= 9) || v == 500; };
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (pixels[i] != disc.Pixels[i] && (followed(pixels[i]) || followed(disc.Pixels[i])))
                expected.emplace_back(pixels[i], disc.Pixels[i]);
        }
        std::vector<std::pair<int32_t, int32_t>> told;
        for (const auto& change : watch.Changes) {
            if (followed(change.first) || followed(change.second)) told.push_back(change);
        }
        std::sort(told.begin(), told.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(told, expected) << "colour " << colour;
        world.SetWatch(nullptr);
    }
}

}  // namespace
}  // namespace sotrilka
