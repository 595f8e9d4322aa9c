// SPDX-License-Identifier: GPL-3.0-or-later
// A run ended by a signal leaves no temporary file.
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

// Starts sotrilka_batch with its output thrown away, SIGHUP ignored if asked (as nohup does).
pid_t StartBatch(std::vector<std::string> args, bool ignoreHangup) {
    std::string program = SOTRILKA_BATCH;
    std::vector<char*> argv{program.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            ::signal(signal, signal == SIGHUP && ignoreHangup ? SIG_IGN : SIG_DFL);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// A run stopped by a signal while it writes its statistics leaves neither the temporary
// file nor a changed old file, and ends as the signal ends a program; a signal that was
// ignored when it started stays ignored.
TEST(BatchSignalTest, ARunEndedByASignalLeavesNoTemporaryFile) {
    const std::string dir = TempDir();
    const std::string stats = dir + "/stats.csv";
    for (const auto& [signal, ignoreHangup] :
         {std::pair{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}}) {
        SCOPED_TRACE(::strsignal(signal) + std::string(ignoreHangup ? ", SIGHUP ignored" : ""));
        WriteFile(stats, "old\n");
        const pid_t pid =
            StartBatch(Args({"--ticks", "1000000000", "--stats", stats, "--stats-every", "1000"}),
                       ignoreHangup);
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Listing(dir).size() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(Listing(dir).size(), 2u) << "no temporary file beside the old one";
        if (ignoreHangup) {
            ::kill(pid, SIGHUP);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "ended by an ignored SIGHUP";
        }
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(Listing(dir), std::set<std::string>{"stats.csv"});
        EXPECT_EQ(ReadFile(stats), "old\n");
    }
}

// A video being written when the run is interrupted goes as every unfinished output goes:
// neither a part of it nor its name is left.
TEST(BatchSignalTest, AVideoInterruptedLeavesNothing) {
    const std::string dir = TempDir();
    for (const char* video : {"v.webm", "v.png"}) {
        SCOPED_TRACE(video);
        const pid_t pid = StartBatch(
            Args({"--ticks", "1000000000", "--video", dir + "/" + video, "--every", "50"}), false);
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Listing(dir).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(Listing(dir).size(), 1u) << "no temporary file of the video";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // frames on their way
        ::kill(pid, SIGINT);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
        EXPECT_EQ(Listing(dir), std::set<std::string>{});
    }
}

}  // namespace
}  // namespace sotrilka::test
