// SPDX-License-Identifier: GPL-3.0-or-later
// Memory: running out of it ends with a message, and frames in flight fit the budget.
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

// A square white bitmap of `side` pixels.
void WriteWhiteBitmap(const std::string& name, uint32_t side) {
    const uint32_t row = (side * 3 + 3) / 4 * 4;
    std::string bytes = "BM";
    auto put = [&bytes](uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    put(54 + row * side, 4), put(0, 4), put(54, 4);
    put(40, 4), put(side, 4), put(side, 4), put(1, 2), put(24, 2);
    put(0, 4), put(row * side, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    bytes.append(static_cast<size_t>(row) * side, '\xff');
    WriteFile(name, bytes);
}

// The address space the batch runner takes besides its world: its code and the libraries it
// links (a few hundred of MiB with FFmpeg's), read from /proc while it runs a tiny world.
rlim_t StartUpAddressSpace(const std::string& dir) {
    WriteWhiteBitmap(dir + "/tiny.bmp", 8);
    std::vector<std::string> args = {SOTRILKA_BATCH, "--world",    dir + "/tiny.bmp",
                                     "--ticks",      "1000000000", "--quiet"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    rlim_t most = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end) {
        std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmPeak:"))
                most = std::max<rlim_t>(most, std::stoull(line.substr(7)) << 10);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    fs::remove(dir + "/tiny.bmp");
    EXPECT_GT(most, 0u);
    return most;
}

// Sixteen runs at once of a 2048 x 2048 world do not fit under the limit that one run fits
// under: the sweep ends with a message, and no summary file; it once ended in an abort.
TEST(BatchMemoryTest, RunningOutOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address limit";
#endif
    const std::string dir = TempDir();
    // One run of a 4096 x 4096 world needs 64 MiB beside the picture's 64 MiB; sixteen at
    // once need far more than the limit, whichever of them overlap, and one alone fits. The
    // limit is counted on from what the program itself takes, which its libraries decide.
    WriteWhiteBitmap(dir + "/big.bmp", 4096);
    const ResourceLimit limit{RLIMIT_AS, StartUpAddressSpace(dir) + (rlim_t{256} << 20)};
    const std::vector<std::string> sweep = {"--world",   dir + "/big.bmp", "--ticks", "1",
                                            "--summary", dir + "/u.csv",   "--sweep"};
    std::vector<std::string> one = sweep;
    one.insert(one.end(), {"AntCount=1:2:1", "--jobs", "1"});
    const BatchResult fits = RunBatch(one, {}, limit);
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
    fs::remove(dir + "/u.csv");
    fs::remove(dir + "/u.csv.json");

    std::vector<std::string> many = sweep;
    many.insert(many.end(), {"AntCount=1:16:1", "--jobs", "16"});
    const BatchResult r = RunBatch(many, {}, limit);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Not enough memory for the run.\n");
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"big.bmp"}));
}

// The frames in flight are bounded by memory: a 4096 x 4096 world once had 16 copies
// (1 GiB) waiting beside the workers' pictures.
TEST(BatchMemoryTest, FramesInFlightFitTheBudget) {
    for (const uint64_t side : {64u, 1024u, 2048u, 4096u, 8192u, 16384u}) {
        for (const unsigned cores : {1u, 2u, 4u, 15u, 64u}) {
            const uint64_t bytes = side * side * 4;
            const batch::FramePlan plan = batch::planFrames(bytes, cores);
            SCOPED_TRACE(std::to_string(side) + " on " + std::to_string(cores) + " cores");
            EXPECT_GE(plan.workers, 1u);
            EXPECT_GE(plan.copies, plan.workers);
            EXPECT_LE(plan.copies, 2 * plan.workers);
            EXPECT_LE(plan.workers, std::max(1u, std::min(8u, cores - 1)));
            if (plan.copies > 1) {
                EXPECT_LE((plan.copies + plan.workers) * bytes, batch::FrameMemoryBudget);
            }
        }
    }
    // Small worlds keep every worker busy.
    EXPECT_EQ(batch::planFrames(627 * 417 * 4, 15).workers, 8u);
    EXPECT_EQ(batch::planFrames(627 * 417 * 4, 15).copies, 16u);
}

}  // namespace
}  // namespace sotrilka::test
