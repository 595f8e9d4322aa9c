// SPDX-License-Identifier: GPL-3.0-or-later
// Experiment files: the same summary as the command line, quoted lines and one option on a
// line.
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
        EXPECT_EQ(r.err, "sotrilka_batch: cannot read --experiment " + name +
                             ": it is not a regular file (see --help)\n");
    }
    const BatchResult none = RunBatch({"--experiment", dir + "/none.txt"});
    EXPECT_EQ(none.err, "sotrilka_batch: cannot read --experiment " + dir +
                            "/none.txt: No such file or directory (see --help)\n");
    const BatchResult huge = RunBatch({"--experiment", dir + "/huge.txt"});
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_NE(huge.err.find("huge.txt is over 1 MiB"), std::string::npos) << huge.err;
}

// Every file an experiment names is beside it, wherever it is run from: the checkpoint of
// a save as well as the trace (the save once went to the current folder).
TEST(BatchExperimentFileTest, ASaveIsWrittenBesideTheFile) {
    const std::string dir = TempDir();
    fs::create_directories(dir + "/sub");
    WriteFile(dir + "/sub/e.txt",
              "--world " + DefaultWorld() + "\n--ticks 10\n--at 5:save=s.run\n--trace t.txt\n");
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    const BatchResult r = RunBatch({"--experiment", "sub/e.txt"});
    fs::current_path(before);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir + "/sub/t.txt"));
    EXPECT_TRUE(fs::exists(dir + "/sub/s.run"));
    EXPECT_FALSE(fs::exists(dir + "/s.run"));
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

}  // namespace
}  // namespace sotrilka::test
