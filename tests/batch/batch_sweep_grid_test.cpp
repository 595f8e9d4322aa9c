// SPDX-License-Identifier: GPL-3.0-or-later
// Sweeps as a researcher runs them: value lists and several worlds in one sweep, the
// sidecars that name what made a result, per-run statistics, aggregates and the sweep plot.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QImage>
#include <QString>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/sidecar.h"
#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

// SOTRILKA_ASSETS_DIR comes from the build. The tests compare this exact string with the world
// names in summaries and sidecars, so the path must reach the command line and the checks in the
// same form.
std::string CorridorsWorld() {
    return std::string(SOTRILKA_ASSETS_DIR) + "/worlds/corridors.bmp";
}

// The summary's rows (no world name here needs quotes).
using Table = Csv;
constexpr auto ParseTable = ParseCsv;

// Runs `args` as a sweep and reads its table back from `summary`. This declaration hides the Sweep
// of batch_support.h, which takes the summary first and returns a command line instead of running
// it. The exit code is checked with EXPECT because gtest's ASSERT macros need a function returning
// void, so after a failed run the reading still goes on.
Table Sweep(const std::vector<std::string>& args, const std::string& summary) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--summary", summary, "--quiet"});
    const BatchResult r = RunBatch(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ParseTable(ReadFile(summary));
}

// Lower-case hex digest of `bytes`, in the form the sidecar's sha256 is compared with. The length
// is passed explicitly because a bitmap holds zero bytes, which would otherwise end the data
// early.
std::string Sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// One sweep over two worlds and a list gives, world by world, the rows of the separate
// sweeps over a range, with the world and the program named in each row.
TEST(BatchSweepGridTest, ListsAndWorldsGiveTheRowsOfSeparateSweeps) {
    const std::string dir = TempDir();
    for (const bool lite : {false, true}) {
        SCOPED_TRACE(lite ? "lite" : "full");
        // 0:20:20 is first:last:step, so TurnPercent takes 0 and 20. With 2 seeds that makes 4
        // runs for each world and ant count. These options go to the joined sweep and to the
        // separate ones alike, --lite included.
        std::vector<std::string> common = {"--ticks", "800",     "--seeds",
                                           "2",       "--sweep", "TurnPercent=0:20:20"};
        if (lite) common.push_back("--lite");
        // AntCount stands before the TurnPercent of `common`, and the earlier sweep varies more
        // slowly. The list runs downwards, so the checks below also show that values keep the
        // order given and are not sorted.
        std::vector<std::string> both = {"--world",        DefaultWorld(), "--world",
                                         CorridorsWorld(), "--sweep",      "AntCount=60,20"};
        both.insert(both.end(), common.begin(), common.end());
        const Table joined = Sweep(both, dir + "/both.csv");
        ASSERT_EQ(joined.rows.size(), 16u);  // 2 worlds x 2 x 2 x 2 seeds

        std::vector<std::string> expected;
        // Follows the joined sweep's order, world first and then ant count. Each separate sweep
        // adds 4 hashes, 16 in the end. one.csv is written anew each time round, so the hashes are
        // copied out before the next run.
        for (const std::string& world : {DefaultWorld(), CorridorsWorld()}) {
            for (const char* ants : {"60", "20"}) {
                std::vector<std::string> one = {"--world", world, "--set",
                                                std::string("AntCount=") + ants};
                one.insert(one.end(), common.begin(), common.end());
                const Table alone = Sweep(one, dir + "/one.csv");
                for (const std::string& hash : alone.columnOf("raster_hash"))
                    expected.push_back(hash);
            }
        }
        // Holds only if a run's seed does not depend on its place in the table: row 12 of the
        // joined sweep is row 0 of the separate sweep for corridors with 20 ants.
        EXPECT_EQ(joined.columnOf("raster_hash"), expected);
        // Were a setting, seed or world ignored, both sides above could still agree; 16 different
        // hashes rule that out.
        EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), 16u);
        for (size_t r = 0; r < joined.rows.size(); ++r) {
            EXPECT_EQ(joined.cell(r, "run"), std::to_string(r));
            // 8 rows to a world, and within them 4 to an ant count. Row 13 is in the second world,
            // and 13 % 8 = 5 puts it among the rows with 20 ants.
            EXPECT_EQ(joined.cell(r, "world"), r < 8 ? DefaultWorld() : CorridorsWorld());
            EXPECT_EQ(joined.cell(r, "program"), lite ? "lite" : "full");
            EXPECT_EQ(joined.cell(r, "AntCount"), r % 8 < 4 ? "60" : "20");
        }
        // The food at the start is the world's, whatever the run.
        EXPECT_EQ(joined.cell(0, "food_start"), joined.cell(7, "food_start"));
        EXPECT_NE(joined.cell(0, "food_start"), joined.cell(8, "food_start"));
        // Converted to numbers first, since as text "9" would come after "10".
        EXPECT_LE(std::stoll(joined.cell(0, "food_delivered")),
                  std::stoll(joined.cell(0, "food_taken")));
    }
}

// The sidecar names every world with its hash, and its command line, run again, makes
// the same summary.
TEST(BatchSweepGridTest, SidecarNamesEveryWorldAndItsCommandLineReproducesTheRun) {
    const std::string dir = TempDir();
    const std::string summary = dir + "/s.csv";
    // 2 worlds x 2 ant counts x 2 seeds = 8 runs, numbered 0 to 7, with one statistics file for
    // each in runs/.
    const BatchResult r =
        RunBatch({"--world", DefaultWorld(), "--world", CorridorsWorld(), "--ticks", "300",
                  "--sweep", "AntCount=20,40", "--seeds", "2", "--summary", summary, "--aggregate",
                  dir + "/a.csv", "--stats-dir", dir + "/runs", "--stats-every", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string first = ReadFile(summary);
    const batch::SidecarRead read = batch::readSidecar(summary + ".json");
    ASSERT_FALSE(read.error) << *read.error;
    // Refers into `read`, which holds the sidecar in memory, so the command line is still at hand
    // below when the second run writes the same outputs again.
    const batch::Sidecar& s = read.sidecar;
    ASSERT_EQ(s.worlds.size(), 2u);
    EXPECT_EQ(s.worlds[0].name, DefaultWorld());
    EXPECT_EQ(s.worlds[1].name, CorridorsWorld());
    EXPECT_EQ(s.worlds[0].sha256, Sha256(ReadFile(DefaultWorld())));
    EXPECT_EQ(s.worlds[1].sha256, Sha256(ReadFile(CorridorsWorld())));
    EXPECT_EQ(s.sweeps, std::vector<std::string>{"AntCount=20,40"});
    EXPECT_EQ(s.runs, 8u);
    EXPECT_EQ(s.statsEvery, 100u);

    // The aggregate and every run's statistics have theirs; a run's names its run.
    EXPECT_FALSE(batch::readSidecar(dir + "/a.csv.json").error);
    // Run 5 = 1 x 4 + 0 x 2 + 1: the second world, the first ant count and the second seed. File
    // names pad the run number to six digits.
    const batch::SidecarRead run = batch::readSidecar(dir + "/runs/run_000005.csv.json");
    ASSERT_FALSE(run.error) << *run.error;
    ASSERT_TRUE(run.sidecar.run);
    EXPECT_EQ(run.sidecar.run->number, 5u);
    EXPECT_EQ(run.sidecar.run->world, CorridorsWorld());
    EXPECT_EQ(run.sidecar.run->swept, std::vector<std::string>{"AntCount=20"});

    // Without this, a second run that wrote no summary would pass by being compared with the first
    // run's file.
    fs::remove(summary);
    const BatchResult again = RunBatch(s.commandLine);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(ReadFile(summary), first);
}

// A run's statistics in --stats-dir are the rows --stats writes for the same single run,
// every K-th tick.
TEST(BatchSweepGridTest, PerRunStatisticsAreTheSingleRunsRows) {
    const std::string dir = TempDir();
    const Table sweep =
        Sweep({"--world", DefaultWorld(), "--ticks", "1000", "--sweep", "AntCount=30,90", "--seeds",
               "2", "--stats-dir", dir + "/runs", "--stats-every", "250"},
              dir + "/s.csv");
    ASSERT_EQ(sweep.rows.size(), 4u);
    for (size_t r = 0; r < 4; ++r)
        EXPECT_TRUE(fs::exists(dir + "/runs/run_00000" + std::to_string(r) + ".csv"));
    // Row 3 is the second ant count with the second seed. The seed is read from the table because
    // the sweep chose it, and the single run must be given the same one.
    const BatchResult single =
        RunBatch({"--world", DefaultWorld(), "--ticks", "1000", "--set", "AntCount=90", "--seed",
                  sweep.cell(3, "seed"), "--stats", dir + "/single.csv", "--stats-every", "250"});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    const std::string rows = ReadFile(dir + "/single.csv");
    EXPECT_EQ(ReadFile(dir + "/runs/run_000003.csv"), rows);
    const Table table = ParseTable(rows);
    // 1000 / 250 = 4 rows. The first is taken at tick 250, with no row for the start, and the last
    // falls on the final tick, so its counts can be held against the summary's.
    EXPECT_EQ(table.columnOf("tick"), (std::vector<std::string>{"250", "500", "750", "1000"}));
    EXPECT_EQ(table.cell(3, "food_delivered"), sweep.cell(3, "food_delivered"));
}

// The aggregate by hand: mean, sample deviation and mean +- t * s / sqrt(n).
TEST(BatchSweepGridTest, AggregatesEqualAHandComputation) {
    const std::string dir = TempDir();
    // The 0.975 quantiles of Student's t, which give a two-sided 95% interval, keyed by degrees of
    // freedom: one less than the number of seeds. Another seed count above 1 in the loop below
    // needs its entry here, or at() throws.
    const std::map<int, double> t975 = {{2, 4.302652730}, {3, 3.182446305}};
    for (const char* seeds : {"3", "4", "1"}) {
        SCOPED_TRACE(std::string("seeds ") + seeds);
        const Table summary = Sweep(
            {"--world", DefaultWorld(), "--ticks", "1500", "--sweep", "AntCount=80,20", "--sweep",
             "TurnPercent=0:10:10", "--seeds", seeds, "--aggregate", dir + "/a.csv"},
            dir + "/s.csv");
        const Table aggregate = ParseTable(ReadFile(dir + "/a.csv"));
        const int n = std::stoi(seeds);
        ASSERT_EQ(aggregate.rows.size(), 4u);
        // The seed varies fastest, so combination c covers summary rows c * n to c * n + n - 1.
        // With 3 seeds, combination 2 is rows 6 to 8: AntCount 20, TurnPercent 0.
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(aggregate.cell(c, "combination"), std::to_string(c));
            EXPECT_EQ(aggregate.cell(c, "seeds"), seeds);
            EXPECT_EQ(aggregate.cell(c, "AntCount"), summary.cell(c * n, "AntCount"));
            EXPECT_EQ(aggregate.cell(c, "TurnPercent"), summary.cell(c * n, "TurnPercent"));
            EXPECT_EQ(aggregate.cell(c, "world"), DefaultWorld());
            for (const std::string column :
                 {"food_delivered", "food_taken", "food", "resets", "TickCount", "food_start"}) {
                double sum = 0;
                for (int k = 0; k < n; ++k)
                    sum += std::stod(summary.cell(c * n + k, column));
                const double mean = sum / n;
                EXPECT_NEAR(std::stod(aggregate.cell(c, column + "_mean")), mean, 1e-9) << column;
                // Must come before the computation below, where n - 1 would be a divisor of 0 and
                // a key missing from the table.
                if (n == 1) {
                    // One seed: no deviation and no interval.
                    EXPECT_EQ(aggregate.cell(c, column + "_sd"), "");
                    EXPECT_EQ(aggregate.cell(c, column + "_ci_low"), "");
                    EXPECT_EQ(aggregate.cell(c, column + "_ci_high"), "");
                    continue;
                }
                double squares = 0;
                for (int k = 0; k < n; ++k) {
                    const double d = std::stod(summary.cell(c * n + k, column)) - mean;
                    squares += d * d;
                }
                // Divides by n - 1, as for a sample. Values 10, 12 and 14 have mean 12 and squares
                // 8, so sd is 2 and half is 4.3027 * 2 / sqrt(3), about 4.97: an interval from
                // 7.03 to 16.97.
                const double sd = std::sqrt(squares / (n - 1));
                const double half = t975.at(n - 1) * sd / std::sqrt(n);
                EXPECT_NEAR(std::stod(aggregate.cell(c, column + "_sd")), sd, 1e-9) << column;
                // Counts are never below 0, and neither is the interval's low end.
                EXPECT_NEAR(std::stod(aggregate.cell(c, column + "_ci_low")),
                            std::max(0.0, mean - half), 1e-7);
                // The tolerance is wider than for the mean because the quantiles above are rounded
                // to nine decimals, an error that sd / sqrt(n) multiplies.
                EXPECT_NEAR(std::stod(aggregate.cell(c, column + "_ci_high")), mean + half, 1e-7);
            }
        }
    }
}

// Asks Qt for the X11 platform while leaving both display variables empty, so a runner that tried
// to open a display would fail instead of drawing the plot.
TEST(BatchSweepGridTest, SweepPlotIsDrawnWithoutADisplay) {
    const std::string dir = TempDir();
    const BatchResult r =
        RunBatch({"--world", DefaultWorld(), "--ticks", "600", "--sweep", "TurnPercent=0,10,40",
                  "--sweep", "AntCount=20,80", "--seeds", "3", "--sweep-plot", dir + "/p.png",
                  "--y", "food_taken", "--summary", dir + "/s.csv"},
                 {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const QImage image(QString::fromStdString(dir + "/p.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1400, 900));
    // Looks at every second pixel both ways. More than 50 colours rules out a blank picture,
    // without fixing what the plot looks like.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 50u);
}

// Several --y: a panel each, one above the other, each panel's line the column's means,
// the same plot from a sweep and from its joined shards; the same column twice is refused.
TEST(BatchSweepGridTest, SweepPlotDrawsAPanelForEachColumn) {
    const std::string dir = TempDir();
    // The order matters: the three --y pairs are elements 8 to 13, and the shards below cut them
    // out by position.
    const std::vector<std::string> sweep = {"--world", DefaultWorld(),
                                            "--ticks", "600",
                                            "--sweep", "TurnPercent=0,10,40",
                                            "--seeds", "3",
                                            "--y",     "food_taken",
                                            "--y",     "resets",
                                            "--y",     "exploring"};
    std::vector<std::string> args = sweep;
    args.insert(args.end(), {"--sweep-plot", dir + "/p.png", "--summary", dir + "/s.csv"});
    const BatchResult r = RunBatch(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(QString::fromStdString(dir + "/p.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1400);
    EXPECT_GT(image.height(), 3 * 500);  // three panels, each about as tall as one alone
    for (const std::string shard : {"0/2", "1/2"}) {
        std::vector<std::string> part = sweep;
        part.insert(part.end(), {"--shard", shard, "--summary", dir + "/part" + shard[0] + ".csv"});
        // Options were added at the end, so the --y pairs still start at 8. The end of the range,
        // 14, is not erased.
        part.erase(part.begin() + 8, part.begin() + 14);  // a shard draws nothing
        ASSERT_EQ(RunBatch(part).exitCode, 0);
    }
    // The join names no world, ticks or seeds, so what the plot says of them has to come from the
    // shards. The columns are named again because the shards were run without --y.
    const BatchResult joined = RunBatch(
        {"--join", dir + "/part0.csv", dir + "/part1.csv", "--summary", dir + "/j.csv",
         "--sweep-plot", dir + "/j.png", "--y", "food_taken", "--y", "resets", "--y", "exploring"});
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    const QImage joinedImage(QString::fromStdString(dir + "/j.png"));
    EXPECT_TRUE(joinedImage == image);
    // The two lines of the header are the PNG's text too, the joined plot's the same.
    EXPECT_EQ(image.text("Title").toStdString(),
              "Sotrilka: food_taken, resets and exploring after 600 ticks, prostredi1.bmp, ants, "
              "guards and predators");
    EXPECT_EQ(image.text("Description").toStdString(),
              "line: the mean of 3 seeds; dots: each seed's run; band: the 95% confidence "
              "interval of the mean (Student's t)");
    // Comparing two QImages covers their pixels but not their text, so the text needs its own
    // check.
    for (const char* key : {"Title", "Description"})
        EXPECT_EQ(joinedImage.text(key), image.text(key)) << key;

    // The first pair spells out its type because the list's element type is deduced from it; the
    // second can then be plain braces. The second case names 7 different columns, one over the
    // limit, so it cannot be refused as a repeat.
    for (const auto& [more, message] :
         {std::pair<std::vector<std::string>, std::string>{{"--y", "resets", "--y", "resets"},
                                                           "--y resets is given twice"},
          {{"--y", "food", "--y", "trail", "--y", "lost", "--y", "resets", "--y", "guards", "--y",
            "carrying", "--y", "erasing"},
           "--y draws at most 6 columns"}}) {
        std::vector<std::string> bad = {"--world",          DefaultWorld(), "--sweep",
                                        "TurnPercent=0,10", "--sweep-plot", dir + "/x.png"};
        bad.insert(bad.end(), more.begin(), more.end());
        const BatchResult refused = RunBatch(bad);
        // A refused command line exits with 2, and the message is compared as the whole of
        // standard error, so nothing else may be printed there.
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.err, "sotrilka_batch: " + message + " (see --help)\n");
    }
}

// No new output changes a run: the trace of a single run, and the final rasters of a
// sweep, are the same with or without them.
TEST(BatchSweepGridTest, NewOutputsLeaveTheRunsUnchanged) {
    const std::string dir = TempDir();
    const std::vector<std::string> run = {
        "--world", DefaultWorld(), "--ticks", "1500",
        "--set",   "AntCount=255", "--set",   "PredatorCount=100"};
    // Runs the same command line with `more` added and returns its trace. Each call needs a name
    // of its own, or the two traces compared would share one file. No seed is given, so equal
    // traces also rest on the default seed being the same in each run.
    auto trace = [&](const std::string& name, const std::vector<std::string>& more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--trace", dir + "/" + name});
        args.insert(args.end(), more.begin(), more.end());
        const BatchResult r = RunBatch(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadFile(dir + "/" + name);
    };
    EXPECT_EQ(trace("plain", {}), trace("observed", {"--stats", dir + "/s.csv", "--stats-every",
                                                     "7", "--summary", dir + "/one.csv"}));

    std::vector<std::string> sweep = {"--world", DefaultWorld(),    "--ticks", "1500",
                                      "--sweep", "AntCount=40,255", "--seeds", "2"};
    const Table plain = Sweep(sweep, dir + "/plain.csv");
    // Extends the very command line that made `plain`, so the two sweeps differ in their outputs
    // alone.
    sweep.insert(sweep.end(), {"--stats-dir", dir + "/runs", "--aggregate", dir + "/a.csv",
                               "--sweep-plot", dir + "/p.png"});
    const Table observed = Sweep(sweep, dir + "/observed.csv");
    // Compares the cells as text, the raster hash of each of the 4 runs among them.
    EXPECT_EQ(plain.rows, observed.rows);
}

}  // namespace
}  // namespace sotrilka::test
