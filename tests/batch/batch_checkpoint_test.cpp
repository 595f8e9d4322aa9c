// SPDX-License-Identifier: GPL-3.0-or-later
// Runs saved at a tick and continued: the same trace lines, state, counts rows and final
// picture as the unbroken run; checkpoints that are not whole are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/batch_process.h"
#include "world/settings.h"

namespace sotrilka::test {
namespace {

// Runs the batch program and judges it by its exit code, its messages and the files it writes. A
// reference run saves a checkpoint through an --at save control and goes on to its end; a second
// run starts from that file with --from and the ticks that are left, and what it writes must match
// the reference run or its tail. The last test feeds --from with bytes that were cut or changed
// and expects a refusal that leaves no output files. The save has to succeed before a continued
// run means anything, so it is asserted first.
std::string World(const std::string& name) {
    return std::string(SOTRILKA_ASSETS_DIR) + "/" + name;
}

// The cells of a summary's row from its column `from` on (found by name in the header).
std::vector<std::string> CellsFrom(const std::string& summary, const std::string& from) {
    const auto split = [](const std::string& line) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t at = line.find(','); at != std::string::npos; at = line.find(',', start)) {
            out.push_back(line.substr(start, at - start));
            start = at + 1;
        }
        out.push_back(line.substr(start));
        return out;
    };
    const size_t end = summary.find('\n');
    const std::vector<std::string> header = split(summary.substr(0, end));
    std::vector<std::string> row =
        split(summary.substr(end + 1, summary.find('\n', end + 1) - end - 1));
    const auto column = std::find(header.begin(), header.end(), from);
    EXPECT_NE(column, header.end()) << from;
    EXPECT_EQ(row.size(), header.size());
    row.erase(row.begin(), row.begin() + std::min(row.size(), size_t(column - header.begin())));
    return row;
}

// The last `n` lines of a text.
std::string LastLines(const std::string& text, size_t n) {
    // Steps back one newline at a time, n + 1 times, because the first one found closes the last
    // line. With "a\nb\n" and n = 1 it finds position 3, then 1, and returns "b\n". A text with
    // fewer newlines than that ends in npos and comes back whole.
    size_t at = text.size();
    for (size_t i = 0; i <= n && at != std::string::npos && at > 0; ++i)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The continued run is given neither start nor at, just the checkpoint and ticks - saved. World,
// settings, seed and the controls still to come must therefore come out of the checkpoint.
struct SplitCase {
    const char* name;
    std::vector<std::string> start;  // --world and what the run starts with
    std::vector<std::string> at;     // controls, the save among them
    uint64_t ticks;
    uint64_t saved;  // the tick of the save
};

TEST(BatchCheckpointTest, ASplitRunIsTheUnbrokenRun) {
    const std::string max[] = {"--set",          "AntCount=255", "--set",
                               "GuardCount=100", "--set",        "PredatorCount=100"};
    const SplitCase cases[] = {
        {"resets before and after the save",
         {"--world", World("prostredi1.bmp"), "--set", "WorldResetPeriod=500"},
         {"--at", "300:reset", "--at", "800:save=c", "--at", "900:ok"},
         1600,
         800},
        {"a load after the save, another world before",
         {"--world", World("prostredi1.bmp")},
         {"--at", "100:load=" + World("worlds/maze.bmp"), "--at", "400:save=c", "--at",
          "600:load=" + World("worlds/crumbs.bmp")},
         900,
         400},
        {"the maximum counts, fights in progress",
         {"--world", World("prostredi1.bmp"), max[0], max[1], max[2], max[3], max[4], max[5]},
         {"--at", "430:save=c", "--at", "430:AntCount=100"},
         700,
         430},
        {"ants only, a control at the saved tick before the save",
         {"--world", World("worlds/river.bmp"), "--lite", "--set", "AntCount=60"},
         {"--at", "250:TurnPercent=2", "--at", "250:save=c", "--at", "251:paint=food@300,150,9,9"},
         600,
         250},
        {"saved at the start, stopped",
         {"--world", World("prostredi1.bmp"), "--stopped", "--seed", "77"},
         {"--at", "0:save=c", "--at", "20:start"},
         200,
         0},
        {"saved after the last tick",
         {"--world", World("prostredi1.bmp")},
         {"--at", "150:save=c"},
         150,
         150},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = TempDir();
        std::vector<std::string> whole = c.start;
        for (std::string a : c.at) {
            if (a.ends_with("save=c")) a += "", a.replace(a.size() - 1, 1, dir + "/c.run");
            whole.push_back(a);
        }
        const std::vector<std::string> outputs = {"--state",   "state.txt",  "--trace", "trace.txt",
                                                  "--out",     "out.png",    "--stats", "stats.csv",
                                                  "--summary", "summary.csv"};
        auto withOutputs = [&](std::vector<std::string> args, const std::string& tag) {
            for (size_t i = 0; i < outputs.size(); i += 2) {
                args.push_back(outputs[i]);
                args.push_back(dir + "/" + tag + "-" + outputs[i + 1]);
            }
            return args;
        };
        whole.insert(whole.end(), {"--ticks", std::to_string(c.ticks), "--stats-every", "7"});
        const BatchResult unbroken = RunBatch(withOutputs(whole, "whole"));
        ASSERT_EQ(unbroken.exitCode, 0) << unbroken.err;
        ASSERT_TRUE(std::filesystem::exists(dir + "/c.run"));
        const uint64_t more = c.ticks - c.saved;
        const BatchResult continued = RunBatch(withOutputs(
            {"--from", dir + "/c.run", "--ticks", std::to_string(more), "--stats-every", "7"},
            "part"));
        ASSERT_EQ(continued.exitCode, 0) << continued.err;
        const std::string trace = ReadFile(dir + "/part-trace.txt");
        EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), static_cast<long>(more));
        EXPECT_TRUE(LastLines(ReadFile(dir + "/whole-trace.txt"), more) == trace);
        for (const char* file : {"state.txt", "out.png"}) {
            EXPECT_TRUE(ReadFile(dir + "/whole-" + file) == ReadFile(dir + "/part-" + file))
                << file;
        }
        // The counts rows after the saved tick, and the summary's counts and raster.
        const std::string stats = ReadFile(dir + "/part-stats.csv");
        const std::string rows = stats.substr(stats.find('\n') + 1);
        EXPECT_TRUE(LastLines(ReadFile(dir + "/whole-stats.csv"),
                              static_cast<size_t>(std::count(rows.begin(), rows.end(), '\n'))) ==
                    rows);
        // The summary names the run the checkpoint was saved from, as the unbroken run's
        // does, and where it was continued.
        const std::string a = ReadFile(dir + "/whole-summary.csv");
        const std::string b = ReadFile(dir + "/part-summary.csv");
        const size_t end = a.find('\n');
        EXPECT_EQ(b.substr(0, b.find('\n')), a.substr(0, end) + ",from,from_tick");
        EXPECT_EQ(b.substr(b.find('\n')), a.substr(end, a.size() - end - 1) + "," + dir +
                                              "/c.run," + std::to_string(c.saved) + "\n");
    }
}

// A continued run's outputs name the run it continues, as the unbroken run's do (program,
// seed, settings, world, the ticks it runs to), and say where it was continued; its frames
// go on with the unbroken run's numbers and its progress counts its own ticks.
TEST(BatchCheckpointTest, AContinuedRunsOutputsNameTheRunItContinues) {
    const std::string dir = TempDir();
    const std::vector<std::string> start = {
        "--world", World("prostredi1.bmp"), "--lite", "--seed",        "77",
        "--set",   "AntCount=200",          "--set",  "TurnPercent=50"};
    auto outputs = [&](std::vector<std::string> args, const std::string& tag) {
        for (const std::string o : {"--series", "--summary", "--stats"}) {
            args.push_back(o);
            args.push_back(dir + "/" + tag + o.substr(2) + ".csv");
        }
        args.insert(args.end(), {"--frames", dir + "/" + tag + "-frames", "--every", "50"});
        return args;
    };
    std::vector<std::string> whole = start;
    whole.insert(whole.end(), {"--ticks", "200", "--at", "100:save=" + dir + "/lite.run"});
    ASSERT_EQ(RunBatch(outputs(whole, "whole")).exitCode, 0);
    std::vector<std::string> part = {"--from", dir + "/lite.run", "--ticks", "100", "--progress"};
    const BatchResult r = RunBatch(outputs(part, "part"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("100/100 ticks"), std::string::npos) << r.err;
    // The series' rows after the saved tick are the unbroken run's, cell for cell.
    const std::string series = ReadFile(dir + "/partseries.csv");
    const std::string rows = series.substr(series.find('\n') + 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 100);
    EXPECT_TRUE(LastLines(ReadFile(dir + "/wholeseries.csv"), 100) == rows);
    EXPECT_EQ(rows.substr(0, rows.find(",101,")), "0," + World("prostredi1.bmp") + ",lite,77");
    // The sidecars say what the unbroken run's say, and where the run was continued.
    for (const char* output : {"series", "summary", "stats"}) {
        const std::string json = ReadFile(dir + "/part" + output + ".csv.json");
        for (const std::string& said :
             {std::string(R"("program": "lite")"), std::string(R"("seed": 77)"),
              std::string(R"("AntCount=200")"), std::string(R"("TurnPercent=50")"),
              std::string(R"("ticks": 200)"), std::string(R"("tick": 100)"),
              R"("world": ")" + World("prostredi1.bmp") + "\""}) {
            EXPECT_NE(json.find(said), std::string::npos) << output << ": " << said << "\n" << json;
        }
    }
    std::vector<std::string> frames;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/part-frames"))
        frames.push_back(e.path().filename().string());
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames, (std::vector<std::string>{"frame_000002.png", "frame_000003.png",
                                                "frame_000004.png"}));
    EXPECT_TRUE(ReadFile(dir + "/part-frames/frame_000004.png") ==
                ReadFile(dir + "/whole-frames/frame_000004.png"));
}

// A run that goes on from a checkpoint measures its conditions against its own start, not
// against the tick it was saved at.
TEST(BatchCheckpointTest, ConditionsGoOnFromTheRunsOwnStart) {
    const std::string dir = TempDir();
    // Food is taken before the save: a start taken at the save would stop the run later.
    const std::vector<std::string> until = {"--until", "food<=99.5%food_start", "--event",
                                            "late=tick>=250"};
    std::vector<std::string> whole = {
        "--world", World("prostredi1.bmp"),      "--ticks",   "5000",
        "--at",    "200:save=" + dir + "/c.run", "--summary", dir + "/whole.csv"};
    whole.insert(whole.end(), until.begin(), until.end());
    ASSERT_EQ(RunBatch(whole).exitCode, 0);
    std::vector<std::string> part = {"--from", dir + "/c.run", "--ticks",
                                     "4800",   "--summary",    dir + "/part.csv"};
    part.insert(part.end(), until.begin(), until.end());
    const BatchResult r = RunBatch(part);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // ticks_run, stopped_by, TickCount, food_start and every count after them.
    const std::vector<std::string> a = CellsFrom(ReadFile(dir + "/whole.csv"), "ticks_run");
    std::vector<std::string> b = CellsFrom(ReadFile(dir + "/part.csv"), "ticks_run");
    ASSERT_EQ(a.size() + 2, b.size());  // and where it was continued: from, from_tick
    b.resize(a.size());
    EXPECT_EQ(a, b);
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a[1], "food<=99.5%food_start");
}

// A checkpoint of version 1 (settings by their row, the parameter block field by field)
// goes on as the run it was saved from, and saved again it is of the current version. A
// setting of the table that version 1 did not have is refused by its name.
TEST(BatchCheckpointTest, AVersionOneCheckpointGoesOnAsItsRunWould) {
    const std::string dir = TempDir();
    const std::string fuzz = std::string(SOTRILKA_SOURCE_DIR) + "/fuzz/";
    const std::string checkpoint = fuzz + "regressions/checkpoint/version_1_full";
    const std::vector<std::string_view> version1 = {
        "AntCount",   "ActionRadius",  "TurnPercent", "TimerInterval", "NestRedrawPeriod",
        "GuardCount", "PredatorCount", "FightLength", "NestRadius",    "WorldResetPeriod"};
    for (const TSetting& s : Settings) {
        if (s.Store.Store == nullptr ||
            std::find(version1.begin(), version1.end(), s.Name) != version1.end())
            continue;
        const BatchResult r = RunBatch({"--from", checkpoint, "--ticks", "20"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("the checkpoint gives no value of the setting " + std::string(s.Name)),
                  std::string::npos)
            << r.err;
        return;
    }
    // As fuzz/make_seeds.sh made it.
    std::filesystem::copy_file(fuzz + "corpus/picture/pal8.bmp", dir + "/v.bmp");
    const BatchResult unbroken =
        RunBatch({"--world", fuzz + "corpus/picture/rgb24.bmp", "--ticks", "30", "--at",
                  "20:load=" + dir + "/v.bmp", "--trace", dir + "/whole.txt"});
    ASSERT_EQ(unbroken.exitCode, 0) << unbroken.err;
    const BatchResult continued =
        RunBatch({"--from", checkpoint, "--ticks", "20", "--trace", dir + "/part.txt", "--at",
                  "20:save=" + dir + "/again.run"});
    ASSERT_EQ(continued.exitCode, 0) << continued.err;
    const std::string part = ReadFile(dir + "/part.txt");
    EXPECT_EQ(std::count(part.begin(), part.end(), '\n'), 20);
    EXPECT_TRUE(LastLines(ReadFile(dir + "/whole.txt"), 20) == part);
    const std::string again = ReadFile(dir + "/again.run");
    ASSERT_GT(again.size(), 20u);
    EXPECT_EQ(again.substr(16, 4), std::string("\x03\0\0\0", 4));
}

// A checkpoint with saves still to come writes them as the unbroken run does, at the
// saved tick and after it; it once ended with an exception and a temporary file left.
TEST(BatchCheckpointTest, TheSavesStillToComeAreWritten) {
    for (const char* later : {"5", "8"}) {
        SCOPED_TRACE(later);
        const std::string dir = TempDir();
        ASSERT_EQ(RunBatch({"--world", World("prostredi1.bmp"), "--ticks", "10", "--at",
                            "5:save=" + dir + "/z1.run", "--at",
                            std::string(later) + ":save=" + dir + "/whole-z2.run"})
                      .exitCode,
                  0);
        // The second save named in the checkpoint is the unbroken run's, renamed.
        std::string z1 = ReadFile(dir + "/z1.run");
        const std::string whole = ReadFile(dir + "/whole-z2.run");
        std::filesystem::rename(dir + "/whole-z2.run", dir + "/kept.run");
        const BatchResult r =
            RunBatch({"--from", dir + "/z1.run", "--ticks", "5", "--trace", dir + "/t.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(std::filesystem::exists(dir + "/t.txt"));
        EXPECT_TRUE(ReadFile(dir + "/whole-z2.run") == whole);
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"kept.run", "t.txt", "whole-z2.run", "z1.run"}));
    }
}

// Ticks past the last a run can count are refused, not wrapped to none.
TEST(BatchCheckpointTest, TicksPastTheLastAreRefused) {
    const std::string dir = TempDir();
    ASSERT_EQ(RunBatch({"--world", World("prostredi1.bmp"), "--ticks", "10", "--at",
                        "10:save=" + dir + "/c.run"})
                  .exitCode,
              0);
    for (const std::vector<std::string>& more :
         {std::vector<std::string>{"--ticks", "18446744073709551615"},
          std::vector<std::string>{"--ticks", "18446744073709551606", "--at", "12:reset"}}) {
        std::vector<std::string> args = {"--from", dir + "/c.run", "--trace", dir + "/t.txt"};
        args.insert(args.end(), more.begin(), more.end());
        const BatchResult r = RunBatch(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err,
                  "sotrilka_batch: --ticks " + more[1] +
                      " more ticks go past the last tick a run counts (18446744073709551615) "
                      "from the checkpoint's tick 10 (see --help)\n");
        EXPECT_FALSE(std::filesystem::exists(dir + "/t.txt"));
    }
}

TEST(BatchCheckpointTest, ACheckpointThatIsNotWholeIsRefusedAndNothingIsWritten) {
    const std::string dir = TempDir();
    ASSERT_EQ(RunBatch({"--world", World("prostredi1.bmp"), "--ticks", "50", "--at",
                        "50:save=" + dir + "/c.run"})
                  .exitCode,
              0);
    const std::string good = ReadFile(dir + "/c.run");
    std::string otherVersion = good;
    otherVersion[16] = 4;
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "not a checkpoint of a run"},
        {"a picture", ReadFile(World("prostredi1.bmp")), "not a checkpoint of a run"},
        {"another version", otherVersion,
         "the checkpoint is of version 4; this program reads 1 to 3"},
        {"cut short", good.substr(0, good.size() - 1000), "the checkpoint is damaged or cut short"},
        {"cut inside its header", good.substr(0, 18), "the checkpoint is cut short"},
        {"one byte changed", flipped, "the checkpoint is damaged or cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir + "/bad.run", c.bytes);
        const BatchResult r = RunBatch({"--from", dir + "/bad.run", "--ticks", "10", "--trace",
                                        dir + "/t.txt", "--out", dir + "/o.png"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("Cannot go on from " + dir + "/bad.run: " + c.message),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/t.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir + "/o.png"));
    }
    const BatchResult missing = RunBatch({"--from", dir + "/none.run"});
    EXPECT_EQ(missing.err, "Cannot go on from " + dir + "/none.run: No such file or directory.\n");
    // What only a start sets cannot be given again (--set changes a setting at the saved
    // tick), and sweeps do not save to one file.
    EXPECT_EQ(RunBatch({"--from", dir + "/c.run", "--seed", "3"}).exitCode, 2);
    EXPECT_EQ(RunBatch({"--from", dir + "/c.run", "--lite"}).exitCode, 2);
    EXPECT_EQ(RunBatch({"--from", dir + "/c.run", "--world", World("prostredi1.bmp")}).exitCode, 2);
    EXPECT_EQ(RunBatch({"--world", World("prostredi1.bmp"), "--seeds", "2", "--at",
                        "5:save=" + dir + "/s.run"})
                  .exitCode,
              2);
    const BatchResult early = RunBatch({"--from", dir + "/c.run", "--at", "10:reset"});
    EXPECT_EQ(early.exitCode, 2);
    EXPECT_EQ(early.err,
              "sotrilka_batch: --at 10:reset is not within the ticks after the checkpoint (50 "
              "to 1050) (see --help)\n");
}

}  // namespace
}  // namespace sotrilka::test
