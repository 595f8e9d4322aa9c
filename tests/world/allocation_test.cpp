// SPDX-License-Identifier: GPL-3.0-or-later
// Running ticks allocate nothing: every allocation of the process is counted.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/support/patched_world.h"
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
    test::PaintPatches(sim.World, 240, 160, {12345, 40, 5, 6, 2, 0});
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
