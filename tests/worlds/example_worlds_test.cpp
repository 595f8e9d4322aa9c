// SPDX-License-Identifier: GPL-3.0-or-later
// The example worlds of assets/worlds: painted only in colours that outlast a reset,
// with free ground round the nest, and run by the simulation as the README tells.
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
#include "tick/tick.h"
#include "world/colours.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka {
namespace {

struct TExampleWorld {
    const char* Name;
    int32_t Width;
    int32_t Height;
    bool HasObstacles;
    // The settings the README suggests for the world.
    int AntCount;
    int TurnPercent;
    // Whether ants bring food home within RunTicks with those settings.
    bool FoodTaken;
};

constexpr TExampleWorld ExampleWorlds[] = {
    {"maze", 624, 417, true, 40, 10, true},
    {"river", 624, 417, true, 60, 2, true},
    {"crumbs", 624, 417, false, 10, 10, true},
    // An exploring step needs the pixels beside the ant free: no ant gets into a corridor.
    {"corridors", 624, 417, true, 40, 10, false},
    {"open2048", 2048, 2048, true, 30, 10, true},
};

void PrintTo(const TExampleWorld& world, std::ostream* os) {
    *os << world.Name;
}

// Long enough for one periodic reset at the shortest period.
constexpr int ResetPeriod = 500;
constexpr int RunTicks = 600;

std::string WorldFile(const char* name) {
    return std::string(SOTRILKA_ASSETS_DIR "/worlds/") + name + ".bmp";
}

bool IsLastingObstacle(int32_t v) {
    return v != FreeColour && v != FoodColour && !IsClearedByReset(v) && !IsNestGround(v) &&
           !IsGuardColour(v);
}

bool InNest(const TWorld& world, int32_t x, int32_t y, int32_t radius) {
    const int64_t dx = x - world.Width / 2, dy = y - world.Height / 2;
    return dx * dx + dy * dy <= int64_t{radius} * radius;
}

class ExampleWorldTest : public ::testing::TestWithParam<TExampleWorld> {};

TEST_P(ExampleWorldTest, HoldsOnlyFreeGroundFoodAndLastingObstacles) {
    const TExampleWorld& example = GetParam();
    TSimulation sim;
    StartUp(sim);
    const auto error = LoadPicture(WorldFile(example.Name), sim.World);
    ASSERT_FALSE(error) << *error;
    const TWorld& world = sim.World;
    ASSERT_EQ(world.Width, example.Width);
    ASSERT_EQ(world.Height, example.Height);

    const int32_t clear = sim.Params.NestRadius + 5;
    long food = 0, obstacles = 0, wrong = 0;
    for (int32_t y = 0; y < world.Height; ++y) {
        for (int32_t x = 0; x < world.Width; ++x) {
            const int32_t v = world.Pixel(x, y);
            food += v == FoodColour;
            obstacles += IsLastingObstacle(v);
            const bool ok = InNest(world, x, y, clear)
                                ? v == FreeColour
                                : v == FreeColour || v == FoodColour || IsLastingObstacle(v);
            if (!ok && wrong++ == 0) {
                ADD_FAILURE() << "colour " << std::hex << v << std::dec << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(food, 0);
    EXPECT_EQ(obstacles > 0, example.HasObstacles) << obstacles;
}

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

// A run whose every showing of the world notes where the predators stand, and which
// checks the raster the moment a periodic reset has shown it.
struct TRun {
    TSimulation Sim;
    TResetChecker* Checker = nullptr;
    int ShowsUntilReset = 0;

    static void OnShow(void* context) {
        auto* run = static_cast<TRun*>(context);
        if (run->ShowsUntilReset > 0 && --run->ShowsUntilReset == 0) {
            run->Checker->Check(run->Sim.World, "the periodic reset");
        }
        // The ants-only program seeds predators but never draws them.
        if (run->Sim.Program == TProgram::Full) run->Checker->NotePredators(run->Sim);
    }

    void Tick() {
        // Before any agent moves, a due tick repaints the nest and shows the world, then
        // resets it, which shows the world again.
        const TParameters& p = Sim.Params;
        if (p.TickCount > p.WorldResetPeriod) {
            ShowsUntilReset = p.TickCount % p.NestRedrawPeriod == 0 ? 2 : 1;
        }
        SimulationTick(Sim);
        EXPECT_EQ(ShowsUntilReset, 0);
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
    sim.OnShow = TRun::OnShow;
    sim.OnShowContext = &run;

    ResetWorld(sim);
    checker.Check(sim.World, "the first reset");
    sim.Params.Running = true;
    for (int tick = 0; tick < RunTicks; ++tick)
        run.Tick();
    ResetWorld(sim);
    checker.Check(sim.World, "the reset at the end");

    EXPECT_EQ(sim.Totals.PeriodicResets, 1u);
    EXPECT_EQ(checker.Checks(), 3);
    if (example.FoodTaken) {
        EXPECT_GT(checker.FoodTaken(), 0);
    } else {
        EXPECT_EQ(checker.FoodTaken(), 0);
    }
}

std::string WorldName(const ::testing::TestParamInfo<TExampleWorld>& info) {
    return info.param.Name;
}

std::string RunName(const ::testing::TestParamInfo<std::tuple<TExampleWorld, TProgram>>& info) {
    const auto& [example, program] = info.param;
    return std::string(example.Name) + (program == TProgram::Full ? "Full" : "AntsOnly");
}

INSTANTIATE_TEST_SUITE_P(AssetsWorlds, ExampleWorldTest, ::testing::ValuesIn(ExampleWorlds),
                         WorldName);
INSTANTIATE_TEST_SUITE_P(AssetsWorlds, ExampleWorldRunTest,
                         ::testing::Combine(::testing::ValuesIn(ExampleWorlds),
                                            ::testing::Values(TProgram::Full, TProgram::AntsOnly)),
                         RunName);

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> BitmapNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".bmp") names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The committed worlds are exactly what assets/make_worlds.py paints.
TEST(ExampleWorldFilesTest, AreWhatTheGeneratorPaints) {
    const std::string python = SOTRILKA_PYTHON;
    if (python.empty()) GTEST_SKIP() << "no python3 found when the build was configured";
    const std::filesystem::path committed = SOTRILKA_ASSETS_DIR "/worlds";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sotrilka_worlds_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string command =
        "'" + python + "' '" SOTRILKA_ASSETS_DIR "/make_worlds.py' '" + dir.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<std::string> names = BitmapNames(committed);
    EXPECT_EQ(BitmapNames(dir), names);
    EXPECT_EQ(names.size(), std::size(ExampleWorlds));
    for (const std::string& name : names) {
        EXPECT_TRUE(ReadAll(dir / name) == ReadAll(committed / name))
            << name << " differs from what assets/make_worlds.py paints";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sotrilka
