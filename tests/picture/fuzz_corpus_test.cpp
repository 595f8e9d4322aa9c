// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the fuzzer's seed corpus and every crash reproducer it has found through the loader,
// checking what the fuzzer checks: a failed load leaves the world as it was, a successful one
// gives a consistent raster of 24-bit values, and file and memory paths agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture_file.h"

namespace sotrilka {
namespace {

std::vector<std::filesystem::path> FuzzInputs() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"corpus/picture", "regressions/picture"}) {
        const auto dir = std::filesystem::path(SOTRILKA_FUZZ_DIR) / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.' &&
                entry.path().extension() != ".md") {
                files.push_back(entry.path());
            }
        }
    }
    return files;
}

TEST(FuzzCorpusTest, EveryInputLoadsCleanlyOrLeavesTheWorld) {
    const auto files = FuzzInputs();
    ASSERT_FALSE(files.empty()) << "no inputs under " << SOTRILKA_FUZZ_DIR;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        TWorld world;
        world.Assign(2, 1, {0x123456, 0x008081});
        const auto error = LoadPictureFromBytes(bytes, world);
        if (error) {
            EXPECT_FALSE(error->empty());
            EXPECT_EQ(world.Width, 2);
            EXPECT_EQ(world.Height, 1);
            EXPECT_EQ(world.Pixels, (std::vector<int32_t>{0x123456, 0x008081}));
        } else {
            EXPECT_GT(world.Width, 0);
            EXPECT_GT(world.Height, 0);
            ASSERT_EQ(world.Pixels.size(),
                      static_cast<size_t>(world.Width) * static_cast<size_t>(world.Height));
            for (const int32_t v : world.Pixels)
                ASSERT_TRUE(v >= 0 && v <= 0xFFFFFF) << v;
        }
        TWorld fromFile;
        fromFile.Assign(2, 1, {0x123456, 0x008081});
        EXPECT_EQ(LoadPicture(path.string(), fromFile),
                  error ? std::optional<std::string>(path.string() + ": " + *error) : error);
        EXPECT_EQ(fromFile.Pixels, world.Pixels);
    }
}

}  // namespace
}  // namespace sotrilka
