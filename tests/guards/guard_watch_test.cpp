// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_watch.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/guards/guard_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::MakeSimulation;

// Checks how a guard looks round for a predator and raises the alarm by painting shaded rings on
// the nest floor. The cases put a guard on a raster, call GuardWatch once for each way of writing
// that ForBothWrites hands them, and then compare the guard's flags or the pixels left behind.
// Small rasters are drawn as text, and the legend below lets a digit in such a text stand for an
// alarm shade. The last case uses a raster too large to draw and reads the shades back from its
// pixels.
const test::TLegend Shades{{'2', AlarmShade(2)}, {'3', AlarmShade(3)}, {'9', AlarmShade(9)}};

using test::GuardAt;

TEST(GuardWatchTest, SeesAPredatorOnAnyOfItsEightNeighboursOnly) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (int32_t dy = -2; dy <= 2; ++dy) {
            for (int32_t dx = -2; dx <= 2; ++dx) {
                if (dx == 0 && dy == 0) continue;
                SCOPED_TRACE(testing::Message() << dx << "," << dy);
                // The guard stands in the middle of 5 by 5 pixels, so offsets from -2 to 2 reach
                // each other pixel. A predator two steps away is inside the raster and must still
                // go unseen.
                TSimulation sim = MakeSimulation({"#####", "#####", "##A##", "#####", "#####"});
                sim.World.SetPixel(2 + dx, 2 + dy, PredatorColour);
                TGuard guard = GuardAt(2, 2);
                // The flag starts true so that both outcomes show: seeing the predator has to
                // clear it, and seeing none has to leave it alone.
                guard.Responding = true;
                const bool near = std::abs(dx) <= 1 && std::abs(dy) <= 1;
                EXPECT_EQ(test::GuardWatch(way, sim, guard), near);
                EXPECT_EQ(guard.AlarmRaised, near);
                EXPECT_EQ(guard.Responding, !near);
            }
        }
    });
}

// NestRadius 5 gives rings 1 and 2. Ring 2 skips the corners (+-2, +-2), and its four
// diagonal neighbours already hold ring 1's shade. The predator's pixel is no floor.
TEST(GuardWatchTest, PaintsTheRingsOnFreshFloorInnermostShadeWinning) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation({
            "NNNNNNN",
            "NNNNNNN",
            "NNNNNNN",
            "NNNAPNN",
            "NNNNNNN",
            "NNNNNNN",
            "NNNNNNN",
        });
        sim.Params.NestRadius = 5;
        TGuard guard = GuardAt(3, 3);
        EXPECT_TRUE(test::GuardWatch(way, sim, guard));
        EXPECT_RASTER(sim.World,
                      {
                          "NNNNNNN",
                          "NN222NN",
                          "N2!!!2N",
                          "N2!AP2N",
                          "N2!!!2N",
                          "NN222NN",
                          "NNNNNNN",
                      },
                      Shades);
        EXPECT_EQ(sim.ShowCount, 0u) << "the next move shows the world";
    });
}

// Only plain floor is painted: ants, free ground, guards and the shade of an earlier
// alarm (even a lower one) keep their colour, and nothing is written outside.
TEST(GuardWatchTest, RingsAreClippedToPlainFloorAndToTheRaster) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = MakeSimulation(
            {
                "APNN",
                "Na.N",
                "9NBN",
            },
            Shades);
        sim.Params.NestRadius = 7;  // rings 1..3
        TGuard guard = GuardAt(0, 0);
        EXPECT_TRUE(test::GuardWatch(way, sim, guard));
        EXPECT_RASTER(sim.World,
                      {
                          "AP23",
                          "!a.3",
                          "92B3",
                      },
                      Shades);
    });
}

TEST(GuardWatchTest, RingCountIsHalfTheNestRadius) {
    test::ForBothWrites([&](test::TWritesWay way) {
        constexpr struct {
            uint8_t NestRadius;
            int32_t Rings;
        } Cases[] = {{10, 5}, {25, 12}, {100, 50}};
        // The halving drops the remainder: a radius of 25 gives 12 rings, not 13.
        for (const auto& c : Cases) {
            SCOPED_TRACE(static_cast<int>(c.NestRadius));
            TSimulation sim;
            SetDefaultParameters(sim.Params);
            sim.Params.NestRadius = c.NestRadius;
            // With 121 pixels a side and the guard at (60, 60), 50 rings reach x = 110 and the
            // untouched pixel after them, x = 111, is still inside.
            sim.World.Assign(121, 121, std::vector<int32_t>(121 * 121, NestColour));
            sim.World.SetPixel(61, 60, PredatorColour);
            TGuard guard = GuardAt(60, 60);
            ASSERT_TRUE(test::GuardWatch(way, sim, guard));
            std::set<int32_t> shades;
            for (int32_t v : sim.World.Pixels) {
                if (v != NestColour && v != PredatorColour) shades.insert(v);
            }
            EXPECT_EQ(shades.size(), static_cast<size_t>(c.Rings));
            // The set is sorted, and a ring further out has a lower value, so the first shade
            // belongs to the outermost ring and the last to ring 1.
            EXPECT_EQ(*shades.begin(), AlarmShade(c.Rings));
            EXPECT_EQ(*shades.rbegin(), AlarmShade(1));
            EXPECT_EQ(sim.World.Pixel(60 + c.Rings, 60), AlarmShade(c.Rings));
            EXPECT_EQ(sim.World.Pixel(60 + c.Rings + 1, 60), NestColour);
        }
    });
}

}  // namespace
}  // namespace sotrilka
