// Counting a run's state, and the command line of the experiment options.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"
#include "batch/run.h"
#include "batch/statistics.h"
#include "tests/support/raster_text.h"
#include "world/tick.h"

namespace sotrilka::batch {
namespace {

TEST(Statistics, AntStateFollowsTheFlagsInTheStepsOrder) {
    struct Case {
        bool carrying, exploring, laying, erasing, lost;
        uint16_t steps;
        AntState expected;
    };
    const Case cases[] = {
        {false, true, false, false, false, 100, AntState::Exploring},  // Steps == ActionRadius
        {false, true, false, false, false, 101, AntState::Returning},
        {true, false, true, false, false, 0, AntState::Laying},
        {false, false, false, false, false, 0, AntState::Following},
        {true, false, false, false, false, 0, AntState::Carrying},
        {false, false, false, false, true, 0, AntState::Lost},
        {false, false, false, true, false, 0, AntState::Erasing},
        // The step tests Lost first, then ErasingTrail, LayingTrail, Carrying, Exploring.
        {true, true, true, true, true, 500, AntState::Lost},
        {true, true, true, true, false, 500, AntState::Erasing},
        {true, true, true, false, false, 500, AntState::Laying},
        {true, true, false, false, false, 500, AntState::Carrying},
    };
    for (const Case& c : cases) {
        TAnt ant;
        ant.Carrying = c.carrying;
        ant.Exploring = c.exploring;
        ant.LayingTrail = c.laying;
        ant.ErasingTrail = c.erasing;
        ant.Lost = c.lost;
        ant.Steps = c.steps;
        EXPECT_EQ(antState(ant, 100), c.expected) << "steps " << c.steps;
    }
}

TEST(Statistics, CountsPixelsAndOnlyTheAgentsInUse) {
    // 250 and 257 are neither marks nor the head; an ant drawn in 251..255 counts as a mark.
    TSimulation sim = test::MakeSimulation({"FF.1H", "5#vw.", "F.yzF"}, {{'v', 250}, {'w', 257}});
    sim.Params.AntCount = 3;
    sim.Params.ActionRadius = 100;
    sim.Ants[0].Exploring = true;
    sim.Ants[1].Carrying = true;
    sim.Ants[3].Lost = true;  // not in use
    sim.Params.GuardLimit = GuardColourBase + 2;
    sim.Guards[0] = {0, 0, 0, false, 0, true, true};
    sim.Guards[1] = {0, 0, 0, false, 0, true, false};
    sim.Guards[2] = {0, 0, 0, false, 0, true, true};  // past the guard count
    sim.Params.PredatorCount = 1;
    sim.Predators[0].Active = true;
    sim.Predators[1].Active = true;
    sim.Totals = {4, 3, 2, 1};

    const TickCounts full = countTick(sim);
    EXPECT_EQ(full.ants[static_cast<size_t>(AntState::Exploring)], 1u);
    EXPECT_EQ(full.ants[static_cast<size_t>(AntState::Carrying)], 1u);
    EXPECT_EQ(full.ants[static_cast<size_t>(AntState::Following)], 1u);
    EXPECT_EQ(full.ants[static_cast<size_t>(AntState::Lost)], 0u);
    EXPECT_EQ(full.food, 4u);
    EXPECT_EQ(full.trail, 3u);
    EXPECT_EQ(full.guards, 2u);
    EXPECT_EQ(full.responding, 1u);
    EXPECT_EQ(full.predators, 1u);

    std::string row;
    appendCounts(full, row);
    EXPECT_EQ(row, ",1,0,0,1,1,0,0,4,3,2,1,1,4,3,2,1");

    sim.Program = TProgram::AntsOnly;  // seeded records that never move are not counted
    const TickCounts lite = countTick(sim);
    EXPECT_EQ(lite.guards + lite.responding + lite.predators, 0u);
    EXPECT_EQ(lite.food, 4u);
}

// Food is taken exactly when an ant starts laying a trail (an explorer takes it) or
// starts carrying (a follower takes it at the head); the total counts each of them.
TEST(Statistics, FoodTakenCountsEveryTakingAnt) {
    auto sim = std::make_unique<TSimulation>();
    BatchOptions options;
    options.world = std::string(SOTRILKA_ASSETS_DIR) + "/prostredi1.bmp";
    options.lite = true;
    options.settings.push_back({FindSetting("AntCount"), 255});
    ASSERT_FALSE(startRun(options, *sim));

    uint64_t taken = 0;
    std::array<AntState, AntSlots> before{};
    auto states = [&] {
        std::array<AntState, AntSlots> now{};
        for (int n = 0; n < AntSlots; ++n)
            now[n] = antState(sim->Ants[n], sim->Params.ActionRadius);
        return now;
    };
    before = states();
    for (int tick = 1; tick <= 3000; ++tick) {
        SimulationTick(*sim);
        const std::array<AntState, AntSlots> after = states();
        for (int n = 0; n < AntSlots; ++n) {
            const bool wasSearching =
                before[n] == AntState::Exploring || before[n] == AntState::Returning;
            taken += (wasSearching && after[n] == AntState::Laying) ||
                     (before[n] == AntState::Following && after[n] == AntState::Carrying);
        }
        ASSERT_EQ(sim->Totals.FoodTaken, taken) << "tick " << tick;
        before = after;
    }
    EXPECT_GT(taken, 100u);
}

ParseResult Parse(std::vector<std::string_view> args) {
    args.insert(args.begin(), {"--world", "w.bmp"});
    return parseOptions(args);
}

TEST(ExperimentOptions, TakesEachOption) {
    const ParseResult r = Parse({"--seed", "4294967295", "--stats", "s.csv", "--plot", "p.png",
                                 "--frames", "f", "--every", "25", "--quiet"});
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.options.seed, 4294967295u);
    EXPECT_EQ(r.options.stats, "s.csv");
    EXPECT_EQ(r.options.plot, "p.png");
    EXPECT_EQ(r.options.frames, "f");
    EXPECT_EQ(r.options.every, 25u);
    EXPECT_EQ(r.options.progress, ProgressMode::Off);
    EXPECT_FALSE(r.options.isSweep());

    const ParseResult s = Parse({"--sweep", "AntCount=10:50:20", "--sweep", "NestRadius=10:11:5",
                                 "--seeds", "3", "--jobs", "2", "--shard", "1/4", "--summary",
                                 "sum.csv", "--set", "TurnPercent=0", "--progress"});
    ASSERT_FALSE(s.error) << *s.error;
    const BatchOptions& o = s.options;
    ASSERT_EQ(o.sweeps.size(), 2u);
    EXPECT_EQ(o.sweeps[0].count(), 3);  // 10, 30, 50
    EXPECT_EQ(o.sweeps[1].count(), 1);  // 10 only: 15 passes 11
    EXPECT_EQ(o.seeds, 3u);
    EXPECT_EQ(o.jobs, 2u);
    EXPECT_EQ(o.shardIndex, 1u);
    EXPECT_EQ(o.shardCount, 4u);
    EXPECT_EQ(o.progress, ProgressMode::On);
    EXPECT_TRUE(o.isSweep());
    EXPECT_EQ(combinationCount(o), 9u);

    // The first sweep varies slowest, the seed fastest; replicate 0 keeps the seed.
    const RunChoice last = choiceOf(o, 8);
    EXPECT_EQ(last.swept[0].value, 50);
    EXPECT_EQ(last.swept[1].value, 10);
    EXPECT_EQ(last.seed, replicateSeed(0, 2));
    const RunChoice fourth = choiceOf(o, 3);
    EXPECT_EQ(fourth.swept[0].value, 30);
    EXPECT_EQ(fourth.seed, 0u);
    EXPECT_NE(replicateSeed(0, 1), 1u);  // seed 1 is seed 0 one draw on
}

}  // namespace
}  // namespace sotrilka::batch
