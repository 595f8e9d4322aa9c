// SPDX-License-Identifier: GPL-3.0-or-later
// The raster: every value stored exactly, and outside it reads -1 and ignores writes.
#include "world/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

// Drives Pixel, SetPixel and FillCircle on tiny rasters, where a wrong bound shows at once. Probes
// lie one step past each edge and at the int32_t extremes. With rows of two, an unchecked x = 2 in
// row 0 would reach the first pixel of row 1, so the whole raster is compared afterwards.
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
    // Drawing a shape must not make an empty raster grow either.
    FillCircle(w, 0, 0, 10, 1, 2);
    EXPECT_TRUE(w.Pixels.empty());
}

}  // namespace
}  // namespace sotrilka
