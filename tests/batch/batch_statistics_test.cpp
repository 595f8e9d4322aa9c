// SPDX-License-Identifier: GPL-3.0-or-later
// The --stats file, run as a user runs it: counts that agree with the run tick by tick,
// and outputs that leave the trace unchanged.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"
#include "world/colours.h"

namespace sotrilka::test {
namespace {

// The counts tell one story: they agree with each other and with the run's own rules.
TEST(BatchStatisticsTest, CountsAgreeWithTheRunTickByTick) {
    const std::string dir = TempDir();
    const BatchResult full =
        RunBatch(Args({"--ticks", "3000", "--stats", dir + "/full.csv"}, MaximumCounts));
    ASSERT_EQ(full.exitCode, 0) << full.err;
    EXPECT_TRUE(full.err.empty()) << full.err;  // not a terminal: no progress line
    const Csv csv = ParseCsv(ReadFile(dir + "/full.csv"));
    ASSERT_EQ(csv.header.front(), "tick");
    ASSERT_EQ(csv.header.size(), 19u);
    ASSERT_EQ(csv.rows.size(), 3000u);

    const char* states[] = {"exploring", "returning", "laying", "following",
                            "carrying",  "lost",      "erasing"};
    long long previousTickCount = 1;  // after the reset of the settings
    long long previousGuards = 100, previousPredators = 100, resets = 0;
    std::set<std::string> statesSeen;
    for (size_t r = 0; r < csv.rows.size(); ++r) {
        ASSERT_EQ(csv.at(r, "tick"), static_cast<long long>(r + 1));
        long long ants = 0;
        for (const char* s : states) {
            ants += csv.at(r, s);
            if (csv.at(r, s) > 0) statesSeen.insert(s);
        }
        ASSERT_EQ(ants, 255) << "tick " << r + 1;
        ASSERT_LE(csv.at(r, "responding"), csv.at(r, "guards"));

        // A periodic reset comes exactly when the counter had passed the period.
        const long long resetNow = csv.at(r, "resets") - resets;
        ASSERT_EQ(resetNow, previousTickCount > 1000 ? 1 : 0) << "tick " << r + 1;
        if (resetNow == 0) {
            // Without a reset, guards and predators leave only by being killed.
            EXPECT_EQ(previousGuards - csv.at(r, "guards"),
                      csv.at(r, "guards_killed") - (r ? csv.at(r - 1, "guards_killed") : 0));
            EXPECT_EQ(previousPredators - csv.at(r, "predators"),
                      csv.at(r, "predators_killed") - (r ? csv.at(r - 1, "predators_killed") : 0));
        }
        resets = csv.at(r, "resets");
        previousTickCount = csv.at(r, "TickCount");
        previousGuards = csv.at(r, "guards");
        previousPredators = csv.at(r, "predators");
    }
    EXPECT_GT(resets, 0);
    EXPECT_GT(csv.at(2999, "predators_killed"), 0);
    EXPECT_GT(csv.at(2999, "food_taken"), 0);
    EXPECT_GE(statesSeen.size(), 6u);

    // Food is only ever taken, never made.
    const long long food = csv.at(0, "food") + csv.at(0, "food_taken");
    for (size_t r = 0; r < csv.rows.size(); ++r)
        ASSERT_LE(csv.at(r, "food") + csv.at(r, "food_taken"), food) << "tick " << r + 1;

    const BatchResult lite = RunBatch(
        Args({"--lite", "--ticks", "500", "--set", "AntCount=255", "--stats", dir + "/lite.csv"}));
    ASSERT_EQ(lite.exitCode, 0) << lite.err;
    const Csv ants = ParseCsv(ReadFile(dir + "/lite.csv"));
    ASSERT_EQ(ants.rows.size(), 500u);
    for (size_t r = 0; r < ants.rows.size(); ++r)
        ASSERT_EQ(ants.at(r, "guards") + ants.at(r, "predators"), 0);
}

TEST(BatchStatisticsTest, OutputsLeaveTheTraceUnchanged) {
    const std::string dir = TempDir();
    const BatchResult plain =
        RunBatch(Args({"--ticks", "1200", "--trace", dir + "/plain"}, MaximumCounts));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const BatchResult observed = RunBatch(
        Args({"--ticks", "1200", "--trace", dir + "/observed", "--stats", dir + "/s.csv", "--plot",
              dir + "/p.png", "--frames", dir + "/frames", "--every", "300", "--progress"},
             MaximumCounts));
    ASSERT_EQ(observed.exitCode, 0) << observed.err;
    const std::string trace = ReadFile(dir + "/plain");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1200);
    EXPECT_EQ(trace, ReadFile(dir + "/observed"));
    EXPECT_NE(observed.err.find("1200/1200 ticks"), std::string::npos) << observed.err;
}

}  // namespace
}  // namespace sotrilka::test
