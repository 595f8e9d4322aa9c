// SPDX-License-Identifier: GPL-3.0-or-later
// The FNV-1a trace hashes: known values, and lines that match the raster and the state
// text.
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
#include "tests/batch/state_text_words.h"

namespace sotrilka::batch {
namespace {

using namespace sotrilka::observe;

// FNV-1a 64, byte by byte, written out again here so that the runner's is checked
// against something independent of it.
uint64_t HandFnv(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001b3ULL;
    return h;
}

void PushLittleEndian(std::vector<uint8_t>& bytes, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

uint64_t HandRasterHash(const TWorld& w) {
    std::vector<uint8_t> bytes;
    PushLittleEndian(bytes, w.Width);
    PushLittleEndian(bytes, w.Height);
    for (int32_t y = 0; y < w.Height; ++y) {
        for (int32_t x = 0; x < w.Width; ++x)
            PushLittleEndian(bytes, w.Pixel(x, y));
    }
    return HandFnv(bytes);
}

TEST(TraceHashTest, KnownValues) {
    EXPECT_EQ(hashHex(fnv1a("")), "cbf29ce484222325");
    EXPECT_EQ(hashHex(fnv1a("a")), "af63dc4c8601ec8c");
    EXPECT_EQ(hashHex(fnv1a("foobar")), "85944171f73967e8");

    // A 1 x 1 raster holding the nest floor: bytes 01 00 00 00, 01 00 00 00, 81 80 00 00.
    TWorld one;
    one.Assign(1, 1, {NestColour});
    EXPECT_EQ(rasterHash(one), HandFnv({1, 0, 0, 0, 1, 0, 0, 0, 0x81, 0x80, 0, 0}));

    // Rows before columns, and negative values as two's complement.
    TWorld wide;
    wide.Assign(3, 2, {1, 2, 3, 4, 5, -1});
    EXPECT_EQ(rasterHash(wide), HandRasterHash(wide));
    TWorld tall;
    tall.Assign(2, 3, {1, 2, 3, 4, 5, -1});
    EXPECT_NE(rasterHash(tall), rasterHash(wide));
    EXPECT_EQ(hashHex(0x0123456789abcdefULL), "0123456789abcdef");
    EXPECT_EQ(hashHex(0), "0000000000000000");
}

// A 1 x 1 white world. Stopped, nothing moves: the nest disc covers the one pixel, and
// every hash can be worked out by hand.
TEST(TraceHashTest, LinesMatchTheRasterAndTheStateText) {
    const std::string dir = test::TempDir();
    TWorld white;
    white.Assign(1, 1, {FreeColour});
    ASSERT_FALSE(SavePicture(dir + "/one.bmp", white));

    const std::vector<std::string> files = {"--trace",      dir + "/t.txt", "--state",
                                            dir + "/s.txt", "--out",        dir + "/o.bmp"};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--world", dir + "/one.bmp", "--ticks", "3"});
        args.insert(args.end(), files.begin(), files.end());
        const test::BatchResult r = test::RunBatch(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.err.empty() && r.out.empty());
    };
    auto stateHash = [&] {
        const std::string state = test::ReadFile(dir + "/s.txt");
        return hashHex(HandFnv(std::vector<uint8_t>(state.begin(), state.end())));
    };

    run({"--stopped"});
    const std::string nestPixel = hashHex(HandFnv({1, 0, 0, 0, 1, 0, 0, 0, 0x81, 0x80, 0, 0}));
    EXPECT_EQ(test::ReadFile(dir + "/t.txt"), "1 1 " + nestPixel + " " + stateHash() + "\n" +
                                                  "2 1 " + nestPixel + " " + stateHash() + "\n" +
                                                  "3 1 " + nestPixel + " " + stateHash() + "\n");

    // Running: the last line describes what --state and --out hold after the run.
    run({});
    const std::vector<std::string> lines = Lines(test::ReadFile(dir + "/t.txt"));
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> m;
    for (size_t i = 0; i < lines.size(); ++i) {
        m = Words(lines[i], "uuhh");
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(m[0], std::to_string(i + 1));
    }
    TWorld out;
    ASSERT_FALSE(LoadPicture(dir + "/o.bmp", out));
    ASSERT_EQ(out.Width * out.Height, 1);
    EXPECT_EQ(m[2], hashHex(HandRasterHash(out)));
    EXPECT_EQ(m[3], stateHash());
    EXPECT_EQ(Lines(test::ReadFile(dir + "/s.txt"))[0], "TickCount " + m[1]);
}

}  // namespace
}  // namespace sotrilka::batch
