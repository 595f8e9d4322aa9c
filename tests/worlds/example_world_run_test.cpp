// SPDX-License-Identifier: GPL-3.0-or-later
// The example worlds run by the simulation as the guide tells (docs/teachers.en.md): resets keep
// the obstacles and the food no ant touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "picture/picture_file.h"
#include "tests/worlds/example_worlds.h"
#include "tick/tick.h"
#include "world/colours.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka {
namespace {

using test::ExampleWorlds;
using test::InNest;
using test::TExampleWorld;
using test::WorldFile;

// Long enough for one periodic reset at the shortest period.
constexpr int ResetPeriod = 500;
constexpr int RunTicks = 600;

// Compares the raster just after a reset with what the picture had, as changed by the
// resets before: outside the nest every pixel is as it was, or free ground where food
// was taken or a predator has stood (a predator paints over whatever it stands on).
class TResetChecker {
  public:
    TResetChecker(const TWorld& picture, int32_t nestRadius)
        : m_expected(picture), m_visited(picture.Pixels.size()), m_nestRadius(nestRadius) {}

    void NotePredators(const TSimulation& sim) {
        const int predators = std::min<int>(sim.Params.PredatorCount, PredatorSlots);
        for (int p = 0; p < predators; ++p) {
            const TPredator& predator = sim.Predators[p];
            if (predator.Active && sim.World.Contains(predator.X, predator.Y)) {
                m_visited[sim.World.Index(predator.X, predator.Y)] = true;
            }
        }
    }

    void Check(const TWorld& world, const char* when) {
        ++m_checks;
        long wrong = 0;
        for (int32_t y = 0; y < world.Height; ++y) {
            for (int32_t x = 0; x < world.Width; ++x) {
                if (InNest(world, x, y, m_nestRadius)) continue;
                const size_t i = world.Index(x, y);
                const int32_t v = world.Pixels[i];
                int32_t& expected = m_expected.Pixels[i];
                if (v == expected) continue;
                if (v == FreeColour && (expected == FoodColour || m_visited[i])) {
                    m_foodTaken += expected == FoodColour && !m_visited[i];
                    expected = FreeColour;
                } else if (wrong++ == 0) {
                    ADD_FAILURE() << when << ": " << std::hex << v << " where " << expected
                                  << " was" << std::dec << ", at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << when;
    }

    int Checks() const { return m_checks; }
    long FoodTaken() const { return m_foodTaken; }

  private:
    TWorld m_expected;
    std::vector<bool> m_visited;
    int32_t m_nestRadius;
    int m_checks = 0;
    long m_foodTaken = 0;
};

// A run that notes where the predators stand after every tick and reset, and checks the
// raster the moment a periodic reset has made it, before any agent moves.
struct TRun {
    TSimulation Sim;
    TResetChecker* Checker = nullptr;

    void NotePredators(const TSimulation& sim) {
        // The ants-only program seeds predators but never draws them.
        if (sim.Program == TProgram::Full) Checker->NotePredators(sim);
    }

    void Tick() {
        // A due tick repaints the nest and resets the world before any agent moves; the
        // same tick on a copy whose agents stand still does only that.
        const TParameters& p = Sim.Params;
        if (p.TickCount > p.WorldResetPeriod) {
            TSimulation atReset = Sim;
            atReset.Params.Running = false;
            SimulationTick(atReset);
            ASSERT_EQ(atReset.Totals.PeriodicResets, Sim.Totals.PeriodicResets + 1);
            Checker->Check(atReset.World, "the periodic reset");
            NotePredators(atReset);
        }
        SimulationTick(Sim);
        NotePredators(Sim);
    }
};

class ExampleWorldRunTest : public ::testing::TestWithParam<std::tuple<TExampleWorld, TProgram>> {};

TEST_P(ExampleWorldRunTest, ResetsKeepObstaclesAndUntouchedFood) {
    const auto& [example, program] = GetParam();
    TRun run;
    TSimulation& sim = run.Sim;
    StartUp(sim);
    sim.Program = program;
    const auto error = LoadPicture(WorldFile(example.Name), sim.World);
    ASSERT_FALSE(error) << *error;
    ApplySetting(sim.Params, TSettingId::AntCount, example.AntCount);
    ApplySetting(sim.Params, TSettingId::TurnPercent, example.TurnPercent);
    ApplySetting(sim.Params, TSettingId::WorldResetPeriod, ResetPeriod);

    TResetChecker checker(sim.World, sim.Params.NestRadius);
    run.Checker = &checker;

    ResetWorld(sim);
    run.NotePredators(sim);
    checker.Check(sim.World, "the first reset");
    sim.Params.Running = true;
    for (int tick = 0; tick < RunTicks; ++tick)
        run.Tick();
    ResetWorld(sim);
    run.NotePredators(sim);
    checker.Check(sim.World, "the reset at the end");

    EXPECT_EQ(sim.Totals.PeriodicResets, 1u);
    EXPECT_EQ(checker.Checks(), 3);
    if (example.FoodTaken) {
        EXPECT_GT(checker.FoodTaken(), 0);
    } else {
        EXPECT_EQ(checker.FoodTaken(), 0);
    }
}

std::string RunName(const ::testing::TestParamInfo<std::tuple<TExampleWorld, TProgram>>& info) {
    const auto& [example, program] = info.param;
    return std::string(example.Name) + (program == TProgram::Full ? "Full" : "AntsOnly");
}

INSTANTIATE_TEST_SUITE_P(AssetsWorlds, ExampleWorldRunTest,
                         ::testing::Combine(::testing::ValuesIn(ExampleWorlds),
                                            ::testing::Values(TProgram::Full, TProgram::AntsOnly)),
                         RunName);

}  // namespace
}  // namespace sotrilka
