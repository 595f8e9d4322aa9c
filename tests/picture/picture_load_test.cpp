// SPDX-License-Identifier: GPL-3.0-or-later
// Loading bitmaps of every kind the reader meets: good ones must give exact colours, bad
// ones a clear message with the world left exactly as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picture/picture_file.h"
#include "tests/picture/bitmap_cases.h"
#include "tests/picture/bmp_writer.h"
#include "tests/picture/png_writer.h"
#include "tests/picture/world_before.h"

namespace sotrilka {
namespace {

using test::Bytes;
using test::MakeBmp;
using test::TBmpSpec;

using test::ExpectUnchanged;
using test::Previous;

using test::AcceptCases;
using test::RejectCases;
using test::Rle4Picture;
using test::Rle8Picture;
using test::TAcceptCase;
using test::TRejectCase;

TEST(PictureLoadTest, BadPicturesGiveAMessageAndLeaveTheWorld) {
    for (const TRejectCase& c : RejectCases()) {
        SCOPED_TRACE(c.Name);
        TWorld world = Previous();
        const auto error = LoadPictureFromBytes(c.File, world);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, c.Message);
        ExpectUnchanged(world);
    }
}

TEST(PictureLoadTest, GoodPicturesLoadWithExactColours) {
    for (const TAcceptCase& c : AcceptCases()) {
        SCOPED_TRACE(c.Name);
        TWorld world = Previous();
        const auto error = LoadPictureFromBytes(c.File, world);
        ASSERT_FALSE(error.has_value()) << *error;
        EXPECT_EQ(world.Width, c.Width);
        EXPECT_EQ(world.Height, c.Height);
        EXPECT_EQ(world.Pixels, c.Pixels);
    }
}

// Freed heap blocks filled with `fill`, so that the next allocations of the reader start
// from known garbage. Called through a volatile pointer so that the stores are kept.
void DirtyHeap(int fill) {
    static void* (*volatile const Set)(void*, int, size_t) = std::memset;
    std::vector<void*> blocks;
    for (size_t n = 16; n <= (size_t{1} << 17); n += n / 8 + 16) {
        void* block = std::malloc(n);
        Set(block, fill, n);
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
}

// Inputs on which the reader once left pixels it never wrote; found by fuzzing. Loaded
// over heap garbage and over zeros, each must give the same result.
TEST(PictureLoadTest, ResultDoesNotDependOnLeftoverMemory) {
    TBmpSpec alphaMask;  // 32-bit with an alpha mask, rows starting inside the header
    alphaMask.InfoSize = 108;
    alphaMask.Width = 22;
    alphaMask.Height = 1;
    alphaMask.Bits = 32;
    alphaMask.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    alphaMask.DataOffset = 24;
    alphaMask.Data = Bytes({1, 2, 3, 0x80, 4});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"AlphaMaskRowsInsideHeader", MakeBmp(alphaMask)},
        {"Rle4RunsPastRows",
         Rle4Picture(6, 2, Bytes({0, 4, 0x12, 0, 4, 0x34, 0x56, 0, 0, 6, 0x77, 0, 1}))},
        {"Rle8EndsEarly", Rle8Picture(40, 30, Bytes({3, 1}))},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TWorld overGarbage = Previous();
        DirtyHeap(0xAB);
        const auto garbageError = LoadPictureFromBytes(file, overGarbage);
        TWorld overZeros = Previous();
        DirtyHeap(0);
        const auto zerosError = LoadPictureFromBytes(file, overZeros);
        EXPECT_EQ(garbageError, zerosError);
        EXPECT_EQ(overGarbage.Width, overZeros.Width);
        EXPECT_EQ(overGarbage.Pixels, overZeros.Pixels);
    }
}

// The largest accepted raster must get past the reader's own allocation limit. An RLE
// picture keeps the file tiny: one green pixel at the bottom left, the rest index 0.
TEST(PictureLoadTest, LargestPictureLoads) {
    TBmpSpec spec;
    spec.Width = 16384;
    spec.Height = 16384;
    spec.Bits = 8;
    spec.Compression = 1;
    spec.Palette = {0xFFFFFF, 0x008000};
    spec.Data = Bytes({1, 1, 0, 1});
    TWorld world = Previous();
    const auto error = LoadPictureFromBytes(MakeBmp(spec), world);
    ASSERT_EQ(error, std::nullopt) << *error;
    EXPECT_EQ(world.Width, 16384);
    EXPECT_EQ(world.Height, 16384);
    EXPECT_EQ(world.Pixel(0, 16383), 0x008000);
    EXPECT_EQ(world.Pixel(1, 16383), 0xFFFFFF);
    EXPECT_EQ(world.Pixel(16383, 0), 0xFFFFFF);
}

}  // namespace
}  // namespace sotrilka
