// SPDX-License-Identifier: GPL-3.0-or-later
// Sweeps over a folder of checkpoints (--from DIR/): each checkpoint a world of the grid,
// its runs the single runs that go on from it with the swept values set at its tick; the
// same rows with any --jobs, from shards joined and resumed; what cannot go on is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

std::string World(const std::string& name = "prostredi1.bmp") {
    return std::string(SOTRILKA_ASSETS_DIR) + "/" + name;
}

constexpr const char* SavedAt = "120";

// Four checkpoints in `dir`/saved/: a sweep of 2 ant counts x 2 seeds saved at tick 120.
void SaveFour(const std::string& dir, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--world",   World(),
                                     "--ticks",   SavedAt,
                                     "--sweep",   "AntCount=10,50",
                                     "--seeds",   "2",
                                     "--at",      std::string(SavedAt) + ":save=" + dir + "/saved/",
                                     "--summary", dir + "/saved.csv"};
    args.insert(args.end(), more.begin(), more.end());
    MustRun(args);
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string RunFile(const std::string& dir, size_t k) {
    return dir + "/saved/run_00000" + std::to_string(k) + ".run";
}

struct ContinuedCase {
    const char* name;
    std::vector<std::string> options;  // given to the sweep and to each single run alike
};

// Row 2k + i of `--from DIR/ --sweep TurnPercent=5,30` is checkpoint k gone on with the i-th
// value: the row of `--from DIR/run_00000k.run --set TurnPercent=V` but for its run number,
// and the row of `--at 120:TurnPercent=V` but for the setting's column too, which holds the
// values a run starts with. The rows name the world and seed the checkpoint's run started
// with, and the checkpoint.
TEST(BatchCheckpointSweepTest, EachRowIsItsCheckpointGoneOnAlone) {
    const std::string dir = TempDir();
    SaveFour(dir);
    const Csv saved = ParseCsv(ReadFile(dir + "/saved.csv"));
    const ContinuedCase cases[] = {
        {"the swept values alone", {}},
        {"a --set beside the sweep and a later control",
         {"--set", "GuardCount=20", "--at", "200:AntCount=100"}},
        {"conditions and events",
         {"--until", "food_taken>=4", "--event", "first=food_taken>=1", "--event",
          "never=exploring>300"}},
        {"regions and patches", {"--region", "nest=300,200,60,60", "--patches"}},
    };
    const std::vector<std::string> values = {"5", "30"};
    for (const ContinuedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> sweep =
            With({"--from", dir + "/saved/", "--sweep", "TurnPercent=5,30", "--ticks", "150"},
                 c.options);
        MustRun(With(sweep, {"--jobs", "1", "--summary", dir + "/one.csv"}));
        MustRun(With(sweep, {"--jobs", "8", "--summary", dir + "/eight.csv"}));
        const std::string text = ReadFile(dir + "/one.csv");
        EXPECT_TRUE(text == ReadFile(dir + "/eight.csv"));
        const Csv rows = ParseCsv(text);
        ASSERT_EQ(rows.rows.size(), 8u);
        for (size_t k = 0; k < 4; ++k) {
            for (size_t i = 0; i < values.size(); ++i) {
                const size_t run = 2 * k + i;
                SCOPED_TRACE("run " + std::to_string(run));
                const std::vector<std::string> single =
                    With({"--from", RunFile(dir, k), "--ticks", "150", "--summary", dir + "/s.csv"},
                         c.options);
                MustRun(With(single, {"--set", "TurnPercent=" + values[i]}));
                Csv set = ParseCsv(ReadFile(dir + "/s.csv"));
                MustRun(With(single, {"--at", std::string(SavedAt) + ":TurnPercent=" + values[i]}));
                Csv at = ParseCsv(ReadFile(dir + "/s.csv"));
                ASSERT_EQ(set.header, rows.header);
                ASSERT_EQ(at.header, rows.header);
                std::vector<std::string> expected = set.rows.at(0);
                expected[set.column("run")] = std::to_string(run);
                EXPECT_EQ(rows.rows.at(run), expected);
                expected[at.column("run")] = "0";
                expected[at.column("TurnPercent")] = at.cell(0, "TurnPercent");
                EXPECT_EQ(at.rows.at(0), expected);
                EXPECT_EQ(rows.cell(run, "TurnPercent"), values[i]);
                EXPECT_EQ(rows.cell(run, "world"), saved.cell(k, "world"));
                EXPECT_EQ(rows.cell(run, "seed"), saved.cell(k, "seed"));
                EXPECT_EQ(rows.cell(run, "AntCount"), saved.cell(k, "AntCount"));
                EXPECT_EQ(rows.cell(run, "from"), RunFile(dir, k));
                EXPECT_EQ(rows.cell(run, "from_tick"), SavedAt);
                EXPECT_EQ(rows.cell(run, "ticks"), "270");
            }
        }
    }
    // A value set at the checkpoint's tick that its run already had changes nothing: the
    // run without the change.
    MustRun({"--from", RunFile(dir, 0), "--ticks", "150", "--summary", dir + "/plain.csv"});
    MustRun({"--from", RunFile(dir, 0), "--ticks", "150", "--set", "TurnPercent=10", "--summary",
             dir + "/same.csv"});
    EXPECT_EQ(ReadFile(dir + "/plain.csv"), ReadFile(dir + "/same.csv"));
    // A plain run's summary has no columns of a checkpoint.
    EXPECT_EQ(ReadFile(dir + "/saved.csv").find(",from"), std::string::npos);
}

// Shards joined, a summary cut short and resumed, the per-run statistics and the series:
// the bytes of the whole sweep, and sidecars that name each checkpoint's run.
TEST(BatchCheckpointSweepTest, ShardsJoinedAndResumedAreTheWholeSweep) {
    const std::string dir = TempDir();
    SaveFour(dir);
    const std::vector<std::string> sweep = {"--from",         dir + "/saved", "--sweep",
                                            "AntCount=10,40", "--ticks",      "80"};
    MustRun(With(sweep,
                 {"--summary", dir + "/whole.csv", "--series", dir + "/series.csv", "--stats-dir",
                  dir + "/runs", "--stats-every", "20", "--aggregate", dir + "/whole-mean.csv"}));
    const std::string whole = ReadFile(dir + "/whole.csv");
    std::vector<std::string> parts;
    for (const char* shard : {"0/3", "1/3", "2/3"}) {
        parts.push_back(dir + "/part-" + std::string(1, shard[0]) + ".csv");
        MustRun(With(sweep, {"--shard", shard, "--summary", parts.back()}));
    }
    const BatchResult joined = Join(parts, dir + "/joined.csv");
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(ReadFile(dir + "/joined.csv"), whole);
    // The join's aggregate is the sweep's: the swept AntCount takes the place of the
    // checkpoints' own, so that its 2 values are 2 combinations of the 4 checkpoints.
    std::vector<std::string> averaged = {"--join"};
    averaged.insert(averaged.end(), parts.begin(), parts.end());
    averaged.insert(averaged.end(),
                    {"--summary", dir + "/averaged.csv", "--aggregate", dir + "/mean.csv"});
    MustRun(averaged);
    const std::string mean = ReadFile(dir + "/whole-mean.csv");
    EXPECT_EQ(ReadFile(dir + "/mean.csv"), mean);
    const Csv combinations = ParseCsv(mean);
    ASSERT_EQ(combinations.rows.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(combinations.cell(c, "AntCount"), c == 0 ? "10" : "40");
        EXPECT_EQ(combinations.cell(c, "seeds"), "4");
    }

    const std::vector<std::string> lines = Lines(whole);
    std::string cut;
    for (size_t i = 0; i < 4; ++i)
        cut += lines[i] + "\n";
    WriteFile(dir + "/resumed.csv", cut + lines[4].substr(0, 20));
    std::filesystem::copy_file(dir + "/whole.csv.json", dir + "/resumed.csv.json");
    MustRun(With(sweep, {"--resume", "--summary", dir + "/resumed.csv"}));
    EXPECT_EQ(ReadFile(dir + "/resumed.csv"), whole);

    const std::string sidecar = ReadFile(dir + "/whole.csv.json");
    EXPECT_NE(sidecar.find("\"checkpoints\""), std::string::npos) << sidecar;
    EXPECT_NE(sidecar.find("\"name\": \"" + RunFile(dir, 3) + "\""), std::string::npos) << sidecar;
    const Csv series = ParseCsv(ReadFile(dir + "/series.csv"));
    EXPECT_EQ(series.cell(0, "tick"), "140");  // numbered on from the checkpoint's tick
    EXPECT_EQ(ReadFile(dir + "/runs/run_000007.csv"), [&] {
        MustRun({"--from", RunFile(dir, 3), "--set", "AntCount=40", "--ticks", "80", "--stats",
                 dir + "/one.csv", "--stats-every", "20"});
        return ReadFile(dir + "/one.csv");
    }());
    const std::string runSidecar = ReadFile(dir + "/runs/run_000007.csv.json");
    EXPECT_NE(runSidecar.find("\"world\": \"" + World() + "\""), std::string::npos) << runSidecar;

    // An experiment file names the folder relative to itself, in the rows too, wherever it
    // is run from.
    std::filesystem::create_directories(dir + "/exp");
    WriteFile(dir + "/exp/e.txt", "--from ../saved\n--sweep AntCount=10,40\n--ticks 80\n");
    MustRun({"--experiment", dir + "/exp/e.txt", "--summary", dir + "/e.csv"});
    const Csv fromFile = ParseCsv(ReadFile(dir + "/e.csv"));
    const Csv fromHere = ParseCsv(whole);
    for (size_t run = 0; run < 8; ++run) {
        EXPECT_EQ(fromFile.cell(run, "from"),
                  "../saved/run_00000" + std::to_string(run / 2) + ".run");
        std::vector<std::string> row = fromFile.rows.at(run);
        row[fromFile.column("from")] = fromHere.cell(run, "from");
        EXPECT_EQ(row, fromHere.rows.at(run));
    }

    // Parts of a sweep over other checkpoints are not joined with these.
    const std::string other = dir + "/other";
    std::filesystem::create_directories(other);
    SaveFour(other, {"--set", "TurnPercent=20"});
    MustRun({"--from", other + "/saved/", "--sweep", "AntCount=10,40", "--ticks", "80", "--shard",
             "0/3", "--summary", parts[0]});
    const BatchResult mixed = Join(parts, dir + "/mixed.csv");
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_NE(mixed.err.find("different world"), std::string::npos) << mixed.err;
}

struct Refusal {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // the whole of stderr; @ stands for the test's folder
};

TEST(BatchCheckpointSweepTest, WhatCannotGoOnIsRefusedInOneLine) {
    const std::string dir = TempDir();
    SaveFour(dir);
    std::filesystem::create_directories(dir + "/empty");
    std::filesystem::create_directories(dir + "/notes");
    std::filesystem::copy_file(RunFile(dir, 0), dir + "/notes/run_000000.run");
    WriteFile(dir + "/notes/notes.txt", "what the runs were\n");
    std::filesystem::create_directories(dir + "/both");
    std::filesystem::copy_file(RunFile(dir, 0), dir + "/both/a.run");
    MustRun(
        {"--world", World(), "--lite", "--ticks", "10", "--at", "10:save=" + dir + "/both/b.run"});
    // A program's temporary file is left out.
    WriteFile(dir + "/saved/.run_000009.run.host.1.0.0.tmp", "half written");
    const std::string from = dir + "/saved/";
    const Refusal cases[] = {
        {"an empty folder",
         {"--from", dir + "/empty/"},
         1,
         "The folder @/empty/ holds no checkpoints to go on from (a sweep's --at T:save=DIR/ "
         "writes them).\n"},
        {"a file that is no checkpoint",
         {"--from", dir + "/notes"},
         1,
         "Cannot go on from @/notes/notes.txt: not a checkpoint of a run (it does not begin "
         "as one).\n"},
        {"checkpoints of both programs",
         {"--from", dir + "/both/"},
         1,
         "Cannot go on from @/both/b.run: a checkpoint of the ants-only program, where "
         "@/both/a.run is of the full program; a sweep goes on with one program.\n"},
        {"replicates",
         {"--from", from, "--seeds", "2"},
         2,
         "sotrilka_batch: --seeds with --from DIR/: the checkpoints are the replicates, each "
         "going on with its own random state (save a sweep with --seeds, then go on from its "
         "folder) (see --help)\n"},
        {"the ants-only program",
         {"--from", from, "--lite"},
         2,
         "sotrilka_batch: --from goes on with the checkpoint's own program and random state: "
         "--lite cannot change them (the program cannot change after the start) (see --help)\n"},
        {"a seed",
         {"--from", from, "--seed", "7"},
         2,
         "sotrilka_batch: --from goes on with the checkpoint's own program and random state: "
         "--seed cannot change them (a seed is the random state at the start; the checkpoint "
         "holds the state it goes on with) (see --help)\n"},
        {"a control before the checkpoints' tick",
         {"--from", from, "--sweep", "AntCount=10,40", "--ticks", "50", "--at", "100:reset"},
         2,
         "sotrilka_batch: --at 100:reset is not within the ticks after the checkpoint "
         "@/saved/run_000000.run (120 to 170) (see --help)\n"},
        {"a save into the folder gone on from",
         {"--from", from, "--ticks", "5", "--at", "125:save=" + from},
         2,
         "sotrilka_batch: --at 125:save=@/saved/ @/saved/ would overwrite the folder of the "
         "checkpoints to go on from (see --help)\n"},
        {"a summary into the folder gone on from",
         {"--from", from, "--ticks", "5", "--series", from + "series.csv"},
         2,
         "sotrilka_batch: --series @/saved/series.csv would write into the folder of the "
         "checkpoints to go on from, which holds only checkpoints (see --help)\n"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchResult r = RunBatch(With(c.args, {"--summary", dir + "/s.csv"}));
        EXPECT_EQ(r.exitCode, c.exitCode);
        std::string message = c.message;
        for (size_t at; (at = message.find('@')) != std::string::npos;)
            message.replace(at, 1, dir);
        EXPECT_EQ(r.err, message);
        EXPECT_FALSE(std::filesystem::exists(dir + "/s.csv"));
        // --check reads the folder as the run would.
        const BatchResult check = RunBatch(With(c.args, {"--check"}));
        EXPECT_EQ(check.exitCode, c.exitCode);
    }
    // The folder of the refusal above still goes on without its temporary file.
    MustRun({"--from", from, "--ticks", "5", "--summary", dir + "/s.csv"});
    EXPECT_EQ(Lines(ReadFile(dir + "/s.csv")).size(), 5u);
}

}  // namespace
}  // namespace sotrilka::test
