// SPDX-License-Identifier: GPL-3.0-or-later
// The run itself: loading, the settings, the start, the ticks and the two programs.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/outputs.h"
#include "batch/run.h"
#include "batch/single_run.h"
#include "batch/sweep.h"
#include "observe/state_text.h"
#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"
#include "tick/tick.h"

namespace sotrilka::batch {
namespace {

using observe::stateText;

// --at load= reads its picture before the first tick: one that fails ends the run as a
// failed --world does, and writes nothing. A sweep performs the actions in every run.
TEST(BatchRunTest, ActionsAtTicks) {
    const std::string dir = test::TempDir();
    // The load is due at tick 10 of 20, so a program that opened the picture only on reaching that
    // tick would already have produced trace lines. The exit code, the message and the missing
    // files checked below together show that it failed before the first tick.
    const test::BatchResult failed = test::RunBatch(
        {"--world", test::DefaultWorld(), "--ticks", "20", "--at", "10:load=" + dir + "/none.bmp",
         "--state", dir + "/s.txt", "--trace", dir + "/t.txt"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "Cannot open file " + dir + "/none.bmp: No such file or directory.\n");
    // A picture that --at loads is named too.
    test::WriteFile(dir + "/notes.bmp", "this is not a picture\n");
    const test::BatchResult load =
        test::RunBatch({"--world", test::DefaultWorld(), "--ticks", "5", "--at",
                        "2:load=" + dir + "/notes.bmp", "--state", dir + "/s.txt"});
    EXPECT_EQ(load.exitCode, 1);
    EXPECT_EQ(load.err, dir + "/notes.bmp: Bitmap image is not valid.\n");
    // Both failed runs name s.txt and the first also names t.txt, so one look after the second
    // covers them both.
    EXPECT_FALSE(std::filesystem::exists(dir + "/s.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/t.txt"));

    // One list serves the single run and the sweep, so both perform the same actions at the same
    // ticks. All three ticks, 40, 80 and 120, lie within the 150 that are run.
    const std::vector<std::string> at = {"--at",  "40:AntCount=60", "--at",
                                         "80:ok", "--at",           "120:stop"};
    std::vector<std::string> single = {
        "--world", test::DefaultWorld(), "--ticks", "150",
        "--set",   "FightLength=100",    "--trace", dir + "/single.txt"};
    single.insert(single.end(), at.begin(), at.end());
    ASSERT_EQ(test::RunBatch(single).exitCode, 0);
    // The range 100:101:1 starts at the FightLength that the single run was given, which is what
    // makes run 0 comparable with it.
    std::vector<std::string> sweep = {"--world", test::DefaultWorld(),   "--ticks", "150",
                                      "--sweep", "FightLength=100:101:1"};
    sweep.insert(sweep.end(), at.begin(), at.end());
    const test::BatchResult rows = test::RunBatch(sweep);
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    const std::string trace = test::ReadFile(dir + "/single.txt");
    // The search starts at size - 2 to step over the newline that ends the trace. In "a\nbc\n" (5
    // characters) it starts at 3, finds the newline at 1, and the last line begins at 2. With a
    // single line nothing is found, and npos + 1 wraps to 0, which takes the whole text.
    const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
    // The hash is the third field, 16 characters wide. In "7 ab 0123456789abcdef" the first space
    // is at 1, the search from 2 finds the second at 4, and the 16 characters from 5 are taken. A
    // change in the order of the trace's fields must be followed here.
    const std::string rasterHash = last.substr(last.find(' ', last.find(' ') + 1) + 1, 16);
    // Run 0 is the single run with its settings: the same final raster.
    const std::string row0 = rows.out.substr(rows.out.find('\n') + 1);
    // The header line is already cut off, so the first newline ends run 0's row. The 16 characters
    // before it are compared, which relies on the raster hash being the last column.
    EXPECT_EQ(row0.substr(row0.find('\n') - 16, 16), rasterHash);
    // The actions changed the run: without them the raster differs.
    const test::BatchResult plain = test::RunBatch(
        {"--world", test::DefaultWorld(), "--ticks", "150", "--sweep", "FightLength=100:101:1"});
    EXPECT_NE(plain.out, rows.out);
}

// --check reads every input as the run would, so that a cluster's sweep is not submitted
// to fail in every task; it runs nothing and writes nothing.
TEST(BatchRunTest, TheCheckReadsEveryInput) {
    const std::string dir = test::TempDir();
    test::WriteFile(dir + "/notes.bmp", "this is not a picture\n");
    const std::string world = test::DefaultWorld();
    // An empty message marks the input that must pass. In the second case the first world is good
    // and the second is not, so a check that stopped after one world would miss it.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--world", "/nonexist.bmp", "--sweep", "AntCount=1,2"},
         "Cannot open file /nonexist.bmp: No such file or directory.\n"},
        {{"--world", world, "--world", dir + "/notes.bmp"},
         dir + "/notes.bmp: Bitmap image is not valid.\n"},
        {{"--world", world, "--sweep", "AntCount=1,2", "--at", "3:load=" + dir + "/none.bmp"},
         "Cannot open file " + dir + "/none.bmp: No such file or directory.\n"},
        {{"--from", dir + "/none.run"},
         "Cannot go on from " + dir + "/none.run: No such file or directory.\n"},
        {{"--world", world, "--sweep", "AntCount=1,2"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Each case names a summary, the valid one too, so the file's absence afterwards shows
        // that even a check that passes writes none.
        args.insert(args.end(), {"--check", "--summary", dir + "/s.csv"});
        const test::BatchResult r = test::RunBatch(args);
        EXPECT_EQ(r.exitCode, c.message.empty() ? 0 : 1) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(std::filesystem::exists(dir + "/s.csv"));
    }
}

TEST(BatchRunTest, FailedLoadsExitOneWithTheMessageAndAFullStop) {
    const std::string dir = test::TempDir();
    test::WriteFile(dir + "/notes.bmp", "this is not a picture\n");
    const struct {
        std::string world;
        std::string message;
    } cases[] = {
        {"no-such-world.bmp", "Cannot open file no-such-world.bmp: No such file or directory.\n"},
        {dir + "/missing/x.bmp",
         "Cannot open file " + dir + "/missing/x.bmp: No such file or directory.\n"},
        {dir + "/notes.bmp", dir + "/notes.bmp: Bitmap image is not valid.\n"},
    };
    for (const auto& c : cases) {
        const test::BatchResult r = test::RunBatch(
            {"--world", c.world, "--state", dir + "/s.txt", "--out", dir + "/o.bmp"});
        EXPECT_EQ(r.exitCode, 1) << c.world;
        EXPECT_EQ(r.err, c.message);
        EXPECT_TRUE(r.out.empty());
    }
    // All cases share these two output paths, so one check after the loop serves for them all.
    EXPECT_FALSE(std::filesystem::exists(dir + "/s.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/o.bmp"));
}

TEST(BatchRunTest, TwoRunsAreByteIdentical) {
    const std::string dir = test::TempDir();
    for (const char* name : {"a", "b"}) {
        const std::string base = dir + "/" + name;
        const test::BatchResult r = test::RunBatch(
            {"--world", test::DefaultWorld(), "--ticks", "300", "--set", "AntCount=60", "--trace",
             base + ".trace", "--state", base + ".state", "--out", base + ".bmp"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    for (const char* ext : {".trace", ".state", ".bmp"}) {
        const std::string a = test::ReadFile(dir + "/a" + ext);
        // Two empty files would compare as equal, so the comparison below means something only
        // once this holds.
        EXPECT_FALSE(a.empty()) << ext;
        // EXPECT_TRUE on the comparison prints just the extension on failure; EXPECT_EQ would
        // print both files, the bitmap's bytes included.
        EXPECT_TRUE(a == test::ReadFile(dir + "/b" + ext)) << ext << " differs between runs";
    }
}

// The same run in this process, through the library, as the reference.
TSimulation RunHere(const BatchOptions& o) {
    TSimulation sim;
    // startRun gives a value that tests true on failure. EXPECT is used because gtest's ASSERT
    // macros need a function that returns void.
    EXPECT_FALSE(startRun(o, sim));
    // The options reach the simulation through startRun alone. The loop takes nothing but the
    // count of ticks from them, so a mode such as --lite or --stopped must be held in the
    // simulation itself.
    for (uint64_t i = 0; i < o.ticks; ++i)
        SimulationTick(sim);
    return sim;
}

BatchOptions Options(std::vector<std::string_view> args) {
    // The world goes in front so that callers list only what differs. It must be the same picture
    // as DefaultWorld(), because states reached from these options are compared with those from
    // StateOf.
    args.insert(args.begin(), {"--world", SOTRILKA_ASSETS_DIR "/prostredi1.bmp"});
    const ParseResult parsed = parseOptions(args);
    EXPECT_FALSE(parsed.error) << *parsed.error;
    return parsed.options;
}

// Runs the program in a folder of its own and returns the state it wrote. A failed run is recorded
// but does not stop the caller, whose comparison then fails as well.
std::string StateOf(const std::vector<std::string>& args) {
    const std::string dir = test::TempDir();
    std::vector<std::string> all = {"--world", test::DefaultWorld(), "--state", dir + "/s.txt"};
    all.insert(all.end(), args.begin(), args.end());
    const test::BatchResult r = test::RunBatch(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return test::ReadFile(dir + "/s.txt");
}

TEST(BatchRunTest, SettingsApplyInOrderThenOneReset) {
    // Start-up reset, then one more after the settings: two resets' worth of draws.
    TSimulation expected;
    StartUp(expected);
    ASSERT_FALSE(LoadPicture(test::DefaultWorld(), expected.World));
    ResetWorld(expected);
    // The settings are applied in the order of the command line below, with no reset between them.
    // AntCount comes twice, so the later 20 must win over the 3, and a reset after each setting
    // would add draws.
    ApplySetting(expected.Params, TSettingId::AntCount, 3);
    ApplySetting(expected.Params, TSettingId::NestRadius, 10);
    ApplySetting(expected.Params, TSettingId::AntCount, 20);
    ResetWorld(expected);
    const std::string after = StateOf({"--stopped", "--ticks", "0", "--set", "AntCount=3", "--set",
                                       "NestRadius=10", "--set", "AntCount=20"});
    EXPECT_EQ(after, stateText(expected));

    // A setting with no effect on the block still resets, as OK does.
    TSimulation startUp;
    StartUp(startUp);
    ASSERT_FALSE(LoadPicture(test::DefaultWorld(), startUp.World));
    ResetWorld(startUp);
    EXPECT_EQ(StateOf({"--stopped", "--ticks", "0"}), stateText(startUp));
    // The copy is taken after the start-up reset, so the next reset continues from it.
    // TimerInterval is not applied here: the state text has to come out the same without it.
    TSimulation timerOnly = startUp;
    ResetWorld(timerOnly);
    EXPECT_EQ(StateOf({"--stopped", "--ticks", "0", "--set", "TimerInterval=7"}),
              stateText(timerOnly));
}

TEST(BatchRunTest, StoppedKeepsTickCountAndRunningStarts) {
    const std::string stopped = StateOf({"--stopped", "--ticks", "50"});
    // The 22 characters are two whole lines: 12 for "TickCount 1" and 10 for "Running 0", each
    // with its newline. The count is still 1 although 50 ticks were asked for.
    EXPECT_EQ(stopped.substr(0, 22), "TickCount 1\nRunning 0\n");
    TSimulation reference = RunHere(Options({"--stopped", "--ticks", "0"}));
    EXPECT_EQ(stopped, stateText(reference)) << "a stopped tick changed something";

    const std::string running = StateOf({"--ticks", "50"});
    EXPECT_EQ(running, stateText(RunHere(Options({"--ticks", "50"}))));
    EXPECT_EQ(running.substr(0, 10), "TickCount ");
    // The newline on each side makes this match a whole line, whatever number of digits the tick
    // count before it has.
    EXPECT_NE(running.find("\nRunning 1\n"), std::string::npos);
}

TEST(BatchRunTest, LiteRunsTheAntsOnlyTick) {
    const BatchOptions lite = Options({"--lite", "--ticks", "120"});
    const TSimulation ran = RunHere(lite);
    EXPECT_EQ(StateOf({"--lite", "--ticks", "120"}), stateText(ran));

    // Guards and predators keep their seeds; the full program moves them.
    const TSimulation seeded = RunHere(Options({"--lite", "--ticks", "0"}));
    // Keeps the state from the first guard to the end and drops what comes before it, such as the
    // tick count, which differs between these runs. If the label were missing, find would give
    // npos and substr would throw, failing the test.
    auto agents = [](const TSimulation& s) {
        const std::string text = stateText(s);
        return text.substr(text.find("Guard 0 "));
    };
    EXPECT_EQ(agents(ran), agents(seeded));
    EXPECT_NE(agents(RunHere(Options({"--ticks", "120"}))), agents(seeded));
}

TEST(BatchRunTest, BmpAndPngOutputsHoldTheSameRaster) {
    const std::string dir = test::TempDir();
    const test::BatchResult r = test::RunBatch({"--world", test::DefaultWorld(), "--ticks", "150",
                                                "--set", "AntCount=255", "--out", dir + "/o.bmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const test::BatchResult p = test::RunBatch({"--world", test::DefaultWorld(), "--ticks", "150",
                                                "--set", "AntCount=255", "--out", dir + "/o.png"});
    ASSERT_EQ(p.exitCode, 0) << p.err;

    TWorld bmp;
    // The bitmap is read back with the program's own loader and checked against the library's run;
    // below it becomes the reference for the PNG.
    ASSERT_FALSE(LoadPicture(dir + "/o.bmp", bmp));
    const TSimulation here = RunHere(Options({"--ticks", "150", "--set", "AntCount=255"}));
    EXPECT_EQ(bmp.Pixels, here.World.Pixels);

    const QImage png =
        QImage(QString::fromStdString(dir + "/o.png"), "png").convertToFormat(QImage::Format_RGB32);
    // A PNG that cannot be read gives a null image of size 0 by 0 and stops here. Equal sizes also
    // keep the loops below within both pictures.
    ASSERT_EQ(png.width(), bmp.Width);
    ASSERT_EQ(png.height(), bmp.Height);
    // Differences are counted, so a wrong picture gives one failure with a number and not one for
    // every pixel.
    int differing = 0;
    for (int y = 0; y < bmp.Height; ++y) {
        for (int x = 0; x < bmp.Width; ++x) {
            const QRgb c = png.pixel(x, y);
            // The world keeps red in the lowest byte, while QRgb has blue there, so the value is
            // put together again before comparing. Red 1, green 2 and blue 3 give 1 + 512 + 196608
            // = 197121, or 0x030201.
            if ((qRed(c) | qGreen(c) << 8 | qBlue(c) << 16) != bmp.Pixel(x, y)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace sotrilka::batch
