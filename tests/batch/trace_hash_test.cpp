// SPDX-License-Identifier: GPL-3.0-or-later
// The trace hashes: known values, and lines that match the raster and the state text,
// both worked out again from their definition.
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

// The hashes written out again here from their definition (docs: the trace's hashes), so
// that the runner's are checked against something independent of them.
uint64_t HandMix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint64_t HandRasterHash(const TWorld& w) {
    uint64_t h =
        HandMix(uint64_t{static_cast<uint32_t>(w.Width)} << 32 | static_cast<uint32_t>(w.Height));
    for (int32_t y = 0; y < w.Height; ++y) {
        for (int32_t x = 0; x < w.Width; ++x) {
            const uint64_t i = static_cast<uint64_t>(y) * static_cast<uint64_t>(w.Width) +
                               static_cast<uint64_t>(x);
            h += HandMix(i << 32 | static_cast<uint32_t>(w.Pixel(x, y)));
        }
    }
    return h;
}

// The state hash from the state text's lines: each record's numbers packed into words.
uint64_t HandStateHash(const std::string& text) {
    std::istringstream lines(text);
    lines.imbue(std::locale::classic());
    std::string line;
    std::vector<int64_t> header;
    uint64_t sum = 0;
    auto record = [](uint64_t r, const std::vector<uint64_t>& words) {
        static const uint64_t C[3] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL,
                                      0x165667B19E3779F9ULL};
        uint64_t h = HandMix(r);
        for (size_t k = 0; k < words.size(); ++k)
            h += words[k] * C[k];
        return HandMix(h);
    };
    auto u32 = [](int64_t v) { return uint64_t{static_cast<uint32_t>(v)}; };
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::vector<int64_t> n;
        for (int64_t v = 0; in >> v;)
            n.push_back(v);
        if (word == "TickCount" || word == "Running" || word == "RandomState") {
            header.push_back(n.at(0));
        } else if (word ==
                   "Ant") {  // n X Y carrying exploring laying erasing lost heading under steps
            sum +=
                record(u32(n[0]), {u32(n[1]) | u32(n[2]) << 32,
                                   u32(n[3]) | u32(n[4]) << 8 | u32(n[5]) << 16 | u32(n[6]) << 24 |
                                       u32(n[7]) << 32 | (u32(n[8]) & 0xFF) << 40,
                                   u32(n[9]) | u32(n[10]) << 32});
        } else if (word == "Guard") {  // k X Y heading alarm under active responding
            sum += record(256 + u32(n[0]), {u32(n[1]) | u32(n[2]) << 32,
                                            u32(n[3]) | u32(n[4]) << 8 | u32(n[5]) << 32,
                                            u32(n[6]) | u32(n[7]) << 8});
        } else if (word == "Predator") {  // i X Y heading adjacent opponent under fight active
            sum += record(407 + u32(n[0]), {u32(n[1]) | u32(n[2]) << 32,
                                            u32(n[3]) | u32(n[4]) << 8 | u32(n[5]) << 32,
                                            u32(n[6]) | u32(n[7]) << 32 | u32(n[8]) << 48});
        } else {
            ADD_FAILURE() << "unknown line " << line;
        }
    }
    EXPECT_EQ(header.size(), 3u);
    return sum + record(0, {u32(header[2]) | u32(header[0]) << 32 | u32(header[1]) << 48});
}

TEST(TraceHashTest, KnownValues) {
    // SplitMix64's first outputs from the seed 0 (its own reference values).
    EXPECT_EQ(HashMix(0), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(HashMix(0x9E3779B97F4A7C15ULL), 0x6E789E6AA1B965F4ULL);

    // A 1 x 1 raster holding the nest floor: the size term and one pixel's.
    TWorld one;
    one.Assign(1, 1, {NestColour});
    EXPECT_EQ(rasterHash(one), HandMix(uint64_t{1} << 32 | 1) + HandMix(0x008081));
    EXPECT_EQ(rasterHash(one), HandRasterHash(one));

    // Rows before columns, and negative values as two's complement.
    TWorld wide;
    wide.Assign(3, 2, {1, 2, 3, 4, 5, -1});
    EXPECT_EQ(rasterHash(wide), HandRasterHash(wide));
    TWorld tall;
    tall.Assign(2, 3, {1, 2, 3, 4, 5, -1});
    EXPECT_NE(rasterHash(tall), rasterHash(wide));
    TWorld empty;
    EXPECT_EQ(rasterHash(empty), HandMix(0));
    EXPECT_EQ(hashHex(0x0123456789abcdefULL), "0123456789abcdef");
    EXPECT_EQ(hashHex(0), "0000000000000000");
}

// A 1 x 1 white world, stopped and running, and the default world with the maximum counts:
// every line's hashes are those of the definition, worked out from the picture written
// out and from the state text.
TEST(TraceHashTest, LinesMatchTheRasterAndTheStateText) {
    const std::string dir = test::TempDir();
    TWorld white;
    white.Assign(1, 1, {FreeColour});
    ASSERT_FALSE(SavePicture(dir + "/one.bmp", white));

    const std::vector<std::string> files = {"--trace",      dir + "/t.txt", "--state",
                                            dir + "/s.txt", "--out",        dir + "/o.bmp"};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), files.begin(), files.end());
        const test::BatchResult r = test::RunBatch(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.err.empty() && r.out.empty());
    };
    auto stateHash = [&] { return hashHex(HandStateHash(test::ReadFile(dir + "/s.txt"))); };

    run({"--world", dir + "/one.bmp", "--ticks", "3", "--stopped"});
    TWorld nest;
    nest.Assign(1, 1, {NestColour});
    const std::string nestPixel = hashHex(HandRasterHash(nest));
    EXPECT_EQ(test::ReadFile(dir + "/t.txt"), "1 1 " + nestPixel + " " + stateHash() + "\n" +
                                                  "2 1 " + nestPixel + " " + stateHash() + "\n" +
                                                  "3 1 " + nestPixel + " " + stateHash() + "\n");

    // Running: the last line describes what --state and --out hold after the run.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--world", dir + "/one.bmp", "--ticks", "3"},
          std::vector<std::string>{"--world", test::DefaultWorld(), "--ticks", "1500", "--set",
                                   "AntCount=255", "--set", "GuardCount=100", "--set",
                                   "PredatorCount=100"}}) {
        run(args);
        const std::vector<std::string> lines = Lines(test::ReadFile(dir + "/t.txt"));
        ASSERT_EQ(lines.size(), std::stoul(args[3]));
        std::vector<std::string> m;
        for (size_t i = 0; i < lines.size(); ++i) {
            m = Words(lines[i], "uuhh");
            ASSERT_FALSE(m.empty());
            EXPECT_EQ(m[0], std::to_string(i + 1));
        }
        TWorld out;
        ASSERT_FALSE(LoadPicture(dir + "/o.bmp", out));
        EXPECT_EQ(m[2], hashHex(HandRasterHash(out)));
        EXPECT_EQ(m[3], stateHash());
        EXPECT_EQ(Lines(test::ReadFile(dir + "/s.txt"))[0], "TickCount " + m[1]);
    }
}

}  // namespace
}  // namespace sotrilka::batch
