// SPDX-License-Identifier: GPL-3.0-or-later
// The example worlds of assets/worlds are what assets/make_worlds.py paints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "picture/picture_file.h"
#include "tests/worlds/example_worlds.h"
#include "tick/tick.h"
#include "world/colours.h"
#include "world/settings.h"
#include "world/simulation.h"

namespace sotrilka {
namespace {

using test::ExampleWorlds;

// Runs the generator script into a temporary folder and compares its bitmaps byte for byte with
// the committed ones. The lists of names are compared first, then the contents. ReadAll opens
// files in binary mode so that no byte is translated, and a file that cannot be opened reads as
// empty.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> BitmapNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".bmp") names.push_back(entry.path().filename());
    }
    // Directory iteration has no fixed order, so the names are sorted before lists are compared.
    std::sort(names.begin(), names.end());
    return names;
}

// The committed worlds are exactly what assets/make_worlds.py paints.
TEST(ExampleWorldFilesTest, AreWhatTheGeneratorPaints) {
    const std::string python = SOTRILKA_PYTHON;
    if (python.empty()) GTEST_SKIP() << "no python3 found when the build was configured";
    const std::filesystem::path committed = SOTRILKA_ASSETS_DIR "/worlds";
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sotrilka_worlds_" + std::to_string(::getpid()));
    // Bitmaps left by an earlier process with the same id would otherwise join the list.
    std::filesystem::remove_all(dir);
    // The single quotes keep a path with spaces as one argument in the shell.
    const std::string command =
        "'" + python + "' '" SOTRILKA_ASSETS_DIR "/make_worlds.py' '" + dir.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<std::string> names = BitmapNames(committed);
    EXPECT_EQ(BitmapNames(dir), names);
    EXPECT_EQ(names.size(), std::size(ExampleWorlds));
    for (const std::string& name : names) {
        // EXPECT_TRUE on the comparison keeps binary contents out of the failure message.
        EXPECT_TRUE(ReadAll(dir / name) == ReadAll(committed / name))
            << name << " differs from what assets/make_worlds.py paints";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sotrilka
