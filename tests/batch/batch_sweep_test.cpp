// SPDX-License-Identifier: GPL-3.0-or-later
// Experiments as a researcher runs them: value lists and several worlds in one sweep, the
// sidecars that name what made a result, per-run statistics, aggregates, the sweep plot
// and experiment files.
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

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

std::string CorridorsWorld() {
    return std::string(SOTRILKA_ASSETS_DIR) + "/worlds/corridors.bmp";
}

struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    size_t column(const std::string& name) const {
        const auto it = std::find(header.begin(), header.end(), name);
        EXPECT_NE(it, header.end()) << name;
        return static_cast<size_t>(it - header.begin());
    }
    const std::string& cell(size_t row, const std::string& name) const {
        return rows.at(row).at(column(name));
    }
    std::vector<std::string> columnOf(const std::string& name) const {
        std::vector<std::string> cells;
        for (size_t r = 0; r < rows.size(); ++r)
            cells.push_back(cell(r, name));
        return cells;
    }
};

// Lines of plain cells (no world name here needs quotes).
Table ParseTable(const std::string& text) {
    Table table;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        if (first) {
            table.header = cells;
            first = false;
        } else {
            EXPECT_EQ(cells.size(), table.header.size()) << line;
            table.rows.push_back(cells);
        }
    }
    return table;
}

Table Sweep(const std::vector<std::string>& args, const std::string& summary) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--summary", summary, "--quiet"});
    const BatchResult r = RunBatch(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ParseTable(ReadFile(summary));
}

// One sweep over two worlds and a list gives, world by world, the rows of the separate
// sweeps over a range, with the world and the program named in each row.
TEST(BatchSweepGridTest, ListsAndWorldsGiveTheRowsOfSeparateSweeps) {
    const std::string dir = TempDir();
    for (const bool lite : {false, true}) {
        SCOPED_TRACE(lite ? "lite" : "full");
        std::vector<std::string> common = {"--ticks", "800",     "--seeds",
                                           "2",       "--sweep", "TurnPercent=0:20:20"};
        if (lite) common.push_back("--lite");
        std::vector<std::string> both = {"--world",        DefaultWorld(), "--world",
                                         CorridorsWorld(), "--sweep",      "AntCount=60,20"};
        both.insert(both.end(), common.begin(), common.end());
        const Table joined = Sweep(both, dir + "/both.csv");
        ASSERT_EQ(joined.rows.size(), 16u);  // 2 worlds x 2 x 2 x 2 seeds

        std::vector<std::string> expected;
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
        EXPECT_EQ(joined.columnOf("raster_hash"), expected);
        EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), 16u);
        for (size_t r = 0; r < joined.rows.size(); ++r) {
            EXPECT_EQ(joined.cell(r, "run"), std::to_string(r));
            EXPECT_EQ(joined.cell(r, "world"), r < 8 ? DefaultWorld() : CorridorsWorld());
            EXPECT_EQ(joined.cell(r, "program"), lite ? "lite" : "full");
            EXPECT_EQ(joined.cell(r, "AntCount"), r % 8 < 4 ? "60" : "20");
        }
        // The food at the start is the world's, whatever the run.
        EXPECT_EQ(joined.cell(0, "food_start"), joined.cell(7, "food_start"));
        EXPECT_NE(joined.cell(0, "food_start"), joined.cell(8, "food_start"));
        EXPECT_LE(std::stoll(joined.cell(0, "food_delivered")),
                  std::stoll(joined.cell(0, "food_taken")));
    }
}

std::string Sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The sidecar names every world with its hash, and its command line, run again, makes
// the same summary.
TEST(BatchSweepGridTest, SidecarNamesEveryWorldAndItsCommandLineReproducesTheRun) {
    const std::string dir = TempDir();
    const std::string summary = dir + "/s.csv";
    const BatchResult r =
        RunBatch({"--world", DefaultWorld(), "--world", CorridorsWorld(), "--ticks", "300",
                  "--sweep", "AntCount=20,40", "--seeds", "2", "--summary", summary, "--aggregate",
                  dir + "/a.csv", "--stats-dir", dir + "/runs", "--stats-every", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string first = ReadFile(summary);
    const batch::SidecarRead read = batch::readSidecar(summary + ".json");
    ASSERT_FALSE(read.error) << *read.error;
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
    const batch::SidecarRead run = batch::readSidecar(dir + "/runs/run_000005.csv.json");
    ASSERT_FALSE(run.error) << *run.error;
    ASSERT_TRUE(run.sidecar.run);
    EXPECT_EQ(run.sidecar.run->number, 5u);
    EXPECT_EQ(run.sidecar.run->world, CorridorsWorld());
    EXPECT_EQ(run.sidecar.run->swept, std::vector<std::string>{"AntCount=20"});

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
    const BatchResult single =
        RunBatch({"--world", DefaultWorld(), "--ticks", "1000", "--set", "AntCount=90", "--seed",
                  sweep.cell(3, "seed"), "--stats", dir + "/single.csv", "--stats-every", "250"});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    const std::string rows = ReadFile(dir + "/single.csv");
    EXPECT_EQ(ReadFile(dir + "/runs/run_000003.csv"), rows);
    const Table table = ParseTable(rows);
    EXPECT_EQ(table.columnOf("tick"), (std::vector<std::string>{"250", "500", "750", "1000"}));
    EXPECT_EQ(table.cell(3, "food_delivered"), sweep.cell(3, "food_delivered"));
}

// The aggregate by hand: mean, sample deviation and mean +- t * s / sqrt(n).
TEST(BatchSweepGridTest, AggregatesEqualAHandComputation) {
    const std::string dir = TempDir();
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
                const double sd = std::sqrt(squares / (n - 1));
                const double half = t975.at(n - 1) * sd / std::sqrt(n);
                EXPECT_NEAR(std::stod(aggregate.cell(c, column + "_sd")), sd, 1e-9) << column;
                EXPECT_NEAR(std::stod(aggregate.cell(c, column + "_ci_low")), mean - half, 1e-7);
                EXPECT_NEAR(std::stod(aggregate.cell(c, column + "_ci_high")), mean + half, 1e-7);
            }
        }
    }
}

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
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 50u);
}

// An experiment file is its options: the same summary byte for byte as the command line,
// its paths taken from its own folder, and its text kept in the sidecar.
TEST(BatchExperimentFileTest, GivesTheSameSummaryAsTheCommandLine) {
    const std::string dir = TempDir();
    fs::create_directories(dir + "/exp/out");
    fs::copy_file(DefaultWorld(), dir + "/exp/w.bmp");
    // A byte order mark first, as some editors write; a picture to load beside the file.
    fs::copy_file(DefaultWorld(), dir + "/exp/again.bmp");
    const std::string text =
        "\xEF\xBB\xBF# How the heading change affects the food brought home\n"
        "--world w.bmp\n"
        "\n"
        "--ticks 700\n"
        "--at 300:load=again.bmp\n"
        "   --sweep TurnPercent=0,20   \n"
        "--seeds 2\n"
        "--lite\n"
        "--summary out/s.csv\n";
    WriteFile(dir + "/exp/turn.txt", text);
    const BatchResult fromFile = RunBatch({"--experiment", dir + "/exp/turn.txt", "--jobs", "2"});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    // The summary names the world as the file does, wherever the experiment is run from:
    // the same bytes as the command line given in the file's folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir + "/exp");
    const BatchResult fromLine =
        RunBatch({"--world", "./w.bmp", "--ticks", "700", "--at", "300:load=again.bmp", "--sweep",
                  "TurnPercent=0,20", "--seeds", "2", "--lite", "--summary", "../line.csv"});
    fs::current_path(dir);
    WriteFile("exp/from-folder.txt",
              text.substr(0, text.find("--summary")) + "--summary ../folder.csv\n");
    const BatchResult fromFolder = RunBatch({"--experiment", "exp/from-folder.txt"});
    fs::current_path(before);
    ASSERT_EQ(fromLine.exitCode, 0) << fromLine.err;
    ASSERT_EQ(fromFolder.exitCode, 0) << fromFolder.err;
    EXPECT_EQ(ReadFile(dir + "/exp/out/s.csv"), ReadFile(dir + "/line.csv"));
    EXPECT_EQ(ReadFile(dir + "/folder.csv"), ReadFile(dir + "/line.csv"));
    EXPECT_NE(ReadFile(dir + "/line.csv").find("\n0,w.bmp,lite,"), std::string::npos);
    const batch::SidecarRead read = batch::readSidecar(dir + "/exp/out/s.csv.json");
    ASSERT_FALSE(read.error) << *read.error;
    EXPECT_EQ(read.sidecar.experiment, dir + "/exp/turn.txt");
    EXPECT_EQ(read.sidecar.experimentText, text.substr(3));  // the mark is not kept

    // A bad line is named by its number, and nothing runs.
    WriteFile(dir + "/bad.txt", "--world w.bmp\n--ticks ten\n");
    const BatchResult bad = RunBatch({"--experiment", dir + "/bad.txt"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("bad.txt line 2: --ticks"), std::string::npos) << bad.err;

    // Only a regular file of a bounded size is read: a device or a FIFO could never end.
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(dir + "/huge.txt", std::string(size_t{1} << 21, '#'));
    for (const std::string& name : {std::string("/dev/zero"), fifo, dir + "/exp"}) {
        const BatchResult r = RunBatch({"--experiment", name});
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_EQ(r.err, "sotrilka_batch: Cannot open file " + name + " (see --help)\n");
    }
    const BatchResult huge = RunBatch({"--experiment", dir + "/huge.txt"});
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_NE(huge.err.find("huge.txt is over 1 MiB"), std::string::npos) << huge.err;
}

// An experiment's lines in messages: unprintable bytes quoted, a line with two options
// named as such, and a join of several parts, a --join line each.
TEST(BatchExperimentFileTest, LinesAreQuotedAndOneOptionGoesOnALine) {
    const std::string dir = TempDir();
    const std::string file = dir + "/e.txt";
    for (const auto& [line, message] : std::vector<std::pair<std::string, std::string>>{
             {"--wor\x1b[2J\x9b"
              "1;1H\\ld w.bmp",
              "unknown option '--wor\\x1b[2J\\x9b1;1H\\\\ld'"},
             {"--ticks \xc2\x9b"
              "5 ž",
              "--ticks needs a whole number of ticks, got '\\xc2\\x9b5 ž'"},
             {"--world w.bmp --ticks 10", "one option a line: --ticks goes on a line of its own"},
             {"--sweep AntCount=1,2\t--seeds 2",
              "one option a line: --seeds goes on a line of its own"},
             {"--join a.csv b.csv",
              "--join takes one part a line (a --join line for each part), and " + dir +
                  "/a.csv b.csv is no file"},
         }) {
        WriteFile(file, "# a comment --world\n" + line + "\n");
        const BatchResult r = RunBatch({"--experiment", file});
        EXPECT_EQ(r.exitCode, 2) << line;
        EXPECT_EQ(r.err, "sotrilka_batch: " + file + " line 2: " + message + " (see --help)\n");
    }
    // A value holding "--" that is no option is one value.
    WriteFile(file, "--world a --b.bmp\n");
    EXPECT_EQ(RunBatch({"--experiment", file}).err,
              "Cannot open file " + dir + "/a --b.bmp: No such file or directory.\n");

    const std::string world = dir + "/w.bmp";
    fs::copy_file(DefaultWorld(), world);
    for (const char* k : {"0", "1"}) {
        const BatchResult r =
            RunBatch({"--world", world, "--ticks", "5", "--seeds", "2", "--shard",
                      std::string(k) + "/2", "--quiet", "--summary", dir + "/p" + k + ".csv"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    WriteFile(file, "--join p0.csv\n--join p1.csv\n--summary joined.csv\n");
    const BatchResult join = RunBatch({"--experiment", file});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    const BatchResult whole =
        RunBatch({"--world", world, "--ticks", "5", "--seeds", "2", "--quiet"});
    EXPECT_EQ(ReadFile(dir + "/joined.csv"), whole.out);
}

// No new output changes a run: the trace of a single run, and the final rasters of a
// sweep, are the same with or without them.
TEST(BatchSweepGridTest, NewOutputsLeaveTheRunsUnchanged) {
    const std::string dir = TempDir();
    const std::vector<std::string> run = {
        "--world", DefaultWorld(), "--ticks", "1500",
        "--set",   "AntCount=255", "--set",   "PredatorCount=100"};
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
    sweep.insert(sweep.end(), {"--stats-dir", dir + "/runs", "--aggregate", dir + "/a.csv",
                               "--sweep-plot", dir + "/p.png"});
    const Table observed = Sweep(sweep, dir + "/observed.csv");
    EXPECT_EQ(plain.rows, observed.rows);
}

}  // namespace
}  // namespace sotrilka::test
