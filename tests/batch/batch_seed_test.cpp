// SPDX-License-Identifier: GPL-3.0-or-later
// --seed: seed zero is the programs' own run, and other seeds differ.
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

// Runs the program for 300 ticks under different seeds and compares the whole trace texts. Seed 7
// is run twice, to show that a seed other than zero is repeatable as well as different.
TEST(BatchSeedTest, SeedZeroIsTheProgramsOwnRunAndOthersDiffer) {
    const std::string dir = TempDir();
    auto trace = [&](const std::vector<std::string>& more) {
        // The name joins the argument count and the last argument: "t0" without a seed, "t27" for
        // seed 7. The repeated run overwrites its file, whose text was already read.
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

}  // namespace
}  // namespace sotrilka::test
