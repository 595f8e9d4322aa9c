// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the experiment options.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"
#include "batch/outputs.h"
#include "batch/plot.h"
#include "batch/run.h"
#include "batch/single_run.h"
#include "batch/sweep.h"
#include "observe/statistics.h"
#include "tests/batch/batch_support.h"
#include "tests/support/raster_text.h"
#include "tick/tick.h"

namespace sotrilka::batch {
namespace {

// Puts a world in front of the options under test, so each case lists only what it is about. The
// vector is taken by value, so the insertion leaves the caller's list alone.
ParseResult Parse(std::vector<std::string_view> args) {
    args.insert(args.begin(), {"--world", "w.bmp"});
    return parseOptions(args);
}

TEST(ExperimentOptionsTest, TakesEachOption) {
    // The seed is 2^32 - 1, the largest an unsigned 32-bit number holds, so a signed or narrower
    // parse would show.
    const ParseResult r = Parse(test::ChartsIfBuilt<std::string_view>(
        {"--seed", "4294967295", "--stats", "s.csv", "--plot", "p.png", "--frames", "f", "--every",
         "25", "--quiet"}));
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.options.seed, 4294967295u);
    EXPECT_EQ(r.options.stats, "s.csv");
    // In a build without charts the plot name must stay empty, while the other options are read as
    // usual.
    EXPECT_EQ(r.options.plot, chartsBuilt() ? "p.png" : "");
    EXPECT_EQ(r.options.frames, "f");
    EXPECT_EQ(r.options.every, 25u);
    EXPECT_EQ(r.options.progress, ProgressMode::Off);
    EXPECT_FALSE(r.options.isSweep());

    const ParseResult s = Parse({"--sweep", "AntCount=10:50:20", "--sweep", "NestRadius=10:11:5",
                                 "--seeds", "3", "--jobs", "2", "--shard", "1/4", "--summary",
                                 "sum.csv", "--set", "TurnPercent=0", "--progress"});
    ASSERT_FALSE(s.error) << *s.error;
    const BatchOptions& o = s.options;
    // Stops the test here on a wrong count, since the lines below index both sweeps.
    ASSERT_EQ(o.sweeps.size(), 2u);
    EXPECT_EQ(o.sweeps[0].count(), 3);  // 10, 30, 50
    EXPECT_EQ(o.sweeps[1].count(), 1);  // 10 only: 15 passes 11
    EXPECT_EQ(o.seeds, 3u);
    EXPECT_EQ(o.jobs, 2u);
    EXPECT_EQ(o.shardIndex, 1u);
    EXPECT_EQ(o.shardCount, 4u);
    EXPECT_EQ(o.progress, ProgressMode::On);
    EXPECT_TRUE(o.isSweep());
    // 3 ant counts x 1 radius x 3 seeds; the 1/4 shard does not reduce the count.
    EXPECT_EQ(combinationCount(o), 9u);

    // The first sweep varies slowest, the seed fastest; replicate 0 keeps the seed.
    const RunChoice last = choiceOf(o, 8);
    // Run 8 is 2 x 3 + 2: the third ant count and replicate 2.
    EXPECT_EQ(last.swept[0].value, 50);
    EXPECT_EQ(last.swept[1].value, 10);
    EXPECT_EQ(last.seed, replicateSeed(0, 2));
    const RunChoice fourth = choiceOf(o, 3);
    // Run 3 is 1 x 3 + 0: the second ant count, back at replicate 0.
    EXPECT_EQ(fourth.swept[0].value, 30);
    EXPECT_EQ(fourth.seed, 0u);
    EXPECT_NE(replicateSeed(0, 1), 1u);  // seed 1 is seed 0 one draw on
}

}  // namespace
}  // namespace sotrilka::batch
