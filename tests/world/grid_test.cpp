// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/grid.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "world/colours.h"

namespace sotrilka {
namespace {

using TOffsetList = std::vector<std::pair<int, int>>;
using TCodedList = std::vector<std::tuple<int, int, int>>;

// Turns a table into a list of pairs, which compare with == and print on a failure. The order is
// kept, so a table with the right neighbours in the wrong order fails too.
template <size_t N>
TOffsetList OffsetsOf(const std::array<TOffset, N>& table) {
    TOffsetList out;
    for (const TOffset& o : table)
        out.emplace_back(o.Dx, o.Dy);
    return out;
}

// As OffsetsOf, with the code of each step as the third number, so a step paired with the wrong
// code also fails.
template <size_t N>
TCodedList CodedOf(const std::array<TCodedOffset, N>& table) {
    TCodedList out;
    for (const TCodedOffset& o : table)
        out.emplace_back(o.Dx, o.Dy, o.Heading);
    return out;
}

// Offsets have y growing downwards, so (0, -1) is up. The expected lists are written out by hand
// rather than computed, because the other tests of neighbour order build on these tables.
TEST(GridTest, TablesAreTheEightNeighboursInTheirOrders) {
    EXPECT_EQ(OffsetsOf(HeadingSteps),
              (TOffsetList{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}));
    EXPECT_EQ(OffsetsOf(ClockwiseFromUpperLeft),
              (TOffsetList{{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}));
    // Starting at index 6 rotates the table and keeps its direction: entries 6, 7, 0, 1 and so on
    // up to 5.
    EXPECT_EQ(OffsetsOf(HeadingStepsFrom(6)),
              (TOffsetList{{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}));
    EXPECT_EQ(CodedOf(CodedClockwiseFromUpperLeft), (TCodedList{{-1, -1, 1},
                                                                {0, -1, 2},
                                                                {1, -1, 3},
                                                                {1, 0, 4},
                                                                {1, 1, 5},
                                                                {0, 1, 6},
                                                                {-1, 1, 7},
                                                                {-1, 0, 0}}));
    // Codes count up from the given start and wrap after 7, whatever the first step is: here the
    // steps begin at heading 1 and the codes run 7, 0, 1 up to 6.
    EXPECT_EQ(CodedOf(WithCodes(HeadingStepsFrom(1), 7)), (TCodedList{{1, -1, 7},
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
        // Adding 7 modulo 8 is one step back without a negative value: 0 gives 7, 3 gives 2.
        EXPECT_EQ(TurnAnticlockwise(static_cast<uint8_t>(h)), (h + 7) % 8);
    }
    static_assert(std::is_same_v<decltype(TurnClockwise(int8_t{0})), int8_t>);
    // Values just outside 0 to 7 wrap into the table from either side: -1 gives 7 and 9 gives 1.
    EXPECT_EQ(HeadingIndex(int8_t{-1}), 7u);
    EXPECT_EQ(HeadingIndex(uint8_t{9}), 1u);
}

TEST(GridTest, FirstNeighbourStopsAtTheFirstMatchInScanOrder) {
    TWorld world;
    // The values fill the raster row by row, so the centre (1, 1) holds 5. Results are compared as
    // addresses: a match is a pointer into the very table passed in, so that table must outlive
    // it.
    world.Assign(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Clockwise from the upper left of the centre: 1 2 3 6 9 8 7 4.
    EXPECT_EQ(FirstNeighbourOf(world, 1, 1, ClockwiseFromUpperLeft, 6), &ClockwiseFromUpperLeft[3]);
    EXPECT_EQ(FirstNeighbour(world, 1, 1, ClockwiseFromUpperLeft, [](int32_t v) { return v > 6; }),
              &ClockwiseFromUpperLeft[4]);
    // Outside the raster reads match nothing but OutsideColour.
    EXPECT_EQ(FirstNeighbourOf(world, 0, 0, ClockwiseFromUpperLeft, 5), &ClockwiseFromUpperLeft[4]);
    EXPECT_EQ(FirstNeighbourOf(world, 0, 0, ClockwiseFromUpperLeft, OutsideColour),
              &ClockwiseFromUpperLeft[0]);
    // 5 is only at the centre, which is not among its own neighbours, so the scan ends with null.
    EXPECT_EQ(FirstNeighbourOf(world, 1, 1, ClockwiseFromUpperLeft, 5), nullptr);
}

// Every turning order of the eight neighbours: clockwise and anticlockwise from each one.
constexpr std::array<TOffset, 8> AnticlockwiseFrom(size_t first) {
    // The index runs backwards from first, and the added 8 keeps it from going below zero: first 0
    // gives 0, 7, 6 down to 1.
    std::array<TOffset, 8> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = HeadingSteps[(first + 8 - i) % 8];
    return table;
}
template <size_t... R>
constexpr auto TurningOrders(std::index_sequence<R...>) {
    // Entries 0 to 7 are the clockwise orders and 8 to 15 the anticlockwise ones, each half sorted
    // by its starting heading.
    return std::array<std::array<TOffset, 8>, 2 * sizeof...(R)>{HeadingStepsFrom(R)...,
                                                                AnticlockwiseFrom(R)...};
}
constexpr auto Orders = TurningOrders(std::make_index_sequence<8>{});

// Compares FirstOf with a plain scan for one order and every possible mask. Mask bits are numbered
// by ClockwisePosition, not by place in the order: for order 0, which starts at up, mask 0x81
// holds left and upper left, and left is met first. Mask 0 must give null.
template <size_t K>
void ExpectFirstOfScansOrder() {
    constexpr const std::array<TOffset, 8>& order = Orders[K];
    for (uint32_t mask = 0; mask < 256; ++mask) {
        const TOffset* expected = nullptr;
        for (const TOffset& e : order) {
            if ((mask >> ClockwisePosition(e.Dx, e.Dy)) & 1) {
                expected = &e;
                break;
            }
        }
        ASSERT_EQ(FirstOf<Orders[K]>(mask), expected) << "order " << K << " mask " << mask;
    }
}

TEST(GridTest, FirstOfFindsWhatAScanOfEveryTurningOrderFinds) {
    // The order is a template argument, so a loop variable cannot select it; the fold expands to
    // one call for each of the 16 orders.
    [&]<size_t... K>(std::index_sequence<K...>) {
        (ExpectFirstOfScansOrder<K>(), ...);
    }
    (std::make_index_sequence<Orders.size()>{});
    EXPECT_EQ(NeighbourBits(HeadingSteps), 0xFFu);
    // Bit 0 is the upper left and bit 7 the left, hence 0x81.
    EXPECT_EQ(NeighbourBits(std::array<TOffset, 2>{{{-1, -1}, {-1, 0}}}), 0x81u);
}

// The masks give what the pixels read one by one give, inside, along every edge and
// beyond it, for single colours and ranges.
TEST(GridTest, NeighbourMasksAreThoseOfSinglePixelReads) {
    constexpr int32_t W = 6, H = 5;
    TWorld world;
    std::vector<int32_t> pixels(W * H);
    // The period of 7 against a width of 6 shifts the pattern by one from row to row, so
    // neighbouring rows differ.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<int32_t>(i % 7) * 3;  // values repeat, 0 to 18
    // Pixel (1, 1) lies inside yet holds the value that reads beyond the edge give, so the masks
    // must treat both alike.
    pixels[7] = OutsideColour;
    world.Assign(W, H, pixels);
    // Two steps beyond each edge cover blocks that straddle the border and blocks that lie wholly
    // outside.
    for (int32_t y = -2; y < H + 2; ++y) {
        for (int32_t x = -2; x < W + 2; ++x) {
            const TNeighbours around = TNeighbours::Of(world, x, y);
            EXPECT_EQ(around.Centre, world.Pixel(x, y)) << x << "," << y;
            // Painted values are multiples of 3, so many colours here match none of them. Both
            // ends of the range count: 2 to 6 takes in 3 and 6, while 1 to 5 takes in 3 alone.
            for (int32_t colour = -1; colour <= 18; ++colour) {
                uint32_t equal = 0, within = 0;
                for (size_t i = 0; i < 8; ++i) {
                    const TOffset e = ClockwiseFromUpperLeft[i];
                    const int32_t v = world.Pixel(x + e.Dx, y + e.Dy);
                    equal |= static_cast<uint32_t>(v == colour) << i;
                    within |= static_cast<uint32_t>(v >= colour && v <= colour + 4) << i;
                }
                EXPECT_EQ(around.Equal(colour), equal) << x << "," << y << " colour " << colour;
                EXPECT_EQ(around.Within(colour, colour + 4), within)
                    << x << "," << y << " colour " << colour;
            }
        }
    }
}

// The marks cycle through 251 to 255. The cases fit one rule each way: v + 1, or 251 if that
// exceeds 255; and v - 1, or 255 if that is below 251. The wrap of int32 comes before the
// comparison: the smallest value steps back to the largest, which is not below 251 and so stays.
TEST(GridTest, TrailMarksCycle) {
    const struct {
        int32_t v, next, previous;
    } cases[] = {{251, 252, 255},
                 {254, 255, 253},
                 {255, 251, 254},
                 {256, 251, 255},
                 {250, 251, 255},
                 {FreeColour, 251, FreeColour - 1},
                 // Any value a checkpoint's raster may hold: v + 1 and v - 1 wrap as int32.
                 {OutsideColour, 0, 255},
                 {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1,
                  std::numeric_limits<int32_t>::max()},
                 {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                  std::numeric_limits<int32_t>::max() - 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextMark(c.v), c.next) << c.v;
        EXPECT_EQ(PreviousMark(c.v), c.previous) << c.v;
    }
}

}  // namespace
}  // namespace sotrilka
