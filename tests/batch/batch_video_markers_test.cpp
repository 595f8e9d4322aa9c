// SPDX-License-Identifier: GPL-3.0-or-later
// --video --markers: the lab's lesson view over the frames, drawn where the agents and the
// trails are and nowhere else.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "markers/agent_markers.h"
#include "picture/picture_file.h"
#include "run/checkpoint.h"
#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

// Every frame of a video as ffmpeg decodes it, as raster values, one frame after another.
std::vector<int32_t> DecodedValues(const std::string& file, const std::string& dir) {
    const std::string raw = dir + "/decoded.rgb";
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + file +
                                "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 '" + raw + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::string bytes = ReadFile(raw);
    fs::remove(raw);
    std::vector<int32_t> values(bytes.size() / 3);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[3 * i + k]); };
        values[i] = byte(2) << 16 | byte(1) << 8 | byte(0);
    }
    return values;
}

// The world of a checkpoint, with the lab's lesson view drawn over it as the lab draws it.
std::vector<int32_t> LessonView(const TSimulation& sim) {
    std::vector<int32_t> pixels = sim.World.Pixels;
    QImage image(reinterpret_cast<uchar*>(pixels.data()), sim.World.Width, sim.World.Height,
                 QImage::Format_RGBX8888);
    QPainter painter(&image);
    DrawLessonOverlays(painter, sim, WholeWorldFrame(sim.World), TLessonOverlays{});
    painter.end();
    for (int32_t& v : pixels)
        v &= 0xFFFFFF;  // the spare byte, which the painter fills
    return pixels;
}

// Whether a pixel lies within reach of what the lesson view draws: an agent's marker or a
// pixel of a track, trail mark or trail head (widened by a pixel each way, antialiased).
bool NearAnOverlay(const TSimulation& sim, int32_t x, int32_t y) {
    const int reach = MarkerSizeDefault / 2 + 2;
    const auto near = [&](int32_t ax, int32_t ay, int r) {
        return std::abs(ax - x) <= r && std::abs(ay - y) <= r;
    };
    for (int n = 0; n < sim.Params.AntCount; ++n)
        if (near(sim.Ants[n].X, sim.Ants[n].Y, reach)) return true;
    for (int32_t k = 0; k < GuardsInUse(sim.Params); ++k)
        if (sim.Guards[k].Active && near(sim.Guards[k].X, sim.Guards[k].Y, reach)) return true;
    for (int32_t p = 0; p < PredatorsInUse(sim.Params); ++p)
        if (sim.Predators[p].Active && near(sim.Predators[p].X, sim.Predators[p].Y, reach))
            return true;
    const TWorld& w = sim.World;
    for (int32_t dy = -2; dy <= 2; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx) {
            const int32_t v = w.Pixel(x + dx, y + dy);
            if (v >= 1 && v <= TrailHead) return true;
        }
    }
    return false;
}

// Each frame is the run's world at its tick with the lab's lesson view over it, exactly;
// it differs from --frames's picture of that tick only near the agents and the trails,
// and does somewhere.
TEST(BatchVideoMarkersTest, TheFramesShowTheLessonViewWhereTheAgentsAndTrailsAre) {
    const std::string dir = TempDir();
    std::vector<std::string> args = {"--ticks",  "300",     "--every",      "150",      "--frames",
                                     dir + "/f", "--video", dir + "/m.png", "--markers"};
    for (const char* tick : {"0", "150", "300"})
        args.insert(args.end(), {"--at", std::string(tick) + ":save=" + dir + "/c" + tick});
    const BatchResult r = RunBatch(Args(args, MaximumCounts));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<int32_t> decoded = DecodedValues(dir + "/m.png", dir);
    int n = 0;
    for (const char* tick : {"0", "150", "300"}) {
        SCOPED_TRACE(std::string("tick ") + tick);
        run::Checkpoint checkpoint;
        ASSERT_FALSE(run::readCheckpoint(ReadFile(dir + "/c" + tick), checkpoint));
        const TSimulation& sim = *checkpoint.sim;
        TWorld raw;
        ASSERT_FALSE(LoadPicture(dir + "/f/frame_00000" + std::to_string(n) + ".png", raw));
        ASSERT_EQ(raw.Pixels, sim.World.Pixels);
        const size_t size = raw.Pixels.size();
        ASSERT_GE(decoded.size(), (n + 1) * size);
        const std::vector<int32_t> frame(decoded.begin() + n * size,
                                         decoded.begin() + (n + 1) * size);
        EXPECT_TRUE(frame == LessonView(sim)) << "not the lab's drawing of the same state";
        size_t differ = 0;
        for (int32_t y = 0; y < raw.Height; ++y) {
            for (int32_t x = 0; x < raw.Width; ++x) {
                if (frame[raw.Index(x, y)] == raw.Pixel(x, y)) continue;
                ++differ;
                ASSERT_TRUE(NearAnOverlay(sim, x, y)) << "drawn at " << x << "," << y;
            }
        }
        EXPECT_GT(differ, 0u);
        ++n;
    }
    EXPECT_EQ(decoded.size(), n * static_cast<size_t>(624 * 417));
}

}  // namespace
}  // namespace sotrilka::test
