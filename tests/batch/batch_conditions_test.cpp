// SPDX-License-Identifier: GPL-3.0-or-later
// Runs that stop when something happens and say when it happened: --until, --event, their
// aggregates and joins, and the long --series file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/aggregate.h"
#include "batch/plot.h"
#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

// Runs the batch program through RunBatch on files in a fresh TempDir folder, then checks its exit
// code, its error text and the files it wrote. Much of the checking compares bytes: a stopped run
// with a plain run of the same length, one job with several, joined shards with the whole sweep.
// Split and Table turn a written CSV back into cells, and some tests feed a cell of one run (its
// ticks, its seed) into the arguments of the next. So the order of runs within a test matters, as
// later ones read or reuse what earlier ones left. The median of events is also tested directly,
// without a process.
std::string World() {
    return std::string(SOTRILKA_ASSETS_DIR) + "/prostredi1.bmp";
}

// Cuts at each separator and keeps empty cells, so n separators give n + 1 cells: "a,,b" gives
// "a", "" and "b", and an empty text gives one empty cell. Table relies on this, because an event
// that was not reached is an empty cell and must not shift the columns after it.
std::vector<std::string> Split(const std::string& line, char by = ',') {
    std::vector<std::string> cells;
    size_t start = 0;
    // The search runs in the loop's condition and `start` moves only after the body, so the body
    // still cuts from the old start up to the separator just found.
    for (size_t at; (at = line.find(by, start)) != std::string::npos; start = at + 1)
        cells.push_back(line.substr(start, at - start));
    cells.push_back(line.substr(start));
    return cells;
}

// The cells of a CSV text's rows by column name (no quoted commas in these tests).
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    // Takes the first line as the header and the rest as rows. An empty text leaves no lines, so
    // at(0) throws and the test fails there instead of going on with an empty table.
    explicit Table(const std::string& text) {
        std::vector<std::string> lines = Split(text, '\n');
        // A text that ends in a newline gives one empty piece after it; left in, it would count as
        // a row and break the checks on the number of rows.
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        header = Split(lines.at(0));
        for (size_t i = 1; i < lines.size(); ++i)
            rows.push_back(Split(lines[i]));
    }
    // A column that is not in the header records a failure and gives "", which tells it apart from
    // a cell that is truly empty. A row out of range, or one shorter than the header, throws from
    // at().
    std::string cell(size_t row, const std::string& column) const {
        const auto at = std::find(header.begin(), header.end(), column);
        EXPECT_NE(at, header.end()) << column;
        return at == header.end() ? "" : rows.at(row).at(static_cast<size_t>(at - header.begin()));
    }
};

// A run stopped by a condition is the run of that many ticks: same trace, state and
// picture; the summary says how long it ran and why.
TEST(BatchConditionsTest, AStoppedRunIsTheRunOfThatManyTicks) {
    const std::string dir = TempDir();
    // Two --until conditions are given and the first to hold ends the run, so the bound on ticks
    // must not be the one named in stopped_by. The event `never` checks that an event not reached
    // leaves its cell empty.
    const BatchResult stopped = RunBatch(
        {"--world", World(), "--ticks", "5000", "--until", "food_taken>=3", "--until", "tick>=4000",
         "--event", "first=food_taken>=1", "--event", "never=exploring>300", "--summary",
         dir + "/s.csv", "--trace", dir + "/a.txt", "--state", dir + "/a-state.txt"});
    ASSERT_EQ(stopped.exitCode, 0) << stopped.err;
    const Table summary(ReadFile(dir + "/s.csv"));
    EXPECT_EQ(summary.cell(0, "stopped_by"), "food_taken>=3");
    // `ticks` is what was asked for, `ticks_run` what was run; the second run below needs the
    // latter.
    EXPECT_EQ(summary.cell(0, "ticks"), "5000");
    EXPECT_EQ(summary.cell(0, "food_taken"), "3");
    EXPECT_EQ(summary.cell(0, "never"), "");
    const std::string ticks = summary.cell(0, "ticks_run");
    // One food is taken before three are, so the event's tick must lie before the stop.
    // std::stoull throws on an empty cell, so an event that was missed also fails here.
    EXPECT_LT(std::stoull(summary.cell(0, "first")), std::stoull(ticks));
    // The same world for exactly the ticks the stopped run reported, with no conditions: if
    // testing conditions changed the run or stopped it a tick off, the trace or the state would
    // differ.
    ASSERT_EQ(RunBatch({"--world", World(), "--ticks", ticks, "--trace", dir + "/b.txt", "--state",
                        dir + "/b-state.txt"})
                  .exitCode,
              0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole traces.
    EXPECT_TRUE(ReadFile(dir + "/a.txt") == ReadFile(dir + "/b.txt"));
    EXPECT_EQ(ReadFile(dir + "/a-state.txt"), ReadFile(dir + "/b-state.txt"));

    // Percentages of the start, exact: 3431 food pixels at the start of the default world.
    const BatchResult half = RunBatch({"--world", World(), "--ticks", "3", "--until",
                                       "food<=100%food_start", "--summary", dir + "/h.csv"});
    ASSERT_EQ(half.exitCode, 0) << half.err;
    // Zero ticks show that a condition is tested before the first tick too.
    EXPECT_EQ(Table(ReadFile(dir + "/h.csv")).cell(0, "ticks_run"), "0");  // holds at the start
    EXPECT_EQ(Table(ReadFile(dir + "/h.csv")).cell(0, "stopped_by"), "food<=100%food_start");
    // 99.99% of 3431 is 3430.66, so the loss of a single pixel would stop this run. It goes its
    // full three ticks, which needs the food to be still 3431 and the share not to be rounded up
    // past it.
    ASSERT_EQ(RunBatch({"--world", World(), "--ticks", "3", "--until", "food<99.99%food_start",
                        "--summary", dir + "/h.csv"})
                  .exitCode,
              0);
    EXPECT_EQ(Table(ReadFile(dir + "/h.csv")).cell(0, "stopped_by"), "ticks");
}

// Comparisons joined by "and" and "or": a run stops at the first tick at which the whole
// condition holds, and the summary names the condition as written.
TEST(BatchConditionsTest, CombinedConditionsStopWhereTheWholeHolds) {
    const std::string dir = TempDir();
    // Measures the tick t at which the third food is taken; the cases below are built around it.
    // The event `both` puts parentheses and both joining words through the parser.
    const BatchResult first = RunBatch(
        {"--world", World(), "--ticks", "3000", "--event", "taken=food_taken>=3", "--event",
         "both=food_taken>=3 and (tick>=100000 or exploring<=10)", "--summary", dir + "/s.csv"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const Table summary(ReadFile(dir + "/s.csv"));
    const std::string taken = summary.cell(0, "taken");
    // Must end the test when it fails, as the conversion below would throw on an empty cell.
    ASSERT_FALSE(taken.empty());
    const uint64_t t = std::stoull(taken);
    // With t = 100 the conditions hold first at 110, 100, 103 and 105. In the first the tick is
    // the last part to come true; in the second the food alone decides, as 100000 is not reached.
    // In the third the side joined by "and" holds at 103, before the other side's 107. In the
    // fourth the parentheses hold from 100 on, by the food, and the tick bound outside them
    // decides.
    const struct {
        std::string until;
        uint64_t ticks;
    } cases[] = {
        {"food_taken>=3 and tick>=" + std::to_string(t + 10), t + 10},
        {"food_taken>=100000 or tick>=" + std::to_string(t), t},
        {"tick>=" + std::to_string(t + 7) + " or food_taken>=3 and tick>=" + std::to_string(t + 3),
         t + 3},
        {"(tick>=" + std::to_string(t + 7) +
             " or food_taken>=3) and tick>=" + std::to_string(t + 5),
         t + 5},
    };
    for (const auto& c : cases) {
        // The world, the settings and the seed are those of the measuring run, which is why its t
        // holds here as well.
        const BatchResult r = RunBatch({"--world", World(), "--ticks", "3000", "--until", c.until,
                                        "--summary", dir + "/u.csv"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Table u(ReadFile(dir + "/u.csv"));
        EXPECT_EQ(u.cell(0, "ticks_run"), std::to_string(c.ticks)) << c.until;
        EXPECT_EQ(u.cell(0, "stopped_by"), c.until);
    }
    // The text is 17 characters long and positions count from 1, so the missing comparison is
    // reported at character 18, just past the end.
    const BatchResult refused =
        RunBatch({"--world", World(), "--until", "food_taken>=3 and", "--trace", dir + "/t.txt"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "sotrilka_batch: --until: expected a comparison at character 18 of 'food_taken>=3 "
              "and', found the end (a condition is comparisons joined by 'and' and 'or', in "
              "parentheses where needed) (see --help)\n");
}

TEST(BatchConditionsTest, MalformedConditionsAreRefusedBeforeTheFirstTick) {
    // Expected word for word and in this order at the end of each message about an unknown column;
    // a column added to the program must be added here too.
    const std::string columns =
        "the columns are tick, TickCount, exploring, returning, laying, following, carrying, "
        "lost, erasing, food, trail, guards, responding, predators, food_taken, food_delivered, "
        "guards_killed, predators_killed, resets";
    // Each case is wrong in one way. In 'food<=50%fod_start' the column named is 'fod', without
    // its ending. In the event without a name, the text before the first '=' is 'food_delivered>',
    // which has a character a NAME may not have. The last two numbers are each one more than the
    // largest taken.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--until", "ants>3"}, "--until: unknown column 'ants' in 'ants>3'; " + columns},
        {{"--until", "food<=50%fod_start"},
         "--until: unknown column 'fod' in 'food<=50%fod_start'; " + columns},
        {{"--until", "food=3"},
         "--until: a condition is COLUMN OP NUMBER or COLUMN OP "
         "P%COLUMN_start (OP one of <, <=, ==, >=, >), got 'food=3'"},
        {{"--until", "food<=-3"},
         "--until: a condition is COLUMN OP NUMBER or COLUMN OP "
         "P%COLUMN_start (OP one of <, <=, ==, >=, >), got 'food<=-3'"},
        {{"--until", "food<=50%food"},
         "--until: a condition is COLUMN OP NUMBER or COLUMN OP "
         "P%COLUMN_start (OP one of <, <=, ==, >=, >), got "
         "'food<=50%food'"},
        {{"--event", "food_delivered>=1"},
         "--event needs NAME=CONDITION, NAME of letters, digits and _, got 'food_delivered>=1'"},
        {{"--event", "food=food>=1"}, "--event food is already a column of the summary"},
        {{"--event", "a=tick>1", "--event", "a=tick>2"}, "--event a is given twice"},
        {{"--event", "a=ticks>1"}, "--event a: unknown column 'ticks' in 'ticks>1'; " + columns},
        // Numbers past what a condition takes are told as such.
        {{"--until", "food>=18446744073709551616"},
         "--until: the number 18446744073709551616 in 'food>=18446744073709551616' is larger "
         "than 18446744073709551615, the largest a condition takes"},
        {{"--until", "food<=1000001%food_start"},
         "--until: the number 1000001 in 'food<=1000001%food_start' is larger than 1000000 "
         "(percent), the largest a condition takes"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--world", World(), "--trace", TempDir() + "/t.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const BatchResult r = RunBatch(args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        // The whole error text is compared, so a second message or a warning would fail the case
        // too.
        EXPECT_EQ(r.err, "sotrilka_batch: " + c.message + " (see --help)\n");
    }
}

// Regions and patches in a sweep over two worlds of other patch counts: the same bytes
// (summary, aggregate, series and each run's --stats-dir file) with one thread and with
// eight, and the summary and the aggregate joined from shards; the columns are those of
// the world with the most patches, its ticks in the summary, and a run's series and
// summary agree at its last tick.
TEST(BatchConditionsTest, RegionsAndPatchesOfASweepGiveTheSameBytesWithAnyJobsAndJoined) {
    const std::string dir = TempDir();
    const std::string river = std::string(SOTRILKA_ASSETS_DIR) + "/worlds/river.bmp";
    // Two worlds, two ant counts and two seeds make 8 runs, numbered 0 to 7 in the order of the
    // summary's rows.
    const std::vector<std::string> sweep = {"--world",
                                            World(),
                                            "--world",
                                            river,
                                            "--ticks",
                                            "2000",
                                            "--sweep",
                                            "AntCount=20,120",
                                            "--seeds",
                                            "2",
                                            "--patches",
                                            "--region",
                                            "home=280,180,80,80",
                                            "--until",
                                            "patches_empty>=1 and tick>=100",
                                            "--event",
                                            "half=food@patch1<=50%"};
    // Copies the shared arguments and adds to them, so the calls differ only in jobs, shard and
    // outputs, and a difference in bytes can come only from those.
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = sweep;
        args.insert(args.end(), extra.begin(), extra.end());
        const BatchResult r = RunBatch(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    };
    run({"--jobs", "1", "--summary", dir + "/one.csv", "--series", dir + "/one-series.csv",
         "--stats-dir", dir + "/one-runs", "--stats-every", "500", "--aggregate",
         dir + "/one-mean.csv"});
    run({"--jobs", "8", "--summary", dir + "/eight.csv", "--series", dir + "/eight-series.csv",
         "--stats-dir", dir + "/eight-runs", "--stats-every", "500", "--aggregate",
         dir + "/eight-mean.csv"});
    EXPECT_EQ(ReadFile(dir + "/one.csv"), ReadFile(dir + "/eight.csv"));
    EXPECT_EQ(ReadFile(dir + "/one-mean.csv"), ReadFile(dir + "/eight-mean.csv"));
    EXPECT_TRUE(ReadFile(dir + "/one-series.csv") == ReadFile(dir + "/eight-series.csv"));
    // The names are padded to six digits by a fixed run of five zeros, which is right only while
    // the run numbers have one digit.
    for (int r = 0; r < 8; ++r) {
        const std::string name = "/run_00000" + std::to_string(r) + ".csv";
        const std::string counts = ReadFile(dir + "/one-runs" + name);
        // The commas at both ends tie down the order as well as the names: the region's columns
        // stand together, directly before those of the first patch.
        EXPECT_NE(counts.find(",food@home,ants@home,food@patch1,"), std::string::npos) << name;
        EXPECT_TRUE(counts == ReadFile(dir + "/eight-runs" + name)) << name;
    }
    // Shards count from 0, so 0/2 and 1/2 together cover the 8 runs.
    for (int k = 0; k < 2; ++k) {
        run({"--shard", std::to_string(k) + "/2", "--summary",
             dir + "/part-" + std::to_string(k) + ".csv"});
    }
    ASSERT_EQ(RunBatch({"--join", dir + "/part-0.csv", dir + "/part-1.csv", "--summary",
                        dir + "/joined.csv", "--aggregate", dir + "/joined-mean.csv"})
                  .exitCode,
              0);
    // The joined summary must have the rows in the sweep's order and the same header, even though
    // each part was written by a process that ran only its share.
    EXPECT_EQ(ReadFile(dir + "/joined.csv"), ReadFile(dir + "/one.csv"));
    // The event's columns, none of the areas' (which are no events).
    const std::string mean = ReadFile(dir + "/one-mean.csv");
    EXPECT_EQ(ReadFile(dir + "/joined-mean.csv"), mean);
    EXPECT_NE(mean.find(",half_reached,half_median,"), std::string::npos);
    // Only the header line is searched, as the aggregate must have no column of a region or a
    // patch.
    EXPECT_EQ(mean.substr(0, mean.find('\n')).find('@'), std::string::npos);

    const Table summary(ReadFile(dir + "/one.csv"));
    const Table series(ReadFile(dir + "/one-series.csv"));
    // The loops below index rows by run number, so a wrong count has to end the test here.
    ASSERT_EQ(summary.rows.size(), 8u);
    // rfind from position 0 finds only a match at the very start, so this counts the columns that
    // begin with the prefix.
    const auto patches =
        std::count_if(summary.header.begin(), summary.header.end(),
                      [](const std::string& c) { return c.rfind("food@patch", 0) == 0; });
    EXPECT_GT(patches, 1);
    for (const std::string column : {"food@home", "ants@home", "patches_touched", "patches_empty",
                                     "touched@patch1", "emptied@patch1"}) {
        EXPECT_NE(std::find(summary.header.begin(), summary.header.end(), column),
                  summary.header.end())
            << column;
    }
    // The last series row of each run that ran a multiple of 500 ticks is its summary's.
    for (size_t r = 0; r < summary.rows.size(); ++r) {
        const std::string ticks = summary.cell(r, "ticks_run");
        // Series rows come at multiples of 500. A run stopped at tick 1340 has its last row at
        // 1000, which need not agree with its final summary, so it is passed over; one that went
        // on to 2000 is compared.
        if (std::stoull(ticks) % 500 != 0) continue;
        for (size_t s = 0; s < series.rows.size(); ++s) {
            if (series.cell(s, "run") != std::to_string(r) || series.cell(s, "tick") != ticks)
                continue;
            for (const std::string column : {"food@home", "food@patch1", "patches_empty"})
                EXPECT_EQ(series.cell(s, column), summary.cell(r, column)) << r << column;
        }
    }

    // Parts of other regions are not one sweep; a condition on a region not given is refused.
    std::vector<std::string> other = sweep;
    // Changes only the region's rectangle and keeps its name, so the column names stay the same
    // and the join has to notice the different area itself.
    other[std::find(other.begin(), other.end(), "home=280,180,80,80") - other.begin()] =
        "home=0,0,80,80";
    // Shard 1/2 is the one that would complete part-0, which leaves the regions as the reason for
    // the refusal.
    other.insert(other.end(), {"--shard", "1/2", "--summary", dir + "/other.csv"});
    ASSERT_EQ(RunBatch(other).exitCode, 0);
    const BatchResult mixed =
        RunBatch({"--join", dir + "/part-0.csv", dir + "/other.csv", "--summary", dir + "/m.csv"});
    EXPECT_NE(mixed.exitCode, 0);
    EXPECT_NE(mixed.err.find("regions"), std::string::npos) << mixed.err;
    // No --patches here, so the message lists only the two columns of the region given.
    const BatchResult lake =
        RunBatch({"--world", World(), "--sweep", "AntCount=20,120", "--region", "home=1,1,5,5",
                  "--until", "food@lake<1", "--summary", dir + "/l.csv"});
    EXPECT_EQ(lake.exitCode, 2);
    EXPECT_EQ(lake.err,
              "sotrilka_batch: --until: unknown column 'food@lake' in 'food@lake<1'; the columns "
              "of regions and patches are food@home, ants@home (see --help)\n");
}

// A save to a folder in a sweep: each run keeps its own checkpoint, the one its single run
// saves, and a run continued from it ends as the sweep's run did.
TEST(BatchConditionsTest, ASweepSavesEachRunsCheckpointInAFolder) {
    const std::string dir = TempDir();
    // The slash at the end of the save path marks a folder. Two ant counts and two seeds give 4
    // runs.
    const std::vector<std::string> sweep = {
        "--world",        World(),   "--ticks", "300",  "--sweep",
        "AntCount=10,50", "--seeds", "2",       "--at", "120:save=" + dir + "/saved/"};
    // Both rounds write to the same folder and summary, so the second also checks that a folder
    // already there, with checkpoints in it, is accepted. The checks after the loop read what the
    // round with 4 jobs left.
    for (const char* jobs : {"1", "4"}) {
        std::vector<std::string> args = sweep;
        args.insert(args.end(), {"--jobs", jobs, "--summary", dir + "/s.csv"});
        const BatchResult r = RunBatch(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const Table summary(ReadFile(dir + "/s.csv"));
    for (size_t run = 0; run < 4; ++run) {
        const std::string saved = dir + "/saved/run_00000" + std::to_string(run) + ".run";
        ASSERT_TRUE(std::filesystem::exists(saved)) << saved;
        // Repeats one run of the sweep alone, taking its ant count and seed from the summary's row
        // of the same number.
        const BatchResult one = RunBatch(
            {"--world", World(), "--ticks", "300", "--set",
             "AntCount=" + summary.cell(run, "AntCount"), "--seed", summary.cell(run, "seed"),
             "--at", "120:save=" + dir + "/one.run", "--trace", dir + "/t.txt"});
        ASSERT_EQ(one.exitCode, 0) << one.err;
        // The two saves were given different paths and one came from a sweep, yet the files must
        // match byte for byte.
        EXPECT_TRUE(ReadFile(saved) == ReadFile(dir + "/one.run")) << run;
        // --ticks counts on from the checkpoint: 120 saved and 180 more end at tick 300, where the
        // sweep's run ended.
        const BatchResult continued =
            RunBatch({"--from", saved, "--ticks", "180", "--summary", dir + "/c.csv"});
        ASSERT_EQ(continued.exitCode, 0) << continued.err;
        const Table c(ReadFile(dir + "/c.csv"));
        // Only chosen columns are compared, as a continued run's summary has extra ones that say
        // where it went on from.
        for (const std::string column : {"raster_hash", "food", "TickCount", "exploring"})
            EXPECT_EQ(c.cell(0, column), summary.cell(run, column)) << run << column;
    }
    const BatchResult single = RunBatch(
        {"--world", World(), "--at", "5:save=" + dir + "/saved/", "--trace", dir + "/t.txt"});
    EXPECT_EQ(single.exitCode, 2);
    EXPECT_NE(single.err.find("a folder keeps the checkpoints of a sweep's runs"),
              std::string::npos)
        << single.err;
    // s.csv is the summary the sweep wrote above, so a folder cannot be made in its place. The
    // exit code is 1, not 2: the command line is well formed and the failure comes from the disk.
    const BatchResult blocked =
        RunBatch({"--world", World(), "--sweep", "AntCount=10,50", "--at",
                  "5:save=" + dir + "/s.csv/", "--summary", dir + "/x.csv"});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.err.find("Cannot make the folder"), std::string::npos) << blocked.err;
}

TEST(BatchConditionsTest, SweepsWithConditionsGiveTheSameBytesWithAnyJobsAndJoined) {
    const std::string dir = TempDir();
    // Two ant counts with five seeds each make 10 runs. The food condition is meant to stop them
    // all before tick 2900, so that `late` is an event no run reaches.
    const std::vector<std::string> sweep = {"--world", World(),
                                            "--ticks", "3000",
                                            "--sweep", "AntCount=10,40",
                                            "--seeds", "5",
                                            "--until", "food<=99.8%food_start",
                                            "--event", "first=food_delivered>=1",
                                            "--event", "late=tick>=2900"};
    // The tag goes only into the failure message, to tell which call failed.
    auto run = [&](const std::string& tag, std::vector<std::string> extra) {
        std::vector<std::string> args = sweep;
        args.insert(args.end(), extra.begin(), extra.end());
        const BatchResult r = RunBatch(args);
        EXPECT_EQ(r.exitCode, 0) << tag << r.err;
    };
    run("one", {"--jobs", "1", "--stats-every", "50", "--summary", dir + "/one.csv", "--aggregate",
                dir + "/one-agg.csv", "--series", dir + "/one-series.csv"});
    run("eight", {"--jobs", "8", "--stats-every", "50", "--summary", dir + "/eight.csv",
                  "--aggregate", dir + "/eight-agg.csv", "--series", dir + "/eight-series.csv"});
    EXPECT_EQ(ReadFile(dir + "/one.csv"), ReadFile(dir + "/eight.csv"));
    EXPECT_EQ(ReadFile(dir + "/one-agg.csv"), ReadFile(dir + "/eight-agg.csv"));
    EXPECT_TRUE(ReadFile(dir + "/one-series.csv") == ReadFile(dir + "/eight-series.csv"));
    // Ten runs do not divide evenly by three, so the join is tried with parts of unequal size.
    for (int k = 0; k < 3; ++k) {
        run("shard", {"--shard", std::to_string(k) + "/3", "--summary",
                      dir + "/part-" + std::to_string(k) + ".csv"});
    }
    const BatchResult joined = RunBatch(ChartsIfBuilt<std::string>(
        {"--join", dir + "/part-0.csv", dir + "/part-1.csv", dir + "/part-2.csv", "--summary",
         dir + "/joined.csv", "--aggregate", dir + "/joined-agg.csv", "--sweep-plot",
         dir + "/joined.png", "--y", "food_delivered"}));
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(ReadFile(dir + "/joined.csv"), ReadFile(dir + "/one.csv"));
    EXPECT_EQ(ReadFile(dir + "/joined-agg.csv"), ReadFile(dir + "/one-agg.csv"));
    // The picture is looked at only in builds with charts. A PNG file starts with one byte that is
    // not text and then the letters "PNG", hence the offset of 1.
    if (batch::chartsBuilt()) {
        EXPECT_EQ(ReadFile(dir + "/joined.png").substr(1, 3), "PNG");
    }

    // The aggregate: each event's reached count and median, from the summary's cells.
    const Table summary(ReadFile(dir + "/one.csv"));
    const Table aggregate(ReadFile(dir + "/one-agg.csv"));
    // One row for each ant count; the seeds are what is aggregated.
    ASSERT_EQ(aggregate.rows.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        std::vector<std::optional<uint64_t>> first;
        // The five seeds of an ant count are neighbouring rows: c = 0 takes rows 0 to 4, c = 1
        // rows 5 to 9.
        for (size_t r = c * 5; r < c * 5 + 5; ++r) {
            const std::string cell = summary.cell(r, "first");
            // An empty cell must become "not reached" and not 0, which would count as the earliest
            // tick and pull the median down.
            first.push_back(cell.empty() ? std::nullopt
                                         : std::optional<uint64_t>(std::stoull(cell)));
        }
        // The expected count comes from the function itself, which is checked against fixed values
        // in the test of the event median below.
        const batch::EventSummary e = batch::summariseEvent(first);
        EXPECT_EQ(aggregate.cell(c, "first_reached"), std::to_string(e.reached));
        // With five runs the median is the third value, so a cell that is filled means at least
        // three of them reached the event.
        EXPECT_NE(aggregate.cell(c, "first_median"), "");
        EXPECT_EQ(aggregate.cell(c, "late_reached"), "0");  // every run stopped before 2900
        EXPECT_EQ(aggregate.cell(c, "late_median"), "");
    }
    // The series: a row every 50 ticks of every run, in run order, after the run's cells.
    const Table series(ReadFile(dir + "/one-series.csv"));
    // Four cells that identify the run come first, then the swept setting, then the tick.
    EXPECT_EQ(series.header.at(4), "AntCount");
    EXPECT_EQ(series.header.at(5), "tick");
    // Whole-number division matches how rows are written: a run of 1234 ticks has 24 rows, the
    // last at 1200, with none for the start or for the 34 ticks left over.
    uint64_t expected = 0;
    for (size_t r = 0; r < summary.rows.size(); ++r)
        expected += std::stoull(summary.cell(r, "ticks_run")) / 50;
    EXPECT_EQ(series.rows.size(), expected);
    EXPECT_EQ(series.cell(0, "run"), "0");
    EXPECT_EQ(series.cell(series.rows.size() - 1, "run"), "9");
    EXPECT_TRUE(std::filesystem::exists(dir + "/one-series.csv.json"));
}

TEST(BatchConditionsTest, TheEventMedianCountsTheRunsThatNeverGotThereAsLater) {
    using T = std::optional<uint64_t>;
    // Runs that did not get there sort after all ticks. So 9, none, 3, 4 becomes 3, 4, 9, none,
    // and the middle pair gives (4 + 9) / 2 = 6.5. With 3, 5, none, none the middle pair includes
    // a run that never arrived, so there is no median, and no runs at all give none either.
    const struct {
        std::vector<T> ticks;
        uint64_t reached;
        std::optional<double> median;
    } cases[] = {
        {{T(5), T(1), T(3)}, 3, 3.0},
        {{T(5), T(1), T(3), T(4)}, 4, 3.5},
        {{T(5), std::nullopt, T(3)}, 2, 5.0},  // the censored run is the largest
        {{T(5), std::nullopt, T(3), std::nullopt}, 2, std::nullopt},  // half never got there
        {{std::nullopt, std::nullopt, T(3)}, 1, std::nullopt},
        {{T(9), std::nullopt, T(3), T(4)}, 3, 6.5},
        {{}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const batch::EventSummary e = batch::summariseEvent(c.ticks);
        EXPECT_EQ(e.reached, c.reached);
        // Exact comparison is fine, since the medians here are whole numbers or halves, which a
        // double holds exactly.
        EXPECT_EQ(e.median, c.median);
    }
}

TEST(BatchConditionsTest, TheCommandLineTakesThePlaceOfTheExperimentFilesOptions) {
    const std::string dir = TempDir();
    // The file sets options of both kinds: --ticks and --summary, which the command line replaces,
    // and --set and --at, which it adds to.
    WriteFile(dir + "/e.txt", "--world " + World() +
                                  "\n--ticks 300\n--set AntCount=20\n"
                                  "--set TurnPercent=30\n--at 100:reset\n--summary " +
                                  dir + "/s.csv\n");
    ASSERT_EQ(RunBatch({"--experiment", dir + "/e.txt", "--ticks", "200", "--set", "AntCount=40",
                        "--at", "150:ok", "--summary", dir + "/over.csv"})
                  .exitCode,
              0);
    // The merged options written out by hand: 200 ticks in place of 300, AntCount 40 in place of
    // 20, TurnPercent kept from the file, and both controls, the file's at 100 and the command
    // line's at 150.
    ASSERT_EQ(RunBatch({"--world", World(), "--ticks", "200", "--set", "TurnPercent=30", "--at",
                        "100:reset", "--set", "AntCount=40", "--at", "150:ok", "--summary",
                        dir + "/plain.csv"})
                  .exitCode,
              0);
    EXPECT_EQ(ReadFile(dir + "/over.csv"), ReadFile(dir + "/plain.csv"));
    // The file's own summary path was replaced, so nothing may be written there.
    EXPECT_FALSE(std::filesystem::exists(dir + "/s.csv"));
}

}  // namespace
}  // namespace sotrilka::test
