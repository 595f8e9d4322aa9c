// SPDX-License-Identifier: GPL-3.0-or-later
// The chart of the statistics: drawn without a display, and sampled at a step that holds
// for any tick count.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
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
#include "world/colours.h"

namespace sotrilka::test {
namespace {

TEST(BatchPlotTest, ChartIsDrawnWithoutADisplay) {
    const std::string dir = TempDir();
    // Even when told to use a display server that is not there.
    const BatchResult r =
        RunBatch(Args({"--ticks", "600", "--plot", dir + "/p.png"}, MaximumCounts),
                 {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const QImage image(QString::fromStdString(dir + "/p.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1600, 1100));
    // Lines in several colours on white, and text: far more than a blank page.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 50u);
    // The header's two lines are the PNG's text too.
    EXPECT_EQ(image.text("Title").toStdString(),
              "Sotrilka: prostredi1.bmp, 600 ticks, ants, guards and predators");
    EXPECT_EQ(image.text("Description").toStdString().rfind("AntCount 255, ", 0), 0u)
        << image.text("Description").toStdString();

    const BatchResult unwritable =
        RunBatch(Args({"--ticks", "10", "--plot", dir + "/no/such/folder/p.png"}));
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("Cannot create file"), std::string::npos) << unwritable.err;
}

// The chart's sampling step holds for every tick count: it once overflowed near 2^64 and
// asked for a vector of 2^64 points.
TEST(BatchPlotTest, StepHoldsForAnyTickCount) {
    for (const uint64_t ticks :
         {uint64_t{0}, uint64_t{1}, uint64_t{1999}, uint64_t{2000}, uint64_t{2001},
          uint64_t{1} << 40, UINT64_MAX - 1998, UINT64_MAX - 1, UINT64_MAX}) {
        const uint64_t step = batch::plotStep(ticks);
        EXPECT_GE(step, 1u) << ticks;
        EXPECT_LE(ticks / step, batch::PlotPointsMax) << ticks;
        EXPECT_LE(step - 1, ticks / batch::PlotPointsMax) << ticks;  // no coarser than needed
    }
}

}  // namespace
}  // namespace sotrilka::test
