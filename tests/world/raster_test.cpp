// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/raster.h"

#include <gtest/gtest.h>

#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

TEST(RasterTest, OutsideReadsMinusOneAndIgnoresWrites) {
    TWorld w = test::ParseRaster({"..", ".."});
    for (auto [x, y] :
         {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT32_MIN, 0}, {0, INT32_MAX}}) {
        EXPECT_EQ(w.Pixel(x, y), -1) << x << "," << y;
        w.SetPixel(x, y, 0x123456);
    }
    EXPECT_RASTER(w, {"..", ".."});
}

TEST(RasterTest, EveryValueIsStoredExactly) {
    TWorld w = test::ParseRaster({"."});
    for (int32_t v : {252, 251, 253, 0x008081, 0x008082, 0, 0xFFFFFF, 256}) {
        w.SetPixel(0, 0, v);
        EXPECT_EQ(w.Pixel(0, 0), v);
    }
}

TEST(RasterTest, EmptyRasterReadsMinusOneEverywhere) {
    TWorld w;
    EXPECT_EQ(w.Pixel(0, 0), -1);
    w.SetPixel(0, 0, 5);
    EXPECT_TRUE(w.Pixels.empty());
    FillCircle(w, 0, 0, 10, 1, 2);
    EXPECT_TRUE(w.Pixels.empty());
}

TEST(FillCircleTest, PaintsExactlyTheIntegerDisc) {
    for (int r : {0, 1, 2, 3, 10, 25}) {
        TWorld w;
        w.Assign(61, 61, std::vector<int32_t>(61 * 61, FreeColour));
        FillCircle(w, 30, 30, r, NestColour, NestColour);
        for (int y = 0; y < 61; ++y) {
            for (int x = 0; x < 61; ++x) {
                const bool in = (x - 30) * (x - 30) + (y - 30) * (y - 30) <= r * r;
                ASSERT_EQ(w.Pixel(x, y), in ? NestColour : FreeColour) << r << " " << x << "," << y;
            }
        }
    }
}

TEST(FillCircleTest, RimInOutlineColourAndClippedAtTheBorder) {
    TWorld w = test::ParseRaster({".....", ".....", "....."});
    FillCircle(w, 0, 1, 2, 0x000001, 0x000002);
    EXPECT_RASTER(w, {"ba...", "bba..", "ba..."});
}

}  // namespace
}  // namespace sotrilka
