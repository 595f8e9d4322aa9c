// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program at its largest counts on the default world: the events that only
// the guards and predators together bring about must happen, whatever the ants do.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ants/ant_step.h"
#include "guards/guard_step.h"
#include "predators/predator_tick.h"
#include "tests/support/both_writes.h"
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

auto Fields(const TAnt& a) {
    return std::tie(a.X, a.Y, a.Carrying, a.Exploring, a.LayingTrail, a.ErasingTrail, a.Lost,
                    a.Heading, a.UnderColour, a.Steps);
}
auto Fields(const TGuard& g) {
    return std::tie(g.X, g.Y, g.Heading, g.AlarmRaised, g.UnderColour, g.Active, g.Responding);
}
auto Fields(const TPredator& p) {
    return std::tie(p.X, p.Y, p.Heading, p.AdjacentGuards, p.Opponent, p.UnderColour, p.FightTicks,
                    p.Active);
}
template <typename Records>
bool SameRecords(const Records& a, const Records& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fields(a[i]) != Fields(b[i])) return false;
    }
    return true;
}

// The tick moves its agents in phases of their own, each agent's tick expanded in a loop
// and the turn's bounds looked up once a phase: every pixel, draw and record must be those
// of the agents' single steps in the tick's order, with either kind of writes, in both
// programs, also after the chance of a turn changes between ticks.
TEST_F(FullProgramTest, ATickMovesEveryAgentAsItsSingleStepsDo) {
    for (const TProgram program : {TProgram::Full, TProgram::AntsOnly}) {
        SCOPED_TRACE(program == TProgram::Full ? "full program" : "ants only");
        test::ForBothWrites([&](test::TWritesWay way) {
            TSimulation sim = Sim;
            sim.Program = program;
            int compared = 0;
            for (int tick = 0; tick < 400; ++tick) {
                if (tick % 50 == 0)
                    ApplySetting(sim.Params, TSettingId::TurnPercent, tick % 7 * 15);
                // Only ticks that begin with neither a repaint nor a reset: those come before
                // the agents and are the tick's own.
                const TParameters& p = sim.Params;
                const bool agentsOnly =
                    p.TickCount % p.NestRedrawPeriod != 0 && p.TickCount <= p.WorldResetPeriod;
                TSimulation single = sim;
                test::WithWrites(way, sim, [&](auto) { SimulationTick(sim); });
                if (!agentsOnly) continue;
                ++single.Params.TickCount;
                test::WithWrites(way, single, [&](auto writes) {
                    for (int n = 1; n <= single.Params.AntCount; ++n)
                        AntStep(single, writes, single.Ants[static_cast<size_t>(n - 1)], n);
                    ShowWorld(single);
                    if (single.Program == TProgram::AntsOnly) return;
                    for (int32_t k = 0; k < GuardsInUse(single.Params); ++k) {
                        TGuard& guard = single.Guards[static_cast<size_t>(k)];
                        if (guard.Active) GuardStep(single, writes, guard, GuardColourBase + k);
                    }
                    for (int32_t i = 0; i < PredatorsInUse(single.Params); ++i) {
                        TPredator& predator = single.Predators[static_cast<size_t>(i)];
                        if (predator.Active) PredatorTick(single, writes, predator);
                    }
                });
                ASSERT_EQ(single.World.Pixels, sim.World.Pixels) << "tick " << tick;
                ASSERT_EQ(single.RandomState.S, sim.RandomState.S) << "tick " << tick;
                ASSERT_EQ(single.Params.TickCount, sim.Params.TickCount) << "tick " << tick;
                ASSERT_EQ(single.ShowCount, sim.ShowCount) << "tick " << tick;
                ASSERT_TRUE(SameRecords(single.Ants, sim.Ants)) << "tick " << tick;
                ASSERT_TRUE(SameRecords(single.Guards, sim.Guards)) << "tick " << tick;
                ASSERT_TRUE(SameRecords(single.Predators, sim.Predators)) << "tick " << tick;
                ++compared;
            }
            EXPECT_GT(compared, 350);
        });
    }
}

}  // namespace
}  // namespace sotrilka
