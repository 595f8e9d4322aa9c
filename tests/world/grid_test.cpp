// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/colours.h"

namespace sotrilka {
namespace {

using Offsets = std::vector<std::pair<int, int>>;
using Coded = std::vector<std::tuple<int, int, int>>;

template <size_t N>
Offsets OffsetsOf(const std::array<TOffset, N>& table) {
    Offsets out;
    for (const TOffset& o : table)
        out.emplace_back(o.Dx, o.Dy);
    return out;
}

template <size_t N>
Coded CodedOf(const std::array<TCodedOffset, N>& table) {
    Coded out;
    for (const TCodedOffset& o : table)
        out.emplace_back(o.Dx, o.Dy, o.Heading);
    return out;
}

TEST(GridTest, TablesAreTheEightNeighboursInTheirOrders) {
    EXPECT_EQ(OffsetsOf(HeadingSteps),
              (Offsets{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}));
    EXPECT_EQ(OffsetsOf(ClockwiseFromUpperLeft),
              (Offsets{{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}));
    EXPECT_EQ(OffsetsOf(HeadingStepsFrom(6)),
              (Offsets{{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}));
    EXPECT_EQ(CodedOf(CodedClockwiseFromUpperLeft), (Coded{{-1, -1, 1},
                                                           {0, -1, 2},
                                                           {1, -1, 3},
                                                           {1, 0, 4},
                                                           {1, 1, 5},
                                                           {0, 1, 6},
                                                           {-1, 1, 7},
                                                           {-1, 0, 0}}));
    EXPECT_EQ(CodedOf(WithCodes(HeadingStepsFrom(1), 7)), (Coded{{1, -1, 7},
                                                                 {1, 0, 0},
                                                                 {1, 1, 1},
                                                                 {0, 1, 2},
                                                                 {-1, 1, 3},
                                                                 {-1, 0, 4},
                                                                 {-1, -1, 5},
                                                                 {0, -1, 6}}));
}

TEST(GridTest, TurnsWrapAndKeepTheHeadingType) {
    for (int h = 0; h < 8; ++h) {
        EXPECT_EQ(TurnClockwise(static_cast<int8_t>(h)), (h + 1) % 8);
        EXPECT_EQ(TurnAnticlockwise(static_cast<uint8_t>(h)), (h + 7) % 8);
    }
    static_assert(std::is_same_v<decltype(TurnClockwise(int8_t{0})), int8_t>);
    EXPECT_EQ(HeadingIndex(int8_t{-1}), 7u);
    EXPECT_EQ(HeadingIndex(uint8_t{9}), 1u);
}

TEST(GridTest, FirstNeighbourStopsAtTheFirstMatchInScanOrder) {
    TWorld world;
    world.Assign(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Clockwise from the upper left of the centre: 1 2 3 6 9 8 7 4.
    EXPECT_EQ(FirstNeighbourOf(world, 1, 1, ClockwiseFromUpperLeft, 6), &ClockwiseFromUpperLeft[3]);
    EXPECT_EQ(FirstNeighbour(world, 1, 1, ClockwiseFromUpperLeft, [](int32_t v) { return v > 6; }),
              &ClockwiseFromUpperLeft[4]);
    // Outside the raster reads match nothing but OutsideColour.
    EXPECT_EQ(FirstNeighbourOf(world, 0, 0, ClockwiseFromUpperLeft, 5), &ClockwiseFromUpperLeft[4]);
    EXPECT_EQ(FirstNeighbourOf(world, 0, 0, ClockwiseFromUpperLeft, OutsideColour),
              &ClockwiseFromUpperLeft[0]);
    EXPECT_EQ(FirstNeighbourOf(world, 1, 1, ClockwiseFromUpperLeft, 5), nullptr);
}

TEST(GridTest, TrailMarksCycle) {
    const struct {
        int32_t v, next, previous;
    } cases[] = {{251, 252, 255}, {254, 255, 253}, {255, 251, 254},
                 {256, 251, 255}, {250, 251, 255}, {FreeColour, 251, FreeColour - 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextMark(c.v), c.next) << c.v;
        EXPECT_EQ(PreviousMark(c.v), c.previous) << c.v;
    }
}

}  // namespace
}  // namespace sotrilka
