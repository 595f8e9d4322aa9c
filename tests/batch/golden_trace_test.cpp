// SPDX-License-Identifier: GPL-3.0-or-later
// The default world run hard for 2000 ticks, hashed tick by tick, against a committed
// trace. After a deliberate change of behaviour, regenerate it with
// tests/batch/update_golden.sh or the update_batch_golden build target.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/batch/batch_process.h"

namespace sotrilka {
namespace {

TEST(GoldenTraceTest, DefaultWorldWithMaximumCounts) {
    const std::string golden = test::ReadFile(SOTRILKA_GOLDEN_DIR "/default_max_2000.trace");
    ASSERT_FALSE(golden.empty()) << "missing golden trace; run tests/batch/update_golden.sh";

    const std::string dir = test::TempDir();
    const test::BatchResult r = test::RunBatch(
        {"--world", test::DefaultWorld(), "--ticks", "2000", "--set", "AntCount=255", "--set",
         "GuardCount=100", "--set", "PredatorCount=100", "--trace", dir + "/t.trace"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string actual = test::ReadFile(dir + "/t.trace");
    if (actual == golden) return;

    std::istringstream a(actual), g(golden);
    std::string lineA, lineG;
    for (int n = 1;; ++n) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreG = static_cast<bool>(std::getline(g, lineG));
        if (!moreA && !moreG) break;
        if (!moreA || !moreG || lineA != lineG) {
            FAIL() << "trace departs from the golden one at line " << n << "\n  golden: " << lineG
                   << "\n  actual: " << lineA
                   << "\nIf the change is meant, run tests/batch/update_golden.sh";
        }
    }
    FAIL() << "traces differ in line endings";
}

}  // namespace
}  // namespace sotrilka
