// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/alarm_rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace sotrilka {
namespace {

using TOffsets = std::vector<std::pair<int, int>>;

// Flattens ring `r` into plain integer pairs in the table's own order. The order is kept because
// the tests below check the sequence as well as the set of pixels; pairs also bring the equality
// and ordering that `EXPECT_EQ` and `std::set` need.
TOffsets RingOffsets(int32_t r) {
    TOffsets out;
    for (const TRingPixel p : AlarmRings().Ring(r))
        out.emplace_back(p.Dx, p.Dy);
    return out;
}

// The table every platform uses is the long double computation it was made from.
TEST(AlarmRingsTest, TableEqualsTheLongDoubleComputation) {
#if LDBL_MANT_DIG == 64
    const TAlarmRings computed = ComputeAlarmRings();
    const TAlarmRings& table = AlarmRings();
    EXPECT_EQ(table.Start, computed.Start);
    for (size_t i = 0; i < computed.Pixels.size(); ++i) {
        SCOPED_TRACE(i);
        // ASSERT rather than EXPECT, so the test ends at the first differing entry, with its index
        // from the trace, and does not report every later one.
        ASSERT_EQ(table.Pixels[i].Dx, computed.Pixels[i].Dx);
        ASSERT_EQ(table.Pixels[i].Dy, computed.Pixels[i].Dy);
    }
#else
    GTEST_SKIP() << "long double has no 64-bit significand here";
#endif
}

// The angle grows from +x towards +y. Rings may share pixels: (1, 1) is in ring 1 and in ring 2,
// as its distance 1.414 is within 0.71 of both radii.
TEST(AlarmRingsTest, InnerRingsAreTheNeighboursAndTheSixteenPixelsInAngleOrder) {
    EXPECT_EQ(RingOffsets(1),
              (TOffsets{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}));
    EXPECT_EQ(RingOffsets(2), (TOffsets{{2, 0},
                                        {2, 1},
                                        {1, 1},
                                        {1, 2},
                                        {0, 2},
                                        {-1, 2},
                                        {-1, 1},
                                        {-2, 1},
                                        {-2, 0},
                                        {-2, -1},
                                        {-1, -1},
                                        {-1, -2},
                                        {0, -2},
                                        {1, -2},
                                        {1, -1},
                                        {2, -1}}));
}

// Every ring is a closed chain of distinct pixels at its radius, starting right of the
// guard: a wrong angle step or accumulation would leave gaps or stop short.
TEST(AlarmRingsTest, EveryRingIsAClosedChainAtItsRadius) {
    for (int32_t r = 1; r <= MaxAlarmRing; ++r) {
        SCOPED_TRACE(r);
        const TOffsets ring = RingOffsets(r);
        // Must hold before `front()` is called, which is undefined on an empty vector.
        ASSERT_FALSE(ring.empty());
        EXPECT_EQ(ring.front(), std::make_pair(static_cast<int>(r), 0));
        EXPECT_EQ(std::set(ring.begin(), ring.end()).size(), ring.size());
        for (size_t i = 0; i < ring.size(); ++i) {
            const auto [dx, dy] = ring[i];
            // Rounding a point to whole pixels moves it at most 0.5 on each axis, so at most
            // 0.7071 in all; 0.71 leaves a little room.
            EXPECT_LE(std::abs(std::hypot(dx, dy) - r), 0.71) << dx << "," << dy;
            // The modulo pairs the last pixel with the first, which is what proves the chain
            // closed: in ring 1, index 7 gives 8 % 8 = 0, so (1, -1) is checked against (1, 0).
            const auto [nx, ny] = ring[(i + 1) % ring.size()];
            EXPECT_LE(std::max(std::abs(nx - dx), std::abs(ny - dy)), 1) << i;
        }
    }
}

}  // namespace
}  // namespace sotrilka
