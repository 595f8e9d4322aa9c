// SPDX-License-Identifier: GPL-3.0-or-later
// Sweeps: the same rows whatever the jobs or shards, each the single run of its settings
// and seed.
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

std::string SweepSummary(const std::string& file, const std::vector<std::string>& more) {
    const BatchResult r =
        RunBatch(Args({"--ticks", "1500", "--sweep", "AntCount=20:60:40", "--sweep",
                       "TurnPercent=0:20:20", "--seeds", "3", "--summary", file},
                      more));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadFile(file);
}

TEST(BatchSweepTest, SameRowsWhateverTheJobsOrShards) {
    const std::string dir = TempDir();
    const std::string one = SweepSummary(dir + "/one.csv", {"--jobs", "1"});
    const Csv csv = ParseCsv(one);
    ASSERT_EQ(csv.rows.size(), 12u);  // 2 x 2 x 3
    EXPECT_EQ(SweepSummary(dir + "/eight.csv", {"--jobs", "8"}), one);

    // Each shard has the header; the rows of both, in run order, are the whole table.
    const Csv first = ParseCsv(SweepSummary(dir + "/s0.csv", {"--shard", "0/2"}));
    const Csv second = ParseCsv(SweepSummary(dir + "/s1.csv", {"--shard", "1/2", "--jobs", "3"}));
    EXPECT_EQ(first.header, csv.header);
    EXPECT_EQ(second.header, csv.header);
    std::vector<std::vector<std::string>> joined = first.rows;
    joined.insert(joined.end(), second.rows.begin(), second.rows.end());
    std::sort(joined.begin(), joined.end(),
              [](const auto& a, const auto& b) { return std::stoll(a[0]) < std::stoll(b[0]); });
    EXPECT_EQ(joined, csv.rows);

    // The grid in order: the first sweep slowest, then the second, the seed fastest.
    std::set<std::string> hashes;
    for (size_t r = 0; r < csv.rows.size(); ++r) {
        EXPECT_EQ(csv.at(r, "run"), static_cast<long long>(r));
        EXPECT_EQ(csv.at(r, "AntCount"), r < 6 ? 20 : 60);
        EXPECT_EQ(csv.at(r, "TurnPercent"), r / 3 % 2 == 0 ? 0 : 20);
        EXPECT_EQ(csv.at(r, "ticks"), 1500);
        hashes.insert(csv.rows[r][csv.column("raster_hash")]);
    }
    EXPECT_EQ(csv.at(0, "seed"), 0);
    EXPECT_EQ(csv.rows[1][1], csv.rows[4][1]);
    EXPECT_EQ(hashes.size(), 12u) << "every replicate is a run of its own";
}

TEST(BatchSweepTest, EachRowIsTheSingleRunOfItsSettingsAndSeed) {
    const std::string dir = TempDir();
    const Csv sweep = ParseCsv(SweepSummary(dir + "/sweep.csv", {}));
    const size_t row = 10;  // AntCount 60, TurnPercent 20, replicate 1
    const std::string seed = sweep.rows[row][sweep.column("seed")];
    const BatchResult single = RunBatch(
        Args({"--ticks", "1500", "--set", "AntCount=60", "--set", "TurnPercent=20", "--seed", seed,
              "--summary", dir + "/single.csv", "--out", dir + "/out.bmp"}));
    ASSERT_EQ(single.exitCode, 0) << single.err;
    const Csv one = ParseCsv(ReadFile(dir + "/single.csv"));
    ASSERT_EQ(one.rows.size(), 1u);
    std::vector<std::string> expected = sweep.rows[row];
    expected[0] = "0";  // a single run is run 0
    EXPECT_EQ(one.rows[0], expected);

    // Without --summary a sweep writes its table to standard output.
    const BatchResult out = RunBatch(Args({"--ticks", "10", "--seeds", "2"}));
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(ParseCsv(out.out).rows.size(), 2u);
}

}  // namespace
}  // namespace sotrilka::test
