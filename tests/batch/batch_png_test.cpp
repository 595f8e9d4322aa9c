// SPDX-License-Identifier: GPL-3.0-or-later
// PNG worlds: the batch runner reads a PNG picture exactly as the bitmap of the same pixels,
// and refuses one whose colours a viewer could change.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"
#include "tests/picture/bmp_writer.h"
#include "tests/picture/png_writer.h"

namespace sotrilka {
namespace {

// 0x00RRGGBB of a raster value.
uint32_t Rgb(int32_t v) {
    // Red sits in the low byte of a raster value and blue in the third, so the two swap places
    // while green stays: 0x00C87030 becomes 0x3070C8. The top byte is dropped.
    const auto u = static_cast<uint32_t>(v);
    return ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
}

std::string BitmapOf(const TWorld& world) {
    test::TBmpSpec spec;
    spec.Width = world.Width;
    spec.Height = world.Height;
    // Rows24 asks for rows in stored order, bottom row first, so the row is turned over: in a
    // picture 203 high, storedY 0 reads y 202.
    spec.Data = test::Rows24(world.Width, world.Height, [&](int x, int storedY) {
        return Rgb(world.Pixel(x, world.Height - 1 - storedY));
    });
    return test::MakeBmp(spec);
}

std::string PngOf(const TWorld& world, bool interlaced) {
    // Depth 8 with colour type 2 is plain RGB. PNG rows run from the top, so y needs no turning
    // over here, unlike in BitmapOf.
    return test::MakePng(world.Width, world.Height, 8, 2, interlaced,
                         [&](int x, int y) { return Rgb(world.Pixel(x, y)); });
}

// The middle `width` x `height` of a world.
TWorld Cut(const TWorld& world, int32_t width, int32_t height) {
    std::vector<int32_t> pixels;
    // The cut must fit inside the world, or the offsets go negative. An odd remainder leaves the
    // spare column on the right: 301 out of 640 starts at 169 and leaves 170 columns after it.
    const int32_t left = (world.Width - width) / 2;
    const int32_t top = (world.Height - height) / 2;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            pixels.push_back(world.Pixel(left + x, top + y));
    }
    TWorld cut;
    cut.Assign(width, height, std::move(pixels));
    return cut;
}

std::string Trace(const std::string& world, const std::string& dir) {
    // Everything but the world is held fixed, so two traces can differ only through what was
    // loaded. Each call writes to the same trace.txt, which is why the text is returned and not
    // the path.
    const test::BatchResult r = test::RunBatch({"--world", world, "--ticks", "400", "--set",
                                                "AntCount=120", "--trace", dir + "/trace.txt"});
    // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded
    // here and the caller goes on.
    EXPECT_EQ(r.exitCode, 0) << world << ": " << r.err;
    return test::ReadFile(dir + "/trace.txt");
}

TEST(BatchPngTest, APngWorldRunsAsItsBitmap) {
    const std::string dir = test::TempDir();
    TWorld world;
    ASSERT_EQ(LoadPicture(test::DefaultWorld(), world), std::nullopt);
    // Neither side is a multiple of 8, so the interlaced passes end in partial blocks, and a
    // bitmap row of 301 * 3 = 903 bytes needs one byte of padding.
    const TWorld odd = Cut(world, 301, 203);
    for (const auto& [name, picture, interlaced] :
         {std::tuple{"default", world, false}, std::tuple{"odd", odd, true}}) {
        SCOPED_TRACE(name);
        test::WriteFile(dir + "/world.bmp", BitmapOf(picture));
        test::WriteFile(dir + "/world.png", PngOf(picture, interlaced));
        const std::string bitmapTrace = Trace(dir + "/world.bmp", dir);
        // Two empty traces would compare equal and prove nothing.
        ASSERT_FALSE(bitmapTrace.empty());
        EXPECT_EQ(Trace(dir + "/world.png", dir), bitmapTrace);
        // And the PNG the runner writes itself.
        ASSERT_EQ(SavePicture(dir + "/saved.png", picture), std::nullopt);
        EXPECT_EQ(Trace(dir + "/saved.png", dir), bitmapTrace);
    }
}

// A small world in the kinds of PNG there are, each loaded and written back as a bitmap:
// the same bytes as from the bitmap of the same pixels.
TEST(BatchPngTest, EveryKindOfPngGivesTheBitmapsWorld) {
    const std::string dir = test::TempDir();
    constexpr int Width = 61;
    constexpr int Height = 43;
    // Free ground, food, a wall and water, in blocks and stripes.
    const std::vector<uint32_t> palette = {0xFFFFFF, 0x008000, 0x808080, 0x3070C8};
    // The order of the tests matters. At (41, 0) the last line would give 3, since 41 / 13 + 0 /
    // 11 = 3, but the first test has already returned 1. The sum runs from 0 to 7, so the stripe
    // of 3s is where it is exactly 3, as at (39, 0) or (0, 33).
    const auto index = [](int x, int y) -> uint32_t {
        if (x > 40 && y < 10) return 1;
        if (x == 7 || y == 35) return 2;
        return (x / 13 + y / 11) % 7 == 3 ? 3 : 0;
    };
    // One bit per pixel: index 0 becomes white and the other three black. The 8-bit case
    // multiplies the same value by 255 to reach full white.
    const auto grey = [&](int x, int y) { return index(x, y) == 0 ? 1u : 0u; };
    const auto bitmapOf = [&](const std::function<uint32_t(int, int)>& rgb) {
        test::TBmpSpec spec;
        spec.Width = Width;
        spec.Height = Height;
        // The callers' functions count y from the top, as MakePng does, so one pixel function
        // serves both formats and the flip happens only here.
        spec.Data = test::Rows24(Width, Height,
                                 [&](int x, int storedY) { return rgb(x, Height - 1 - storedY); });
        return test::MakeBmp(spec);
    };
    const std::string colourBitmap = bitmapOf([&](int x, int y) { return palette[index(x, y)]; });
    const std::string greyBitmap =
        bitmapOf([&](int x, int y) { return grey(x, y) == 1 ? 0xFFFFFFu : 0u; });
    const struct {
        const char* name;
        std::string png;
        // A reference to one of the two strings above, which outlive the table; the PNG bytes are
        // held by value.
        const std::string& bitmap;
    } cases[] = {
        {"palette 8", test::MakePng(Width, Height, 8, 3, false, index, palette), colourBitmap},
        {"palette 2 interlaced", test::MakePng(Width, Height, 2, 3, true, index, palette),
         colourBitmap},
        {"rgb interlaced",
         test::MakePng(Width, Height, 8, 2, true,
                       [&](int x, int y) { return palette[index(x, y)]; }),
         colourBitmap},
        {"grey 1", test::MakePng(Width, Height, 1, 0, false, grey), greyBitmap},
        {"grey 8 interlaced",
         test::MakePng(Width, Height, 8, 0, true, [&](int x, int y) { return grey(x, y) * 255; }),
         greyBitmap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir + "/world.png", c.png);
        test::WriteFile(dir + "/world.bmp", c.bitmap);
        for (const char* world : {"png", "bmp"}) {
            // With zero ticks nothing moves, so the picture written out shows the world as it was
            // loaded.
            const test::BatchResult r =
                test::RunBatch({"--world", dir + "/world." + world, "--ticks", "0", "--out",
                                dir + "/out_" + world + ".bmp"});
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        // Whole files are compared, so a difference in size or header fails as well as one in a
        // pixel.
        EXPECT_EQ(test::ReadFile(dir + "/out_png.bmp"), test::ReadFile(dir + "/out_bmp.bmp"));
    }
}

TEST(BatchPngTest, APngWithAPixelNotOpaqueIsRefused) {
    const std::string dir = test::TempDir();
    // Colour type 6 takes samples as 0xRRGGBBAA. All the pixels are white and just (3, 2) has
    // alpha 0, so transparency alone can cause the refusal, and the message must count 1 pixel and
    // name that place.
    test::WriteFile(dir + "/world.png", test::MakePng(5, 4, 8, 6, false, [](int x, int y) {
                        return x == 3 && y == 2 ? 0xFFFFFF00u : 0xFFFFFFFFu;
                    }));
    const test::BatchResult r =
        test::RunBatch({"--world", dir + "/world.png", "--ticks", "10", "--trace", dir + "/t.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        r.err,
        dir +
            "/world.png: Cannot load the picture: 1 pixel not fully opaque, the first at (3, 2); "
            "save it without transparency.\n");
    // The refusal comes before any work: nothing on standard output and no trace file left behind.
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "/t.txt"));
}

}  // namespace
}  // namespace sotrilka
