// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered frames of the world every K ticks.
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

namespace fs = std::filesystem;

TEST(BatchFramesTest, NumberedFramesShowTheWorldEveryKTicks) {
    const std::string dir = TempDir();
    const BatchResult r = RunBatch(Args({"--ticks", "250", "--frames", dir + "/f/g", "--every",
                                         "100", "--out", dir + "/last.bmp"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir + "/f/g"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The start, then ticks 100 and 200; 250 is not a multiple of 100.
    EXPECT_EQ(names, (std::vector<std::string>{"frame_000000.png", "frame_000001.png",
                                               "frame_000002.png"}));

    // Frame n is the world after n * K ticks, every pixel exact.
    for (const auto& [frame, ticks] :
         {std::pair{"frame_000000.png", "0"}, {"frame_000002.png", "200"}}) {
        const BatchResult shorter = RunBatch(Args({"--ticks", ticks, "--out", dir + "/w.bmp"}));
        ASSERT_EQ(shorter.exitCode, 0) << shorter.err;
        TWorld expected, actual;
        ASSERT_FALSE(LoadPicture(dir + "/w.bmp", expected));
        const QImage image(QString::fromStdString(dir + "/f/g/" + frame));
        ASSERT_FALSE(image.isNull()) << frame;
        ASSERT_EQ(image.width(), expected.Width);
        ASSERT_EQ(image.height(), expected.Height);
        for (int32_t y = 0; y < expected.Height; ++y) {
            for (int32_t x = 0; x < expected.Width; ++x) {
                const QRgb c = image.pixel(x, y);
                const int32_t v = qBlue(c) << 16 | qGreen(c) << 8 | qRed(c);
                ASSERT_EQ(v, expected.Pixel(x, y)) << frame << " at " << x << "," << y;
            }
        }
    }

    // Numbers are as wide as the last one needs, at least six digits.
    const BatchResult many = RunBatch(
        Args({"--ticks", "2000000", "--stopped", "--frames", dir + "/many", "--every", "1000000"}));
    ASSERT_EQ(many.exitCode, 0) << many.err;
    EXPECT_TRUE(fs::exists(dir + "/many/frame_000002.png"));

    // A frame that cannot be written (a folder holds its name) fails the run, once.
    fs::create_directories(dir + "/taken/frame_000001.png");
    const BatchResult clash =
        RunBatch(Args({"--ticks", "300", "--frames", dir + "/taken", "--every", "100"}));
    EXPECT_EQ(clash.exitCode, 1);
    EXPECT_NE(clash.err.find("frame_000001.png"), std::string::npos) << clash.err;
    EXPECT_EQ(std::count(clash.err.begin(), clash.err.end(), '\n'), 1) << clash.err;

    // A folder that cannot be made fails before any tick.
    WriteFile(dir + "/file", "x");
    const BatchResult blocked = RunBatch(Args({"--frames", dir + "/file/sub"}));
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.err.find("Cannot create folder"), std::string::npos) << blocked.err;
}

}  // namespace
}  // namespace sotrilka::test
