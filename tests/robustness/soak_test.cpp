// SPDX-License-Identifier: GPL-3.0-or-later
// A long run of the full program with the settings moved about at scripted ticks.
#include <gtest/gtest.h>

#include <vector>

#include "tests/robustness/world_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tick/tick.h"
#include "world/settings.h"

namespace sotrilka {
namespace {

constexpr int SoakTicks = 200000;

struct TRun {
    std::vector<uint64_t> Checkpoints;
    long AllocationsWhileRunning = 0;
    size_t PixelCount = 0;
};

// Every scroll bar to its ends and back, counts moved without a reset, resets now and then.
void Script(TSimulation& sim, int tick) {
    const int phase = tick / 2000;
    if (tick % 2000 != 0) return;
    const TSetting& s = Settings[static_cast<size_t>(phase) % Settings.size()];
    const int value = (phase / static_cast<int>(Settings.size())) % 3 == 0   ? s.Max
                      : (phase / static_cast<int>(Settings.size())) % 3 == 1 ? s.Min
                                                                             : s.Default;
    ApplySetting(sim.Params, s.Id, value);
    if (phase % 7 == 3) ResetWorld(sim);  // as "Reset" or the OK button would
    if (phase % 11 == 5) {
        sim.Params.Running = false;  // "Zastav" for a while, then "Spusť"
    } else {
        sim.Params.Running = true;
    }
}

TRun Soak() {
    TRun run;
    TSimulation sim;
    test::StartOn(sim, test::TWorldKind::Default, TProgram::Full);
    for (auto [id, v] : {std::pair{TSettingId::AntCount, 255},
                         {TSettingId::GuardCount, 100},
                         {TSettingId::PredatorCount, 100}}) {
        ApplySetting(sim.Params, id, v);
    }
    ResetWorld(sim);
    sim.Params.Running = true;
    run.PixelCount = sim.World.Pixels.size();
    const long before = test::AllocationCount();
    for (int tick = 0; tick < SoakTicks; ++tick) {
        Script(sim, tick);
        SimulationTick(sim);
        if (tick % 5000 == 4999) run.Checkpoints.push_back(test::StateHash(sim));
    }
    // The checkpoints vector grows between ticks; everything else must not allocate.
    run.AllocationsWhileRunning = test::AllocationCount() - before;
    EXPECT_EQ(sim.World.Pixels.size(), run.PixelCount);
    return run;
}

TEST(SoakTest, LongRunIsRepeatableAndKeepsMemoryFlat) {
    const TRun first = Soak();
    const TRun second = Soak();
    EXPECT_EQ(first.Checkpoints, second.Checkpoints);
    // The checkpoint list may reallocate a handful of times; nothing else allocates.
    EXPECT_LE(first.AllocationsWhileRunning, 10);
    EXPECT_EQ(first.AllocationsWhileRunning, second.AllocationsWhileRunning);
}

}  // namespace
}  // namespace sotrilka
