// SPDX-License-Identifier: GPL-3.0-or-later
// Unwritable outputs fail before the first tick.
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

// An output that cannot be made is found before the first tick: these runs would take
// hours otherwise. The frames folder was once found unwritable only after the whole run.
TEST(BatchOutputChecksTest, UnwritableOutputsFailBeforeTheFirstTick) {
    const std::string dir = TempDir();
    const std::string locked = dir + "/locked";
    // Root writes into any folder it may not: only a read-only file system stops it.
    Mount readOnly(locked, "size=1m,mode=0755");
    if (readOnly.mounted()) {
        ASSERT_EQ(::mount(nullptr, locked.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else if (::geteuid() != 0) {
        ::chmod(locked.c_str(), 0555);
    } else {
        GTEST_SKIP() << "root without a read-only folder to try";
    }
    const std::string reason = readOnly.mounted() ? "Read-only file system" : "Permission denied";
    const struct {
        std::string option;
        std::string name;
        std::string message;
    } cases[] = {
        {"--state", locked + "/s.txt", "Cannot create file " + locked + "/s.txt: " + reason},
        {"--trace", locked + "/t.txt", "Cannot create file " + locked + "/t.txt: " + reason},
        {"--stats", locked + "/c.csv", "Cannot create file " + locked + "/c.csv: " + reason},
        {"--out", locked + "/o.bmp", "Cannot create file " + locked + "/o.bmp: " + reason},
        {"--plot", locked + "/p.png", "Cannot create file " + locked + "/p.png: " + reason},
        {"--summary", locked + "/u.csv", "Cannot create file " + locked + "/u.csv: " + reason},
        {"--frames", locked, "Cannot write into folder " + locked + ": " + reason},
        {"--frames", locked + "/sub", "Cannot create folder " + locked + "/sub: " + reason},
        {"--out", dir + "/no/such/o.bmp",
         "Cannot create file " + dir + "/no/such/o.bmp: No such file or directory"},
    };
    for (const auto& c : cases) {
        if (c.option == "--plot" && !batch::chartsBuilt()) continue;  // refused in that build
        // The processor time limit ends a run that got past the check.
        const BatchResult r = RunBatch(Args({"--ticks", "4000000000", c.option, c.name}), {},
                                       ResourceLimit{RLIMIT_CPU, 30});
        EXPECT_EQ(r.exitCode, 1) << c.option;
        EXPECT_EQ(r.err, c.message + ".\n");
    }
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"locked"}));
}

}  // namespace
}  // namespace sotrilka::test
