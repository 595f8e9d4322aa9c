// SPDX-License-Identifier: GPL-3.0-or-later
// Running ticks allocate nothing: every allocation of the process is counted.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/allocation_counter.h"
#include "tick/tick.h"
#include "world/random.h"
#include "world/settings.h"

namespace sotrilka {
namespace {

// White ground with food patches, grey walls and a nest in the middle.
TSimulation BusyWorld(TProgram program) {
    TSimulation sim;
    StartUp(sim);
    sim.Program = program;
    const int32_t w = 240, h = 160;
    std::vector<int32_t> px(static_cast<size_t>(w) * h, FreeColour);
    TRandomState layout{12345};
    for (int i = 0; i < 40; ++i) {
        const auto x = static_cast<int32_t>(Random(layout, w - 6));
        const auto y = static_cast<int32_t>(Random(layout, h - 6));
        const int32_t c = i % 2 ? FoodColour : 0x808080;
        for (int dy = 0; dy < 5; ++dy) {
            for (int dx = 0; dx < 5; ++dx)
                px[static_cast<size_t>(y + dy) * w + x + dx] = c;
        }
    }
    sim.World.Assign(w, h, std::move(px));
    for (auto [id, v] : {std::pair{TSettingId::AntCount, 255},
                         {TSettingId::GuardCount, 100},
                         {TSettingId::PredatorCount, 100},
                         {TSettingId::WorldResetPeriod, 500},
                         {TSettingId::NestRedrawPeriod, 50}}) {
        ApplySetting(sim.Params, id, v);
    }
    ResetWorld(sim);
    sim.Params.Running = true;
    return sim;
}

TEST(AllocationTest, TicksAllocateNothing) {
    for (TProgram program : {TProgram::Full, TProgram::AntsOnly}) {
        TSimulation sim = BusyWorld(program);
        SimulationTick(sim);  // anything built once on first use is built now
        const long before = test::AllocationCount();
        for (int i = 0; i < 3000; ++i)
            SimulationTick(sim);  // across several resets
        EXPECT_EQ(test::AllocationCount() - before, 0);
    }
}

}  // namespace
}  // namespace sotrilka
