// SPDX-License-Identifier: GPL-3.0-or-later
// Faults the fuzz targets found in the readers, each as the smallest case that shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch/join.h"
#include "batch/options.h"

namespace sotrilka::batch {
namespace {

namespace fs = std::filesystem;

class ReaderFaultTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = (fs::temp_directory_path() / ("sotrilka-faults-" + std::to_string(::getpid())))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string dir;
};

// A sidecar of one world and `sweeps`, `runs` runs in all: `seeds` seeds of each value.
std::string SidecarWith(const std::string& sweeps, const std::string& world = "w.bmp",
                        const std::string& seeds = "3", const std::string& runs = "12",
                        const std::string& shard = R"({"count": 1, "index": 0})") {
    return R"({"actions": [], "command_line": [], "date": "", "program": "full", "runs": )" + runs +
           R"(, "seed": 0, "seeds": )" + seeds + R"(, "settings": [], "shard": )" + shard +
           R"(, "stopped": false, "sweeps": [)" + sweeps +
           R"(], "ticks": 20, "version": "0.1", "worlds": [{"name": ")" + world +
           R"(", "sha256": "00", "size": 54}]})";
}

// What a part's files hold can reach a message only as one line: a line end in a sidecar's
// sweep, or in a quoted cell of a row, is shown as an escape.
TEST_F(ReaderFaultTest, MessagesOfASummaryPartStayOneLine) {
    const struct {
        std::string sidecar;
        std::string summary;
        std::string message;  // after "Summary PATH" or "Sidecar PATH.json"
    } cases[] = {
        {SidecarWith(R"("Ant\nCount=1,2,3,4")"), "run\n",
         ".json names no sweep: unknown setting 'Ant\\x0aCount'"},
        {SidecarWith(R"("AntCount=1,2,3,4")"), "run,world\n0,\"w\r\n.bmp\"\n",
         ": run 0 has world w\\r\\n.bmp where the sweep has w.bmp"},
        {SidecarWith(R"("AntCount=1,2,3,4")", "w\\u0001.bmp"), "run,world\n0,w.bmp\n",
         ": run 0 has world w.bmp where the sweep has w\\x01.bmp"},
    };
    for (const auto& c : cases) {
        Write("part.csv.json", c.sidecar);
        Write("part.csv", c.summary);
        SummaryPart part;
        const auto error = readSummaryPart(dir + "/part.csv", part);
        ASSERT_TRUE(error.has_value()) << c.message;
        EXPECT_EQ(error->substr(error->find(dir + "/part.csv") + dir.size() + 9), c.message);
        EXPECT_EQ(error->find('\n'), std::string::npos) << *error;
    }
}

// A sidecar may state a sweep of a hundred million runs in as many shards: a join of a
// part of one row names the first shards that miss runs and counts the others, rather
// than gathering every shard (once gigabytes, and minutes).
TEST_F(ReaderFaultTest, AJoinOfAHugeSweepNamesAFewShards) {
    Write("part.csv.json", SidecarWith("", "w.bmp", "100000000", "100000000",
                                       R"({"count": 100000000, "index": 0})"));
    Write("part.csv", "run\n0\n");
    BatchOptions options;
    options.join = {dir + "/part.csv"};
    options.summary = dir + "/joined.csv";
    std::ostringstream err;
    EXPECT_NE(joinSummaries(options, err), 0);
    std::string shards;
    for (int k = 1; k <= 4; ++k)
        shards += " --shard " + std::to_string(k) + "/100000000";
    EXPECT_EQ(err.str(), "Cannot join into " + options.summary +
                             ": runs 1-99999999 of 100000000 are missing (run again with" + shards +
                             " and 99999995 more shards, the first 1000000 listed in " +
                             options.summary + ".missing, one a line).\n");
    EXPECT_FALSE(fs::exists(options.summary));
    // The list holds a million shards, and no more.
    std::ifstream in(options.summary + ".missing");
    const std::string list{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1000000);
}

// On the command line as in an experiment file, an option's value is taken as it is, even
// one that reads --experiment: it names a world or a file, and reads no experiment.
TEST(OptionValueFaultTest, AValueReadingExperimentIsAValue) {
    const struct {
        std::vector<std::string_view> args;
        std::string world;
        std::optional<std::string> error;
    } cases[] = {
        {{"--world", "--experiment", "--ticks", "5"}, "--experiment", std::nullopt},
        {{"--world", "w.bmp", "--out", "--experiment"},
         "w.bmp",
         "--out writes a .bmp or a .png file, got '--experiment'"},
    };
    for (const auto& c : cases) {
        const ParseResult parsed = parseOptions(c.args);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.options.world, c.world);
        EXPECT_TRUE(parsed.options.experiment.empty());
    }
}

// A join line whose part has blanks in it and a name too long for the system is refused
// with a message, not ended by the file system's exception.
TEST(OptionValueFaultTest, AJoinPartNamedTooLongIsRefused) {
    std::string dir = (fs::temp_directory_path() / "sotrilka-long-join-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/long-join.txt";
    std::ofstream(file) << "--join a " << std::string(5000, 'x') << ".csv\n";
    const std::vector<std::string_view> args{"--experiment", file};
    const batch::ParseResult parsed = batch::parseOptions(args);
    fs::remove_all(dir);
    ASSERT_TRUE(parsed.error);
    EXPECT_NE(parsed.error->find("--join takes one part a line"), std::string::npos)
        << *parsed.error;
}

}  // namespace
}  // namespace sotrilka::batch
