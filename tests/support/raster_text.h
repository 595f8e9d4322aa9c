// SPDX-License-Identifier: GPL-3.0-or-later
// Tiny hand-painted rasters for behaviour tests: one character a pixel, one string a row.
//
// Default legend:  . free   F food   N nest floor   # obstacle (grey)   H trail head 256
//                  1..5 trail marks 251..255   P predator   a..z ant colours 1..26
//                  A..E guard colours 0xFF0000..0xFF0004   ! alarm ring 1 (0x0080FF)
// Extra characters can be given per test.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "world/raster.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka::test {

using TLegend = std::map<char, int32_t>;

const TLegend& DefaultLegend();

TWorld ParseRaster(std::initializer_list<std::string_view> rows, const TLegend& extra = {});
TWorld ParseRaster(std::span<const std::string_view> rows, const TLegend& extra = {});

// A simulation with the default parameters on the given raster (no reset made).
TSimulation MakeSimulation(std::initializer_list<std::string_view> rows, const TLegend& extra = {});
TSimulation MakeSimulation(std::span<const std::string_view> rows, const TLegend& extra = {});

// A 7 x 7 picture, for tables of cases.
using TRows7 = std::array<std::string_view, 7>;

// The raster as text in the same legend; unknown values show as '?'.
std::string RasterText(const TWorld& world, const TLegend& extra = {});

// Empty when equal; otherwise both rasters side by side with every differing pixel listed.
std::string RasterDiff(const TWorld& expected, const TWorld& actual, const TLegend& extra = {});

}  // namespace sotrilka::test

// EXPECT_RASTER(world, {"...", ...}) compares a raster with a picture and prints the diff.
#define EXPECT_RASTER(world, ...)                                                              \
    do {                                                                                       \
        const auto sotrilka_diff_ =                                                            \
            ::sotrilka::test::RasterDiff(::sotrilka::test::ParseRaster(__VA_ARGS__), (world)); \
        EXPECT_TRUE(sotrilka_diff_.empty()) << sotrilka_diff_;                                 \
    } while (0)
