// SPDX-License-Identifier: GPL-3.0-or-later
// File names are the bytes given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/frames.h"
#include "batch/plot.h"
#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

// Names are the bytes on the command line, also where they are not UTF-8 (0xE9 is "é" in
// Latin-1): they were read as UTF-8 and came out as other names.
TEST(BatchFileNamesTest, NamesAreTheBytesGiven) {
    const std::string dir = TempDir();
    const std::string world = dir + "/caf\xe9.bmp";
    fs::copy_file(DefaultWorld(), world);
    const BatchResult r = RunBatch(ChartsIfBuilt<std::string>(
        {"--world", world, "--ticks", "2", "--out", dir + "/o\xe9.png", "--state",
         dir + "/s\xe9.txt", "--trace", dir + "/t\xe9.txt", "--stats", dir + "/c\xe9.csv", "--plot",
         dir + "/p\xe9.png", "--frames", dir + "/f\xe9"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<std::string> written = {"caf\xe9.bmp",
                                     "o\xe9.png",
                                     "s\xe9.txt",
                                     "t\xe9.txt",
                                     "c\xe9.csv",
                                     "c\xe9.csv.json",
                                     "f\xe9",
                                     "f\xe9/frame_000000.png",
                                     "f\xe9/frame_000001.png",
                                     "f\xe9/frame_000002.png"};
    if (batch::chartsBuilt()) written.insert("p\xe9.png");
    EXPECT_EQ(Listing(dir), written);

    const std::string missing = dir + "/x\xe9.bmp";
    const BatchResult m = RunBatch({"--world", missing});
    EXPECT_EQ(m.exitCode, 1);
    EXPECT_EQ(m.err, "Cannot open file " + missing + ": No such file or directory.\n");
}

}  // namespace
}  // namespace sotrilka::test
