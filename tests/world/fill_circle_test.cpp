// SPDX-License-Identifier: GPL-3.0-or-later
// Filled circles: exactly the integer disc, the rim in the outline colour, clipped at the
// border.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/support/raster_text.h"
#include "world/raster.h"

namespace sotrilka {
namespace {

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
