// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program at its largest counts on the default world: the events that only
// the guards and predators together bring about must happen, whatever the ants do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/patched_world.h"
#include "tick/tick.h"
#include "world/settings.h"

#ifdef SOTRILKA_LOAD_DEFAULT_WORLD
#include "picture/picture_file.h"
#endif

namespace sotrilka {
namespace {

#ifndef SOTRILKA_LOAD_DEFAULT_WORLD
// Without the picture reader: white ground with food patches and grey walls, the size of
// the default world.
void PaintStandInWorld(TWorld& world) {
    test::PaintPatches(world, 624, 417, {2024, 30, 10, 12, 3, 60});
}
#endif

class FullProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        StartUp(Sim);
#ifdef SOTRILKA_LOAD_DEFAULT_WORLD
        const auto error = LoadPicture(SOTRILKA_ASSETS_DIR "/prostredi1.bmp", Sim.World);
        ASSERT_FALSE(error) << *error;
#else
        PaintStandInWorld(Sim.World);
#endif
        ApplySetting(Sim.Params, TSettingId::AntCount, 255);
        ApplySetting(Sim.Params, TSettingId::GuardCount, 100);
        ApplySetting(Sim.Params, TSettingId::PredatorCount, 100);
        ResetWorld(Sim);
        Sim.Params.Running = true;
    }

    TSimulation Sim;
};

// Display work is a count per show, which the program reads after the tick: one after the
// ants, one per guard move and one per predator tick. On the first tick no predator has been drawn,
// so no guard watches.
TEST_F(FullProgramTest, ATickShowsOncePerMoveAndNothingMore) {
    const uint64_t before = Sim.ShowCount;
    SimulationTick(Sim);
    EXPECT_EQ(Sim.ShowCount - before, 1u + 100u + 100u);
}

TEST_F(FullProgramTest, GuardsRaiseAlarmsAndClimbPredatorsRaidAndDie) {
    int alarms = 0, climbs = 0, raids = 0, predatorDeaths = 0, shownTooOften = 0;
    for (int tick = 0; tick < 4000; ++tick) {
        std::vector<TGuard> guards(Sim.Guards.begin(), Sim.Guards.begin() + 100);
        std::vector<TPredator> predators(Sim.Predators.begin(), Sim.Predators.begin() + 100);
        const uint16_t tickCount = Sim.Params.TickCount;
        const uint64_t shows = Sim.ShowCount;
        SimulationTick(Sim);
        // A reset seeds every record again; compare only ticks on one world.
        if (tickCount > Sim.Params.WorldResetPeriod) continue;
        if (Sim.ShowCount - shows > 1u + 100u + 100u + 1u) ++shownTooOften;
        for (size_t k = 0; k < guards.size(); ++k) {
            const TGuard& now = Sim.Guards[k];
            if (now.AlarmRaised && !guards[k].AlarmRaised) ++alarms;
            if (guards[k].Responding && now.Responding && now.UnderColour > guards[k].UnderColour &&
                now.UnderColour <= NestShadeLast) {
                ++climbs;
            }
        }
        for (size_t p = 0; p < predators.size(); ++p) {
            const TPredator& now = Sim.Predators[p];
            if (predators[p].Active && !now.Active) ++predatorDeaths;
            if (now.Active && IsNestGround(Sim.World.Pixel(now.X, now.Y))) ++raids;
        }
    }
    EXPECT_GT(alarms, 0);
    EXPECT_GT(climbs, 0);
    EXPECT_GT(raids, 0);
    EXPECT_GT(predatorDeaths, 0);
    EXPECT_EQ(shownTooOften, 0);
    RecordProperty("alarms", alarms);
    RecordProperty("climbs", climbs);
    RecordProperty("raids", raids);
    RecordProperty("predatorDeaths", predatorDeaths);
}

}  // namespace
}  // namespace sotrilka
