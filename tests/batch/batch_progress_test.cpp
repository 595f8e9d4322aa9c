// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line: shown on a terminal only, and silenced by --quiet.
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
#include "tests/batch/batch_support.h"
#include "world/colours.h"

namespace sotrilka::test {
namespace {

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

}  // namespace
}  // namespace sotrilka::test
