// SPDX-License-Identifier: GPL-3.0-or-later
// The food totals over a run.
#include "observe/statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"
#include "batch/outputs.h"
#include "batch/run.h"
#include "batch/single_run.h"
#include "batch/sweep.h"
#include "tests/support/raster_text.h"
#include "tick/tick.h"

namespace sotrilka::batch {
namespace {

// Food is taken exactly when an ant starts laying a trail (an explorer takes it) or
// starts carrying (a follower takes it at the head); the total counts each of them.
TEST(StatisticsTest, FoodTakenCountsEveryTakingAnt) {
    auto sim = std::make_unique<TSimulation>();
    BatchOptions options;
    options.world = std::string(SOTRILKA_ASSETS_DIR) + "/prostredi1.bmp";
    options.lite = true;
    options.settings.push_back({FindSetting("AntCount"), 255});
    ASSERT_FALSE(startRun(options, *sim));

    uint64_t taken = 0;
    std::array<observe::AntState, AntSlots> before{};
    auto states = [&] {
        std::array<observe::AntState, AntSlots> now{};
        for (int n = 0; n < AntSlots; ++n)
            now[n] = observe::antState(sim->Ants[n], sim->Params.ActionRadius);
        return now;
    };
    before = states();
    for (int tick = 1; tick <= 3000; ++tick) {
        SimulationTick(*sim);
        const std::array<observe::AntState, AntSlots> after = states();
        for (int n = 0; n < AntSlots; ++n) {
            const bool wasSearching = before[n] == observe::AntState::Exploring ||
                                      before[n] == observe::AntState::Returning;
            taken += (wasSearching && after[n] == observe::AntState::Laying) ||
                     (before[n] == observe::AntState::Following &&
                      after[n] == observe::AntState::Carrying);
        }
        ASSERT_EQ(sim->Totals.FoodTaken, taken) << "tick " << tick;
        before = after;
    }
    EXPECT_GT(taken, 100u);
}

// Food is delivered exactly when an ant lets go of it: its Carrying flag goes from set to
// clear in a tick that did not start with a reset (a reset clears every flag itself).
TEST(StatisticsTest, FoodDeliveredCountsEveryLoadLetGoOfInTheNest) {
    for (const bool lite : {true, false}) {
        SCOPED_TRACE(lite ? "ants only" : "full");
        auto sim = std::make_unique<TSimulation>();
        BatchOptions options;
        options.world = std::string(SOTRILKA_ASSETS_DIR) + "/prostredi1.bmp";
        options.lite = lite;
        options.settings.push_back({FindSetting("AntCount"), 255});
        options.settings.push_back({FindSetting("PredatorCount"), 100});
        options.settings.push_back({FindSetting("WorldResetPeriod"), 700});
        ASSERT_FALSE(startRun(options, *sim));

        uint64_t delivered = 0;
        std::array<bool, AntSlots> carrying{};
        for (int n = 0; n < AntSlots; ++n)
            carrying[n] = sim->Ants[n].Carrying;
        for (int tick = 1; tick <= 4000; ++tick) {
            const uint64_t resets = sim->Totals.PeriodicResets;
            SimulationTick(*sim);
            const bool reset = sim->Totals.PeriodicResets != resets;
            for (int n = 0; n < AntSlots; ++n) {
                delivered += !reset && carrying[n] && !sim->Ants[n].Carrying;
                carrying[n] = sim->Ants[n].Carrying;
            }
            ASSERT_EQ(sim->Totals.FoodDelivered, delivered) << "tick " << tick;
        }
        EXPECT_GT(delivered, 100u);
        EXPECT_GT(sim->Totals.PeriodicResets, 2u);
        EXPECT_LE(sim->Totals.FoodDelivered, sim->Totals.FoodTaken);
    }
}

}  // namespace
}  // namespace sotrilka::batch
