// SPDX-License-Identifier: GPL-3.0-or-later
// A world whose name needs quotes in the summary: its rows join and resume to the whole
// sweep.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

// The world column quotes a name that holds a comma, quotes or a line end: such a row is
// read back whole, by a join and by a resumed sweep.
TEST(QuotedWorldTest, RowsOfAQuotedWorldJoinAndResumeToTheWholeSweep) {
    const std::string dir = TempDir();
    const std::string world = dir + "/a,b \"c\"\nd.bmp";
    fs::copy_file(DefaultWorld(), world);
    const std::vector<std::string> worlds = {"--world", world};
    auto sweep = [&](const std::string& summary, std::vector<std::string> more = {}) {
        more.insert(more.begin(), worlds.begin(), worlds.end());
        return Sweep(summary, more);
    };
    MustRun(sweep(dir + "/whole.csv"));
    const std::string whole = ReadFile(dir + "/whole.csv");
    ASSERT_NE(whole.find(",\"" + dir + "/a,b \"\"c\"\"\nd.bmp\","), std::string::npos) << whole;

    for (const char* k : {"0", "1"})
        MustRun(sweep(dir + "/part-" + k + ".csv", {"--shard", std::string(k) + "/2"}));
    const BatchResult r = Join({dir + "/part-1.csv", dir + "/part-0.csv"}, dir + "/joined.csv");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(dir + "/joined.csv"), whole);

    // Cut after the header and 15 rows, the last three of the quoted world.
    size_t end = 0;
    for (int line = 0; line < 1 + 12 + 3 * 2; ++line)
        end = whole.find('\n', end) + 1;
    WriteFile(dir + "/whole.csv", whole.substr(0, end));
    MustRun(sweep(dir + "/whole.csv", {"--resume"}));
    EXPECT_EQ(ReadFile(dir + "/whole.csv"), whole);
}

}  // namespace
}  // namespace sotrilka::test
