// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every input of fuzz/corpus/<target>/ and fuzz/regressions/<target>/ through the
// check its fuzz target makes (fuzz/checks), so that a fault once found stays mended and
// the seeds stay valid, with or without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/checks/checks.h"

namespace sotrilka::fuzz {

// A target by its name in test names and messages.
void PrintTo(const TFuzzCheck& check, std::ostream* out) {
    *out << check.Name;
}

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !name.starts_with(".") && !name.ends_with(".md")) {
            files.push_back(entry.path());
        }
    }
    return files;
}

class FuzzReplayTest : public testing::TestWithParam<TFuzzCheck> {};

TEST_P(FuzzReplayTest, EverySeedAndRegressionKeepsTheChecks) {
    const TFuzzCheck check = GetParam();
    const fs::path root = SOTRILKA_FUZZ_DIR;
    const auto seeds = Inputs(root / "corpus" / check.Name);
    ASSERT_FALSE(seeds.empty()) << "no seeds for " << check.Name;
    auto files = seeds;
    const auto regressions = Inputs(root / "regressions" / check.Name);
    files.insert(files.end(), regressions.begin(), regressions.end());
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        EXPECT_EQ(check.Check(bytes), std::nullopt) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, testing::ValuesIn(FuzzChecks()),
                         [](const testing::TestParamInfo<TFuzzCheck>& target) {
                             return std::string(target.param.Name);
                         });

}  // namespace
}  // namespace sotrilka::fuzz
