// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary files of outputs: those a process of this host left when it was killed are
// removed when the output is written again; those of running processes, of other hosts
// and of other outputs stay.
#include "picture/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sotrilka {
namespace {

namespace fs = std::filesystem;

std::string Host() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// A process id that no process has any more.
pid_t EndedPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(OutputFileTest, TemporariesOfKilledProcessesOfThisHostAreRemoved) {
    const fs::path dir =
        fs::temp_directory_path() / ("sotrilka_output_file_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string host = Host();
    const std::string ended = std::to_string(EndedPid());
    const std::string running = std::to_string(getppid());
    struct Left {
        std::string name;
        bool removed;
        bool old = false;  // last written before its pid's process started: the pid reused
    };
    const std::vector<Left> files = {
        {".summary.csv." + host + "." + ended + ".0.0.tmp", true},
        {".summary.csv." + host + "." + ended + ".17.3.tmp", true},
        {".summary.csv." + host + "." + running + ".0.0.tmp", false},
        {".summary.csv." + host + ".1.0.0.tmp", true, true},
        {".summary.csv.other-" + host + "." + ended + ".0.0.tmp", false},
        {".summary.csv." + ended + ".0.0.tmp", false},  // no host: not known to be ours
        {".other.csv." + host + "." + ended + ".0.0.tmp", false},
        {".summary.csv.x." + host + "." + ended + ".0.0.tmp", false},
        {".summary.csv." + host + "." + ended + ".0.tmp", false},
    };
    for (const Left& f : files) {
        std::ofstream(dir / f.name) << "part";
        if (f.old) {
            const utimbuf times{1000, 1000};
            ASSERT_EQ(utime((dir / f.name).c_str(), &times), 0);
        }
    }
    ASSERT_FALSE(WriteWholeFile((dir / "summary.csv").string(), "rows\n"));
    for (const Left& f : files)
        EXPECT_EQ(fs::exists(dir / f.name), !f.removed) << f.name;
    // No temporary file of this process stays, and the output is in place.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++count;
    EXPECT_EQ(count, 1 + 6u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sotrilka
