// SPDX-License-Identifier: GPL-3.0-or-later
// The --state text, the FNV-1a trace hashes and the --out pictures.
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

// Each line comes back without its newline, and a final newline adds no empty element: "a\nb\n"
// gives two lines, as "a\nb" does, and an empty text gives none. A test that cares about the last
// newline has to check it on the text itself.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits `line` at single spaces and checks each word against `shape`, one letter a word:
// u unsigned decimal, i signed decimal, b 0 or 1, h 16 lowercase hex digits, w any word.
std::vector<std::string> Words(const std::string& line, std::string_view shape) {
    // Splitting at each single space turns a double space into an empty word, which no letter of
    // the shape accepts, so stray spacing inside a line fails the check.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; std::getline(in, w, ' ');)
        words.push_back(w);
    // The minus sign is stripped only for i, and digits must still follow: "-5" fits, while "-"
    // leaves an empty body and fails. For h both the length and the lower case count, so a hash
    // that lost a leading zero is refused.
    auto fits = [](const std::string& w, char kind) {
        const std::string_view digits = kind == 'h' ? "0123456789abcdef" : "0123456789";
        std::string_view body = w;
        if (kind == 'i' && body.starts_with('-')) body.remove_prefix(1);
        if (kind == 'w') return !body.empty();
        if (kind == 'b') return body == "0" || body == "1";
        if (kind == 'h' && body.size() != 16) return false;
        return !body.empty() && body.find_first_not_of(digits) == std::string_view::npos;
    };
    // The counts are compared first, and the loop runs only while ok holds, so shape[i] is never
    // read past its end.
    bool ok = words.size() == shape.size();
    for (size_t i = 0; ok && i < words.size(); ++i)
        ok = fits(words[i], shape[i]);
    // ADD_FAILURE records the failure but does not leave the function. The emptied result tells
    // the caller to stop before it indexes the words.
    if (!ok) {
        ADD_FAILURE() << "'" << line << "' is not of the shape " << shape;
        words.clear();
    }
    return words;
}

TEST(StateTextTest, EveryRecordInTheExactFormat) {
    TSimulation sim;
    sim.Params.TickCount = 65535;
    sim.Params.Running = true;
    // The largest 32-bit unsigned value, which would come out as -1 if it were written as signed.
    sim.RandomState.S = 4294967295u;
    // These initialisers go by position, so reordering the fields of a record changes what is set
    // here. The flags alternate so that two neighbours written in the wrong order show up in the
    // expected line.
    sim.Ants[0] = {-1, 417, true, false, true, false, true, 7, -1, 65535};
    sim.Ants[254] = {2, 3, false, true, false, true, false, 0, 0x008081, 101};
    sim.Guards[150] = {-5, 6, 7, true, 0xFF0096, false, true};
    sim.Predators[99] = {623, 0, 5, 2, 0xFF0004, 0x800080, 500, true};

    const std::string text = stateText(sim);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 3u + 255u + 151u + 100u);
    EXPECT_EQ(lines[0], "TickCount 65535");
    EXPECT_EQ(lines[1], "Running 1");
    EXPECT_EQ(lines[2], "RandomState 4294967295");
    EXPECT_EQ(lines[3], "Ant 1 -1 417 1 0 1 0 1 7 -1 65535");
    EXPECT_EQ(lines[4], "Ant 2 0 0 0 0 0 0 0 0 0 0");  // never seeded: still listed
    EXPECT_EQ(lines[257], "Ant 255 2 3 0 1 0 1 0 0 32897 101");
    EXPECT_EQ(lines[258], "Guard 0 0 0 0 0 0 0 0");
    EXPECT_EQ(lines[408], "Guard 150 -5 6 7 1 16711830 0 1");
    EXPECT_EQ(lines[409], "Predator 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(lines[508], "Predator 99 623 0 5 2 16711684 8388736 500 1");

    for (size_t i = 3; i < lines.size(); ++i) {
        const bool isAnt = i < 258, isGuard = !isAnt && i < 409;
        // One letter for each word, the record name and its number included. A field added to a
        // record needs its letter here as well as its value in the exact lines above.
        const std::vector<std::string> w = Words(lines[i], isAnt     ? "wuiibbbbbiiu"
                                                           : isGuard ? "wuiiubibb"
                                                                     : "wuiiuuiiub");
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w[0], isAnt ? "Ant" : isGuard ? "Guard" : "Predator");
        EXPECT_EQ(w[1], std::to_string(isAnt ? i - 2 : isGuard ? i - 258 : i - 409));
    }
}

// Numbers are written the same whatever the global locale groups or marks.
TEST(StateTextTest, IgnoresTheLocale) {
    // The grouping string holds the character of value 3, meaning groups of three digits: a stream
    // using this locale would write 1234567 as 1.234.567.
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    TSimulation sim;
    sim.RandomState.S = 1234567u;
    const std::string plain = stateText(sim);
    // The locale owns the facet and deletes it, so the bare new needs no matching delete. The old
    // global locale is put back before the checks, so that later tests do not run under this one.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new Grouping));
    const std::string grouped = stateText(sim);
    std::locale::global(previous);
    EXPECT_EQ(grouped, plain);
    // Equality alone would also hold for two texts that were wrong in the same way, so the plain
    // one is checked for the ungrouped number.
    EXPECT_NE(plain.find("RandomState 1234567\n"), std::string::npos);
}

// FNV-1a 64, byte by byte, written out again here so that the runner's is checked
// against something independent of it.
uint64_t HandFnv(const std::vector<uint8_t>& bytes) {
    // With no bytes this start value is returned as it is, which is the hash expected for the
    // empty string below.
    uint64_t h = 0xcbf29ce484222325ULL;
    // The exclusive or comes before the multiplication; the other order would be plain FNV-1. The
    // product wraps modulo 2^64, which unsigned arithmetic guarantees.
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001b3ULL;
    return h;
}

// Shifting the unsigned value makes the bytes independent of the machine's own order: 0x008081
// gives 81 80 00 00, and -1 gives four bytes of FF.
void PushLittleEndian(std::vector<uint8_t>& bytes, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Hashes width, height and then the pixels row by row from the top, four bytes each: a 3 x 2
// raster makes 8 + 24 = 32 bytes.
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
    // Both rasters hold the same six values in the same order, so only the hashed width and height
    // can tell them apart.
    EXPECT_NE(rasterHash(tall), rasterHash(wide));
    // The hex text keeps its leading zeros, so it has 16 digits even for 0, as the h shape
    // demands.
    EXPECT_EQ(hashHex(0x0123456789abcdefULL), "0123456789abcdef");
    EXPECT_EQ(hashHex(0), "0000000000000000");
}

// A 1 x 1 white world. Stopped, nothing moves: the nest disc covers the one pixel, and
// every hash can be worked out by hand.
TEST(TraceHashTest, LinesMatchTheRasterAndTheStateText) {
    const std::string dir = test::TempDir();
    TWorld white;
    white.Assign(1, 1, {FreeColour});
    // The result holds an error when saving fails, so false means the picture was written.
    ASSERT_FALSE(SavePicture(dir + "/one.bmp", white));

    const std::vector<std::string> files = {"--trace",      dir + "/t.txt", "--state",
                                            dir + "/s.txt", "--out",        dir + "/o.bmp"};
    // The given arguments end up between the world and the file options. Each run overwrites the
    // same three files, so they must be read before the next run.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--world", dir + "/one.bmp", "--ticks", "3"});
        args.insert(args.end(), files.begin(), files.end());
        const test::BatchResult r = test::RunBatch(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.err.empty() && r.out.empty());
    };
    // Reads the state file when called, so the hash belongs to the latest run.
    auto stateHash = [&] {
        const std::string state = test::ReadFile(dir + "/s.txt");
        return hashHex(HandFnv(std::vector<uint8_t>(state.begin(), state.end())));
    };

    run({"--stopped"});
    const std::string nestPixel = hashHex(HandFnv({1, 0, 0, 0, 1, 0, 0, 0, 0x81, 0x80, 0, 0}));
    // A trace line holds the line's number, the tick count, the raster hash and the state hash.
    // While stopped the count stays at 1, so the one final state file accounts for all three
    // lines.
    EXPECT_EQ(test::ReadFile(dir + "/t.txt"), "1 1 " + nestPixel + " " + stateHash() + "\n" +
                                                  "2 1 " + nestPixel + " " + stateHash() + "\n" +
                                                  "3 1 " + nestPixel + " " + stateHash() + "\n");

    // Running: the last line describes what --state and --out hold after the run.
    run({});
    const std::vector<std::string> lines = Lines(test::ReadFile(dir + "/t.txt"));
    ASSERT_EQ(lines.size(), 3u);
    // Declared outside the loop so that the last line's words are still there for the comparisons
    // after it.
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

// Each value that means something to the simulation, next to its neighbours.
TSimulation SimulationWithEveryClass() {
    // Thirty values for the 6 x 5 world. Red is the lowest byte, so a channel that is swapped or
    // off by one turns a value into a different one, often its neighbour in this list.
    std::vector<int32_t> values = {0,        1,        2,        250,      251,      252,
                                   253,      254,      255,      256,      257,      0x007FFF,
                                   0x008000, 0x008001, 0x008080, 0x008081, 0x008082, 0x0080CE,
                                   0x0080FF, 0x008100, 0x80007F, 0x800080, 0x800081, 0xFEFFFF,
                                   0xFF0000, 0xFF0096, 0xFF0097, 0x123456, 0xFFFFFE, 0xFFFFFF};
    TSimulation sim;
    sim.World.Assign(6, 5, values);
    return sim;
}

TEST(BatchOutputsTest, PicturesKeepEveryValue) {
    const std::string dir = test::TempDir();
    const TSimulation sim = SimulationWithEveryClass();
    BatchOptions bmp;
    bmp.out = dir + "/world.bmp";
    BatchOptions png;
    png.out = dir + "/world.png";
    std::ostringstream err;
    ASSERT_EQ(writeFinalOutputs(bmp, sim, err), ExitOk) << err.str();
    ASSERT_EQ(writeFinalOutputs(png, sim, err), ExitOk) << err.str();

    for (const std::string& name : {bmp.out, png.out}) {
        TWorld back;
        if (name.ends_with(".png")) {
            // The loader takes bitmaps only; read the PNG as the image it is.
            QImage image(QString::fromStdString(name), "png");
            ASSERT_FALSE(image.isNull());
            image = image.convertToFormat(QImage::Format_RGB32);
            std::vector<int32_t> pixels;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb c = image.pixel(x, y);
                    // Puts red lowest and blue highest, as the raster keeps them: red 0x96, green
                    // 0 and blue 0xFF give 0xFF0096. The shifts bind tighter than the bars.
                    pixels.push_back(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
                }
            }
            back.Assign(image.width(), image.height(), std::move(pixels));
        } else {
            ASSERT_FALSE(LoadPicture(name, back));
        }
        EXPECT_EQ(back.Width, 6);
        EXPECT_EQ(back.Height, 5);
        EXPECT_EQ(back.Pixels, sim.World.Pixels);
    }

    const std::string header = test::ReadFile(bmp.out);
    // A bitmap's two headers take 14 + 40 = 54 bytes, so this also makes the read at offset 28
    // below stay inside the data.
    ASSERT_GE(header.size(), 54u);
    EXPECT_EQ(header.substr(0, 2), "BM");
    uint16_t bitsPerPixel = 0;
    std::memcpy(&bitsPerPixel, header.data() + 28, 2);
    EXPECT_EQ(bitsPerPixel, 24);
}

// The target's parent folder does not exist, so the test also fails if the runner starts to create
// missing folders.
TEST(BatchOutputsTest, FailedWritesExitOneAndLeaveNoFile) {
    const std::string dir = test::TempDir();
    const std::string missing = dir + "/no/such/folder";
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
