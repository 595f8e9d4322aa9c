// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what is refused as bad usage and what is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"
#include "tests/batch/batch_process.h"

namespace sotrilka::batch {
namespace {

ParseResult Parse(std::vector<std::string_view> args) {
    return parseOptions(args);
}

TEST(BatchOptionsTest, RefusesBadUsage) {
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"--lite"},  // no world
        {"--world"},
        {"--world", "w.bmp", "--bogus"},
        {"--world", "w.bmp", "extra"},
        {"--world", "w.bmp", "--world", "./w.bmp"},  // one world twice
        {"--world", "w.bmp", "--world", "v.bmp", "--stats", "s.csv"},
        {"--world", "w.bmp", "--sweep", "AntCount=10,10"},
        {"--world", "w.bmp", "--sweep", "AntCount=10,"},
        {"--world", "w.bmp", "--sweep", "AntCount=10,256"},
        {"--world", "w.bmp", "--stats-every", "5"},
        {"--world", "w.bmp", "--stats", "s.csv", "--stats-every", "0"},
        {"--world", "w.bmp", "--stats-dir", "d"},
        {"--world", "w.bmp", "--aggregate", "a.csv"},
        {"--world", "w.bmp", "--seeds", "2", "--sweep-plot", "p.png"},
        {"--world", "w.bmp", "--sweep", "AntCount=1,2", "--shard", "0/2", "--aggregate", "a"},
        {"--world", "w.bmp", "--sweep", "AntCount=1,2", "--sweep-plot", "p.png", "--y", "bogus"},
        {"--world", "w.bmp", "--sweep", "AntCount=1,2", "--y", "food"},
        {"--world", "w.bmp", "--sweep", "AntCount=1,2", "--summary", "a", "--aggregate", "a"},
        {"--world", "w.bmp", "--experiment", "/no/such/experiment"},
        {"--world", "w.bmp", "--set"},
        {"--world", "w.bmp", "--set", "AntCount"},
        {"--world", "w.bmp", "--set", "antcount=5"},
        {"--world", "w.bmp", "--set", "Nonsense=5"},
        {"--world", "w.bmp", "--set", "=5"},
        {"--world", "w.bmp", "--set", "AntCount=0"},
        {"--world", "w.bmp", "--set", "AntCount=256"},
        {"--world", "w.bmp", "--set", "ActionRadius=49"},
        {"--world", "w.bmp", "--set", "TurnPercent=101"},
        {"--world", "w.bmp", "--set", "TimerInterval=0"},
        {"--world", "w.bmp", "--set", "TimerInterval=2001"},
        {"--world", "w.bmp", "--set", "GuardCount=1"},
        {"--world", "w.bmp", "--set", "GuardCount=101"},
        {"--world", "w.bmp", "--set", "PredatorCount=0"},
        {"--world", "w.bmp", "--set", "FightLength=501"},
        {"--world", "w.bmp", "--set", "NestRadius=9"},
        {"--world", "w.bmp", "--set", "NestRedrawPeriod=1001"},
        {"--world", "w.bmp", "--set", "WorldResetPeriod=499"},
        {"--world", "w.bmp", "--set", "AntCount="},
        {"--world", "w.bmp", "--set", "AntCount=-5"},
        {"--world", "w.bmp", "--set", "AntCount=+5"},
        {"--world", "w.bmp", "--set", "AntCount= 5"},
        {"--world", "w.bmp", "--set", "AntCount=5x"},
        {"--world", "w.bmp", "--set", "AntCount=4294967301"},  // wraps to 5 in 32 bits
        {"--world", "w.bmp", "--ticks"},
        {"--world", "w.bmp", "--ticks", ""},
        {"--world", "w.bmp", "--ticks", "-1"},
        {"--world", "w.bmp", "--ticks", "1e3"},
        {"--world", "w.bmp", "--ticks", "ten"},
        {"--world", "w.bmp", "--ticks", "99999999999999999999999"},
        // Experiments and sweeps.
        {"--world", "w.bmp", "--seed", "-1"},
        {"--world", "w.bmp", "--seed", "4294967296"},
        {"--world", "w.bmp", "--every", "10"},  // without --frames
        {"--world", "w.bmp", "--frames", "f", "--every", "0"},
        {"--world", "w.bmp", "--progress", "--quiet"},
        {"--world", "w.bmp", "--stats"},
        {"--world", "w.bmp", "--sweep", "AntCount"},
        {"--world", "w.bmp", "--sweep", "AntCount=1:5"},
        {"--world", "w.bmp", "--sweep", "AntCount=1:5:0"},
        {"--world", "w.bmp", "--sweep", "AntCount=5:1:1"},
        {"--world", "w.bmp", "--sweep", "AntCount=0:5:1"},
        {"--world", "w.bmp", "--sweep", "AntCount=1:256:1"},
        {"--world", "w.bmp", "--sweep", "Bogus=1:5:1"},
        {"--world", "w.bmp", "--sweep", "AntCount=1:5:1", "--sweep", "AntCount=1:5:1"},
        {"--world", "w.bmp", "--sweep", "AntCount=1:5:1", "--set", "AntCount=3"},
        {"--world", "w.bmp", "--seeds", "0"},
        {"--world", "w.bmp", "--jobs", "0"},
        {"--world", "w.bmp", "--shard", "2/2"},
        {"--world", "w.bmp", "--shard", "1"},
        {"--world", "w.bmp", "--shard", "0/0"},
        {"--world", "w.bmp", "--seeds", "2", "--trace", "t"},
        {"--world", "w.bmp", "--seeds", "2", "--state", "t"},
        {"--world", "w.bmp", "--seeds", "2", "--out", "t.png"},
        {"--world", "w.bmp", "--sweep", "AntCount=1:5:1", "--stats", "s.csv"},
        {"--world", "w.bmp", "--shard", "0/2", "--plot", "p.png"},
        {"--world", "w.bmp", "--seeds", "2", "--frames", "f"},
        // Given twice: every option that takes one value, and the flags.
        {"--world", "w.bmp", "--ticks", "5", "--ticks", "7"},
        {"--world", "w.bmp", "--seed", "1", "--seed", "1"},
        {"--world", "w.bmp", "--frames", "f", "--every", "2", "--every", "3"},
        {"--world", "w.bmp", "--seeds", "2", "--seeds", "3"},
        {"--world", "w.bmp", "--seeds", "2", "--jobs", "1", "--jobs", "2"},
        {"--world", "w.bmp", "--shard", "0/2", "--shard", "1/2"},
        {"--world", "w.bmp", "--state", "a", "--state", "b"},
        {"--world", "w.bmp", "--frames", "f", "--frames", "g"},
        {"--world", "w.bmp", "--lite", "--lite"},
        {"--world", "w.bmp", "--quiet", "--quiet"},
        {"--world", "w.bmp", "--every", "1"},  // the default, still without --frames
        // Outputs that would overwrite each other or the world.
        {"--world", "w.bmp", "--state", "a", "--trace", "a"},
        {"--world", "w.bmp", "--state", "a", "--trace", "./a"},
        {"--world", "w.bmp", "--stats", "d/../a", "--plot", "a"},
        {"--world", "w.bmp", "--out", "a.png", "--frames", "a.png"},
        {"--world", "w.bmp", "--stats", "w.bmp"},
        {"--world", "w.bmp", "--out", "./w.bmp"},
        {"--world", "w.bmp", "--seeds", "2", "--summary", "w.bmp"},
        // Sidecars (FILE.json) and the files of --stats-dir are outputs as well.
        {"--world", "w.bmp", "--seeds", "2", "--summary", "x.csv", "--aggregate", "x.csv.json"},
        {"--world", "w.bmp", "--seeds", "2", "--aggregate", "x.csv", "--sweep-plot", "x.csv.json"},
        {"--world", "w.bmp", "--stats", "x.csv", "--state", "x.csv.json"},
        {"--world", "w.bmp", "--seeds", "2", "--summary", "sd/run_000000.csv", "--stats-dir", "sd"},
        {"--world", "w.bmp", "--seeds", "2", "--aggregate", "./sd/run_000001.csv.json",
         "--stats-dir", "sd/"},
        {"--world", "w.bmp", "--seeds", "2", "--summary", "run_000000.csv", "--stats-dir", "."},
        {"--world", "w.json", "--world", "v.bmp", "--summary", "w"},
        {"--world", "sd/run_000003.csv", "--seeds", "4", "--stats-dir", "sd"},
        // Joining and resuming write a summary; a join runs nothing.
        {"--world", "w.bmp", "--seeds", "2", "--resume"},
        {"--world", "w.bmp", "--ticks", "10", "--resume", "--summary", "r.csv"},  // not a sweep
        {"--join", "a.csv"},
        {"--join", "--summary", "s.csv"},
        {"--join", "a.csv", "b.csv", "--summary", "s.csv", "--world", "w.bmp"},
        {"--join", "a.csv", "--summary", "s.csv", "--ticks", "5"},
        {"--join", "a.csv", "b.csv", "--summary", "./b.csv"},
        {"--join", "part-0.csv", "part-1.csv", "--summary", "part-0.csv.json"},
        {"--join", "p.csv.json", "--summary", "p.csv"},
        // --out writes a bitmap or a PNG, and says which by its name.
        {"--world", "w.bmp", "--out", "x.jpg"},
        {"--world", "w.bmp", "--out", "x"},
        {"--world", "w.bmp", "--out", "x.png.txt"},
        // --at: a tick of the run and an action the window has.
        {"--world", "w.bmp", "--at", "reset"},
        {"--world", "w.bmp", "--at", "x:reset"},
        {"--world", "w.bmp", "--at", "-1:reset"},
        {"--world", "w.bmp", "--ticks", "10", "--at", "11:reset"},
        {"--world", "w.bmp", "--at", "5:bogus"},
        {"--world", "w.bmp", "--at", "5:Bogus=1"},
        {"--world", "w.bmp", "--at", "5:AntCount=256"},
        {"--world", "w.bmp", "--at", "5:load="},
        {"--world", "w.bmp", "--at", "5:load=a.bmp", "--out", "a.bmp"},
        // Seeds count in the limit of 10^8 runs.
        {"--world", "w.bmp", "--seeds", "4294967295"},
        {"--world", "w.bmp", "--seeds", "100000001"},
        {"--world", "w.bmp", "--seeds", "5", "--sweep", "AntCount=1:255:1", "--sweep",
         "ActionRadius=50:1000:1", "--sweep", "TurnPercent=0:100:1"},
        // 246 x 951 x 101 x 100 runs
        {"--world", "w.bmp", "--sweep", "AntCount=10:255:1", "--sweep", "ActionRadius=50:1000:1",
         "--sweep", "TurnPercent=0:100:1", "--seeds", "100"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (auto a : args)
            line += std::string(a) + " ";
        const ParseResult r = Parse(args);
        ASSERT_TRUE(r.error.has_value()) << line;
        EXPECT_EQ(r.error->find('\n'), std::string::npos) << line;
    }
}

TEST(BatchOptionsTest, TakesEveryOptionAndTheRangeEnds) {
    const ParseResult r = Parse({"--world", "w.bmp",           "--lite",  "--ticks",
                                 "0",       "--stopped",       "--set",   "TurnPercent=0",
                                 "--set",   "GuardCount=100",  "--set",   "TimerInterval=2000",
                                 "--set",   "TurnPercent=100", "--state", "s.txt",
                                 "--trace", "t.txt",           "--out",   "o.png"});
    ASSERT_FALSE(r.error) << *r.error;
    const BatchOptions& o = r.options;
    EXPECT_EQ(o.world, "w.bmp");
    EXPECT_TRUE(o.lite);
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.ticks, 0u);
    EXPECT_EQ(o.state, "s.txt");
    EXPECT_EQ(o.trace, "t.txt");
    EXPECT_EQ(o.out, "o.png");
    // Kept in the order given, repeats included: later ones win when applied.
    ASSERT_EQ(o.settings.size(), 4u);
    EXPECT_EQ(o.settings[0].setting->Name, "TurnPercent");
    EXPECT_EQ(o.settings[0].value, 0);
    EXPECT_EQ(o.settings[1].setting->Id, TSettingId::GuardCount);
    EXPECT_EQ(o.settings[1].value, 100);
    EXPECT_EQ(o.settings[2].setting->Id, TSettingId::TimerInterval);
    EXPECT_EQ(o.settings[3].value, 100);

    const ParseResult defaults = Parse({"--world", "w.bmp"});
    ASSERT_FALSE(defaults.error);
    EXPECT_EQ(defaults.options.ticks, 1000u);
    EXPECT_FALSE(defaults.options.lite || defaults.options.stopped);
    EXPECT_TRUE(defaults.options.settings.empty());
}

TEST(BatchOptionsTest, TakesWhatOverwritesNothing) {
    for (const std::vector<std::string_view>& args : std::vector<std::vector<std::string_view>>{
             {"--world", "w.bmp", "--seeds", "100000000"},
             {"--world", "w.bmp", "--out", "W.BMP"},
             {"--world", "w.bmp", "--out", "d/w.bmp"},
             {"--world", "w.bmp", "--out", "x.Png", "--state", "x.png.txt"},
             {"--world", "w.bmp", "--frames", "f", "--every", "1"},
             {"--world", "w.bmp", "--seeds", "2", "--stats-dir", "sd", "--summary",
              "sd/run_all.csv", "--aggregate", "sd2/run_000000.csv"},
             {"--join", "p.csv", "--summary", "p"},
             // A device takes any number of outputs, and needs no picture extension.
             {"--world", "w.bmp", "--out", "/dev/null", "--state", "/dev/null", "--trace",
              "/dev/null"},
         }) {
        const ParseResult r = Parse(args);
        EXPECT_FALSE(r.error) << *r.error;
    }
}

TEST(BatchOptionsTest, ExecutableExitsTwoWithOneLineAndHelpListsEverySetting) {
    const std::string dir = test::TempDir();
    // The world is a copy: a runner that wrote --out anyway would spoil only that.
    std::filesystem::copy_file(test::DefaultWorld(), dir + "/w.bmp");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--world", test::DefaultWorld(), "--set", "Speed=3"},
             {"--world", test::DefaultWorld(), "--set", "GuardCount=101"},
             {"--world", test::DefaultWorld(), "--ticks", "x"},
             {"--world", "/no/such/world.bmp", "--bogus"},  // usage is checked before loading
             // Nothing is written: the first output is not even begun.
             {"--world", test::DefaultWorld(), "--state", dir + "/a", "--trace", dir + "/a"},
             {"--world", dir + "/w.bmp", "--state", dir + "/b", "--out", dir + "/w.bmp"},
         }) {
        const test::BatchResult r = test::RunBatch(args);
        EXPECT_EQ(r.exitCode, 2) << args[2] << " " << args[3];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(test::ReadFile(dir + "/w.bmp"), test::ReadFile(test::DefaultWorld()));

    const test::BatchResult help = test::RunBatch({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.empty());
    for (const TSetting& s : Settings) {
        EXPECT_NE(help.out.find(std::string(s.Name)), std::string::npos) << s.Name;
    }
    for (const char* option :
         {"--world", "--lite",  "--ticks", "--set",  "--stopped", "--state",   "--trace",
          "--out",   "--seed",  "--stats", "--plot", "--frames",  "--every",   "--progress",
          "--quiet", "--sweep", "--seeds", "--jobs", "--shard",   "--summary", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }

    const test::BatchResult version = test::RunBatch({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("sotrilka_batch ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

}  // namespace
}  // namespace sotrilka::batch
