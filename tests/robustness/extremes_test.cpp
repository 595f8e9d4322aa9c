// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting at each end of its range for a long run, on worlds large, tiny and empty.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/robustness/world_fixture.h"
#include "tick/tick.h"
#include "world/settings.h"

namespace sotrilka {
namespace {

// Runs the simulation once for every combination of a setting, its lowest or highest value, a kind
// of world and a program. Each case starts the world, moves that one setting to its end, resets,
// runs the ticks, then checks that the raster kept its size and holds nothing outside 0 to
// 0xFFFFFF.
constexpr int ExtremeTicks = 20000;

using TCase = std::tuple<size_t /*setting*/, bool /*max*/, test::TWorldKind, TProgram>;

class ExtremesTest : public ::testing::TestWithParam<TCase> {};

TEST_P(ExtremesTest, RunsWithoutFault) {
    const auto [index, atMax, kind, program] = GetParam();
    const TSetting& s = Settings[index];
    TSimulation sim;
    test::StartOn(sim, kind, program);
    ApplySetting(sim.Params, s.Id, atMax ? s.Max : s.Min);
    // StartOn reset the world before the setting was changed, so this second reset is what lets
    // the new value shape the starting state. For the empty world it is the first reset.
    ResetWorld(sim);
    sim.Params.Running = true;
    const int32_t w = sim.World.Width, h = sim.World.Height;
    for (int i = 0; i < ExtremeTicks; ++i)
        SimulationTick(sim);
    EXPECT_EQ(sim.World.Width, w);
    EXPECT_EQ(sim.World.Height, h);
    for (int32_t v : sim.World.Pixels)
        ASSERT_TRUE(v >= 0 && v <= 0xFFFFFF) << v;
}

std::string CaseName(const ::testing::TestParamInfo<TCase>& info) {
    const auto [index, atMax, kind, program] = info.param;
    // gtest wants unique names of letters, digits and underscores, so the parts join without
    // separators.
    return std::string(Settings[index].Name) + (atMax ? "Max" : "Min") + test::Name(kind) +
           (program == TProgram::Full ? "Full" : "AntsOnly");
}

INSTANTIATE_TEST_SUITE_P(
    AllSettings, ExtremesTest,
    ::testing::Combine(::testing::Range<size_t>(0, Settings.size()), ::testing::Bool(),
                       ::testing::Values(test::TWorldKind::Default, test::TWorldKind::OneByOne,
                                         test::TWorldKind::TwoByTwo, test::TWorldKind::Empty),
                       ::testing::Values(TProgram::Full, TProgram::AntsOnly)),
    CaseName);

}  // namespace
}  // namespace sotrilka
