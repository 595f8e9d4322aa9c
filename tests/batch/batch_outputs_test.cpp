// SPDX-License-Identifier: GPL-3.0-or-later
// The --out pictures: every value kept, and a failed write exits one and leaves no file.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/outputs.h"
#include "batch/run.h"
#include "batch/single_run.h"
#include "batch/sweep.h"
#include "observe/state_text.h"
#include "observe/trace.h"
#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"

namespace sotrilka::batch {
namespace {

using namespace sotrilka::observe;

// Each value that means something to the simulation, next to its neighbours.
TSimulation SimulationWithEveryClass() {
    // The list must keep exactly 6 * 5 = 30 entries to fill the world, which is laid out row by
    // row: 253 is the first pixel of the second row.
    std::vector<int32_t> values = {0,        1,        2,        250,      251,      252,
                                   253,      254,      255,      256,      257,      0x007FFF,
                                   0x008000, 0x008001, 0x008080, 0x008081, 0x008082, 0x0080CE,
                                   0x0080FF, 0x008100, 0x80007F, 0x800080, 0x800081, 0xFEFFFF,
                                   0xFF0000, 0xFF0096, 0xFF0097, 0x123456, 0xFFFFFE, 0xFFFFFF};
    TSimulation sim;
    sim.World.Assign(6, 5, values);
    return sim;
}

// Writes the same world once as a bitmap and once as a PNG, reads each back and compares the raw
// values, so a lossy or channel-swapping writer fails for the format concerned.
TEST(BatchOutputsTest, PicturesKeepEveryValue) {
    const std::string dir = test::TempDir();
    const TSimulation sim = SimulationWithEveryClass();
    BatchOptions bmp;
    bmp.out = dir + "/world.bmp";
    BatchOptions png;
    png.out = dir + "/world.png";
    // Collects the writer's messages, which are shown only if an exit code is not ExitOk.
    std::ostringstream err;
    ASSERT_EQ(writeFinalOutputs(bmp, sim, err), ExitOk) << err.str();
    ASSERT_EQ(writeFinalOutputs(png, sim, err), ExitOk) << err.str();

    for (const std::string& name : {bmp.out, png.out}) {
        TWorld back;
        if (name.ends_with(".png")) {
            // The loader takes bitmaps only; read the PNG as the image it is.
            QImage image(QString::fromStdString(name), "png");
            // A null image means that the file is missing or is not a readable PNG; stopping here
            // avoids comparing an empty raster.
            ASSERT_FALSE(image.isNull());
            image = image.convertToFormat(QImage::Format_RGB32);
            std::vector<int32_t> pixels;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb c = image.pixel(x, y);
                    // Turns Qt's colour into a raster value with red in the low byte: pure blue
                    // becomes 0xFF0000, pure red 0x0000FF.
                    pixels.push_back(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
                }
            }
            back.Assign(image.width(), image.height(), std::move(pixels));
        } else {
            // LoadPicture hands back an error or nothing, so false is the good case.
            ASSERT_FALSE(LoadPicture(name, back));
        }
        EXPECT_EQ(back.Width, 6);
        EXPECT_EQ(back.Height, 5);
        EXPECT_EQ(back.Pixels, sim.World.Pixels);
    }

    const std::string header = test::ReadFile(bmp.out);
    ASSERT_GE(header.size(), 54u);
    EXPECT_EQ(header.substr(0, 2), "BM");
    uint16_t bitsPerPixel = 0;
    // The bit depth is a two-byte field at offset 28. Copying it avoids an unaligned read, and the
    // number comes out right where the machine is little-endian, as the file is.
    std::memcpy(&bitsPerPixel, header.data() + 28, 2);
    EXPECT_EQ(bitsPerPixel, 24);
}

TEST(BatchOutputsTest, FailedWritesExitOneAndLeaveNoFile) {
    const std::string dir = test::TempDir();
    const std::string missing = dir + "/no/such/folder";
    // A separate run for each option, so that one failed output cannot hide another. The message
    // must name the target and end with a full stop and a newline.
    for (const char* option : {"--state", "--trace", "--out"}) {
        const std::string target = missing + "/file.bmp";
        const test::BatchResult r =
            test::RunBatch({"--world", test::DefaultWorld(), "--ticks", "2", option, target});
        EXPECT_EQ(r.exitCode, 1) << option;
        EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - 2), ".\n") << r.err;
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

}  // namespace
}  // namespace sotrilka::batch
