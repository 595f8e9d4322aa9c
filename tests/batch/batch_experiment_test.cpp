// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment outputs of the batch runner, run as a user runs it: statistics, the chart,
// frames, the progress line, seeds and sweeps.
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
#include "world/colours.h"

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> MaximumCounts = {
    "--set", "AntCount=255", "--set", "GuardCount=100", "--set", "PredatorCount=100"};

std::vector<std::string> Args(std::vector<std::string> args,
                              const std::vector<std::string>& more = {}) {
    args.insert(args.begin(), {"--world", DefaultWorld()});
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    size_t column(const std::string& name) const {
        const auto it = std::find(header.begin(), header.end(), name);
        EXPECT_NE(it, header.end()) << name;
        return static_cast<size_t>(it - header.begin());
    }
    long long at(size_t row, const std::string& name) const {
        return std::stoll(rows.at(row).at(column(name)));
    }
};

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');)
        cells.push_back(cell);
    return cells;
}

Csv ParseCsv(const std::string& text) {
    Csv csv;
    std::istringstream in(text);
    std::string line;
    if (std::getline(in, line)) csv.header = Split(line);
    while (std::getline(in, line)) {
        csv.rows.push_back(Split(line));
        EXPECT_EQ(csv.rows.back().size(), csv.header.size()) << line;
    }
    return csv;
}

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

TEST(BatchFramesTest, NumberedFramesShowTheWorldEveryKTicks) {
    const std::string dir = TempDir();
    const BatchResult r = RunBatch(Args({"--ticks", "250", "--frames", dir + "/f/g", "--every",
                                         "100", "--out", dir + "/last.bmp"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir + "/f/g"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The start, then ticks 100 and 200; 250 is not a multiple of 100.
    EXPECT_EQ(names, (std::vector<std::string>{"frame_000000.png", "frame_000001.png",
                                               "frame_000002.png"}));

    // Frame n is the world after n * K ticks, every pixel exact.
    for (const auto& [frame, ticks] :
         {std::pair{"frame_000000.png", "0"}, {"frame_000002.png", "200"}}) {
        const BatchResult shorter = RunBatch(Args({"--ticks", ticks, "--out", dir + "/w.bmp"}));
        ASSERT_EQ(shorter.exitCode, 0) << shorter.err;
        TWorld expected, actual;
        ASSERT_FALSE(LoadPicture(dir + "/w.bmp", expected));
        const QImage image(QString::fromStdString(dir + "/f/g/" + frame));
        ASSERT_FALSE(image.isNull()) << frame;
        ASSERT_EQ(image.width(), expected.Width);
        ASSERT_EQ(image.height(), expected.Height);
        for (int32_t y = 0; y < expected.Height; ++y) {
            for (int32_t x = 0; x < expected.Width; ++x) {
                const QRgb c = image.pixel(x, y);
                const int32_t v = qBlue(c) << 16 | qGreen(c) << 8 | qRed(c);
                ASSERT_EQ(v, expected.Pixel(x, y)) << frame << " at " << x << "," << y;
            }
        }
    }

    // Numbers are as wide as the last one needs, at least six digits.
    const BatchResult many = RunBatch(
        Args({"--ticks", "2000000", "--stopped", "--frames", dir + "/many", "--every", "1000000"}));
    ASSERT_EQ(many.exitCode, 0) << many.err;
    EXPECT_TRUE(fs::exists(dir + "/many/frame_000002.png"));

    // A frame that cannot be written (a folder holds its name) fails the run, once.
    fs::create_directories(dir + "/taken/frame_000001.png");
    const BatchResult clash =
        RunBatch(Args({"--ticks", "300", "--frames", dir + "/taken", "--every", "100"}));
    EXPECT_EQ(clash.exitCode, 1);
    EXPECT_NE(clash.err.find("frame_000001.png"), std::string::npos) << clash.err;
    EXPECT_EQ(std::count(clash.err.begin(), clash.err.end(), '\n'), 1) << clash.err;

    // A folder that cannot be made fails before any tick.
    WriteFile(dir + "/file", "x");
    const BatchResult blocked = RunBatch(Args({"--frames", dir + "/file/sub"}));
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.err.find("Cannot create folder"), std::string::npos) << blocked.err;
}

TEST(BatchPlotTest, ChartIsDrawnWithoutADisplay) {
    const std::string dir = TempDir();
    // Even when told to use a display server that is not there.
    const BatchResult r =
        RunBatch(Args({"--ticks", "600", "--plot", dir + "/p.png"}, MaximumCounts),
                 {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const QImage image(QString::fromStdString(dir + "/p.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1600, 1100));
    // Lines in several colours on white, and text: far more than a blank page.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 50u);

    const BatchResult unwritable =
        RunBatch(Args({"--ticks", "10", "--plot", dir + "/no/such/folder/p.png"}));
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("Cannot create file"), std::string::npos) << unwritable.err;
}

// Runs the batch runner with stderr on a pseudo-terminal and returns what it wrote there.
std::string RunOnTerminal(const std::vector<std::string>& args) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv;
        static std::string program = SOTRILKA_BATCH;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    return text;
}

TEST(BatchProgressTest, ShownOnATerminalOnlyAndSilencedByQuiet) {
    const std::string dir = TempDir();
    // The trace makes these runs last well over the half second before the first line (the
    // raster hash of each tick's trace line takes about a fifth of a millisecond).
    const std::vector<std::string> slow =
        Args({"--ticks", "2500", "--trace", dir + "/t"}, MaximumCounts);
    const auto start = std::chrono::steady_clock::now();
    const std::string shown = RunOnTerminal(slow);
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(700)) {
        EXPECT_NE(shown.find('\r'), std::string::npos) << shown;
        EXPECT_NE(shown.find("ticks/s"), std::string::npos) << shown;
        EXPECT_NE(shown.find("2500/2500 ticks"), std::string::npos) << shown;
    } else {
        // A machine this fast ends the run before a line is due: a short run shows none.
        EXPECT_EQ(shown, "");
    }

    std::vector<std::string> quiet = slow;
    quiet.push_back("--quiet");
    EXPECT_EQ(RunOnTerminal(quiet), "");

    // Not a terminal: nothing, unless asked for.
    const BatchResult piped = RunBatch(slow);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");
}

TEST(BatchSeedTest, SeedZeroIsTheProgramsOwnRunAndOthersDiffer) {
    const std::string dir = TempDir();
    auto trace = [&](const std::vector<std::string>& more) {
        const std::string file =
            dir + "/t" + std::to_string(more.size()) + (more.empty() ? "" : more.back());
        const BatchResult r = RunBatch(Args({"--ticks", "300", "--trace", file}, more));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadFile(file);
    };
    const std::string own = trace({});
    EXPECT_EQ(trace({"--seed", "0"}), own);
    const std::string seven = trace({"--seed", "7"});
    EXPECT_NE(seven, own);
    EXPECT_EQ(trace({"--seed", "7"}), seven);
}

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
