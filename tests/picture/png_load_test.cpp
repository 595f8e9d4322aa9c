// SPDX-License-Identifier: GPL-3.0-or-later
// Loading PNG pictures: every kind that can be read exactly gives the bitmap's pixels, and
// every other one, damaged or not, a message naming the fault with the world unchanged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture_file.h"
#include "tests/picture/bmp_writer.h"
#include "tests/picture/png_writer.h"
#include "tests/picture/world_before.h"

namespace sotrilka {
namespace {

using test::Deflated;
using test::MakePng;
using test::PngChunk;
using test::PngFile;
using test::PngHeader;
using test::PngRows;

using test::ExpectUnchanged;
using test::Previous;

// An odd size, so that no pass of the interlacing is whole and rows end inside a byte.
constexpr int Width = 41;
// The interlacing tile is 8 by 8, and 41 = 5 * 8 + 1 and 23 = 2 * 8 + 7, so it is cut in both
// directions. At 1 bit a pixel a row takes 6 bytes, the last with one used bit. Counts and
// positions in the expected messages below follow from this size and must change with it.
constexpr int Height = 23;

// A pattern in which the channels vary differently, so that swapped channels, rows or columns show
// up: Colour(0, 0) is 0x000300 and Colour(1, 0) is 0x130301. For the arguments used here the top
// byte stays zero, and callers rely on that when they shift the value left by 8 to make room for
// alpha.
uint32_t Colour(int x, int y) {
    return static_cast<uint32_t>((x * 19 + y * 7) & 0xFF) << 16 |
           static_cast<uint32_t>((x * y * 5 + 3) & 0xFF) << 8 | static_cast<uint32_t>(x ^ (y * 29));
}

// The bitmap of the same picture, `rrggbb(x, y)` giving each pixel's colour.
TWorld FromBitmap(const std::function<uint32_t(int, int)>& rrggbb) {
    // The expected world is made by the bitmap reader rather than by hand, so a PNG is held to
    // whatever pixel layout that reader gives.
    test::TBmpSpec spec;
    spec.Width = Width;
    spec.Height = Height;
    // Bitmap rows are stored from the bottom up, so stored row 0 is picture row 22 and the row
    // number is turned round before asking for the colour.
    spec.Data = test::Rows24(Width, Height,
                             [&](int x, int storedY) { return rrggbb(x, Height - 1 - storedY); });
    TWorld world;
    // EXPECT and not ASSERT, because the fatal macros return without a value and cannot be used in
    // a function that returns a world.
    EXPECT_EQ(LoadPictureFromBytes(test::MakeBmp(spec), world), std::nullopt);
    return world;
}

// Values without a pattern, so that every filter meets every case of its predictor.
uint32_t Noise(int x, int y) {
    // Unsigned arithmetic wraps, so the large products are well defined. The shift drops the low 8
    // bits and leaves a 24-bit value that can serve directly as 0x00RRGGBB.
    return static_cast<uint32_t>((x * 73856093u ^ y * 19349663u) * 2654435761u) >> 8;
}

// Entry i is Colour(i, 3 * i + 1), so entry 0 is 0x07031D and entry 1 is 0x2F1775. An index that
// is off by one therefore gives a visibly different colour.
std::vector<uint32_t> Palette(int colours) {
    std::vector<uint32_t> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(Colour(i, 3 * i + 1));
    return palette;
}

// One PNG together with the colour each of its pixels must have. Expected is asked with y counted
// from the top and goes through FromBitmap, so cases need not know how a world stores its colours.
struct TAcceptCase {
    std::string Name;
    std::string File;
    std::function<uint32_t(int, int)> Expected;  // 0x00RRGGBB
};

// Builds each file from the same formula that states its expected colours. The functions stored in
// the cases run only after this one has returned, so their lambdas capture the palette, index and
// level count by value; a reference would dangle.
std::vector<TAcceptCase> AcceptCases() {
    std::vector<TAcceptCase> cases;
    // Every kind in this loop is made twice, plain and interlaced, since the interlaced passes
    // have their own widths and their own partly filled last bytes.
    for (const bool interlaced : {false, true}) {
        const std::string how = interlaced ? "Interlaced" : "";
        cases.push_back({"Rgb8" + how, MakePng(Width, Height, 8, 2, interlaced, Colour), Colour});
        cases.push_back({"Noise" + how, MakePng(Width, Height, 8, 2, interlaced, Noise), Noise});
        for (const int depth : {1, 2, 4, 8}) {
            const int levels = 1 << depth;
            // Steps of 3 and 5 change the index between neighbours both along a row and down a
            // column, and the remainder keeps it within the sample's bits.
            const auto index = [levels](int x, int y) {
                return static_cast<uint32_t>((x * 3 + y * 5) % levels);
            };
            // The palette is shorter than the depth allows, so that it is not filled up.
            const auto palette = Palette(levels - (depth > 1 ? 1 : 0));
            // Folds the index into the shortened palette. At depth 2 there are 3 entries, so index
            // 3 becomes 0; without this a pixel would point past the palette and the file would
            // have to be refused.
            const auto indexIn = [index, n = palette.size()](int x, int y) {
                return index(x, y) % static_cast<uint32_t>(n);
            };
            // Colour type 3: the samples are palette indices. The expected colour is looked up
            // with the same folded index that was written.
            cases.push_back({"Palette" + std::to_string(depth) + how,
                             MakePng(Width, Height, depth, 3, interlaced, indexIn, palette),
                             [indexIn, palette](int x, int y) { return palette[indexIn(x, y)]; }});
            // Colour type 0 below 8 bits: the sample has to be stretched to the full range, not
            // merely shifted up.
            cases.push_back({"Grey" + std::to_string(depth) + how,
                             MakePng(Width, Height, depth, 0, interlaced, index),
                             [index, levels](int x, int y) {
                                 // Maps the highest level to 255 exactly: depth 2 gives 0, 85, 170
                                 // and 255, and depth 4 gives multiples of 17. The division leaves
                                 // no remainder at the four depths used here.
                                 const uint32_t g = index(x, y) * 255 / (levels - 1);
                                 return g << 16 | g << 8 | g;
                             }});
        }
        // An alpha channel in which every pixel is opaque, as paint programs export; 16-bit
        // samples that are 8-bit ones written twice; a transparent palette entry or grey
        // that no pixel uses.
        const auto grey = [](int x, int y) {
            // Only the low byte of the pattern serves as grey. The grey cases below write that
            // same byte, so this one function states the result for all of them.
            const uint32_t g = Colour(x, y) & 0xFF;
            return g << 16 | g << 8 | g;
        };
        // The pixel value is packed as 0xRRGGBBAA, so the colour moves up one byte and 0xFF makes
        // it opaque.
        cases.push_back({"RgbAlphaOpaque" + how,
                         MakePng(Width, Height, 8, 6, interlaced,
                                 [](int x, int y) { return Colour(x, y) << 8 | 0xFF; }),
                         Colour});
        // Grey with alpha at 8 bits is packed as 0xGGAA, with the alpha in the low byte.
        cases.push_back({"GreyAlphaOpaque" + how,
                         MakePng(Width, Height, 8, 4, interlaced,
                                 [](int x, int y) { return (Colour(x, y) & 0xFF) << 8 | 0xFF; }),
                         grey});
        // Multiplying by 0x101 writes the byte twice: 0x12 becomes 0x1212. With equal halves the
        // 16-bit sample reduces to 8 bits without loss; the Grey16Uneven case further down shows
        // the refusal when they differ.
        cases.push_back({"Grey16" + how,
                         MakePng(Width, Height, 16, 0, interlaced,
                                 [](int x, int y) { return (Colour(x, y) & 0xFF) * 0x101; }),
                         grey});
        // The doubled grey goes into the upper 16 bits and full alpha into the lower: 0x12 becomes
        // 0x1212FFFF. Both alpha bytes have to be 0xFF for the pixel to count as opaque.
        cases.push_back(
            {"GreyAlpha16Opaque" + how,
             MakePng(Width, Height, 16, 4, interlaced,
                     [](int x, int y) { return (Colour(x, y) & 0xFF) * 0x1010000u | 0xFFFF; }),
             grey});
    }
    const auto palette = Palette(4);
    // The remainder by 3 keeps indices at 0 to 2, so entry 3 of the four is never used.
    const auto index = [](int x, int y) { return static_cast<uint32_t>((x + y) % 3); };
    // Entry 3 has alpha 0 in the tRNS chunk. Transparency must be judged by the pixels and not by
    // the palette, so this file still loads. The explicit length 4 is needed because the string
    // ends in a zero byte.
    cases.push_back({"PaletteWithAnUnusedTransparentEntry",
                     PngFile({PngChunk("IHDR", PngHeader(Width, Height, 8, 3)),
                              PngChunk("PLTE", test::PngPalette(palette)),
                              PngChunk("tRNS", std::string("\xff\xff\xff\x00", 4)),
                              PngChunk("IDAT", Deflated(PngRows(Width, Height, 8, false, index))),
                              PngChunk("IEND", "")}),
                     [palette, index](int x, int y) { return palette[index(x, y)]; }});
    // The colour-space chunks of paint programs and converters: the samples are the colours.
    cases.push_back(
        {"ColourSpaceChunks",
         PngFile({PngChunk("IHDR", PngHeader(Width, Height, 8, 2)),
                  PngChunk("gAMA", std::string("\0\0\xb1\x8f", 4)),
                  PngChunk("cHRM", std::string(32, '\1')), PngChunk("sRGB", std::string("\0", 1)),
                  PngChunk("iCCP", std::string("icc\0\0x", 6)),
                  PngChunk("cICP", std::string("\1\15\0\1", 4)),
                  PngChunk("IDAT", Deflated(PngRows(Width, Height, 24, false, Colour))),
                  PngChunk("IEND", "")}),
         Colour});
    // Image data split over many chunks, some of them empty; chunks that do not touch the
    // colours; a suggested palette in a true-colour picture; bytes after the end.
    const std::string data = Deflated(PngRows(Width, Height, 24, false, Colour));
    // The one-colour palette is only a suggestion in colour type 2. Were it applied to the
    // samples, the expected colours would be lost.
    std::vector<std::string> chunks = {PngChunk("IHDR", PngHeader(Width, Height, 8, 2)),
                                       PngChunk("tEXt", std::string("Title\0ants", 10)),
                                       PngChunk("pHYs", std::string(9, '\1')),
                                       PngChunk("PLTE", test::PngPalette({0x102030}))};
    // Pieces of 7 bytes do not line up with the 124-byte rows, so the decompressor has to carry
    // its state from chunk to chunk. The empty chunk after each piece must neither end the stream
    // nor count as missing data.
    for (size_t at = 0; at < data.size(); at += 7) {
        chunks.push_back(PngChunk("IDAT", data.substr(at, 7)));
        chunks.push_back(PngChunk("IDAT", ""));
    }
    // A harmless chunk after the image data closes the run of IDAT chunks, which is allowed as
    // long as no further IDAT follows.
    chunks.push_back(PngChunk("tIME", std::string(7, '\0')));
    chunks.push_back(PngChunk("IEND", ""));
    cases.push_back({"ManyChunks", PngFile(chunks) + "trailing bytes", Colour});
    return cases;
}

TEST(PngLoadTest, EveryKindGivesTheBitmapsPixels) {
    for (const TAcceptCase& c : AcceptCases()) {
        SCOPED_TRACE(c.Name);
        // Starting from a world that already holds a picture shows that the load replaces size and
        // pixels instead of adding to them.
        TWorld world = Previous();
        ASSERT_EQ(LoadPictureFromBytes(c.File, world), std::nullopt);
        const TWorld bitmap = FromBitmap(c.Expected);
        EXPECT_EQ(world.Width, Width);
        EXPECT_EQ(world.Height, Height);
        EXPECT_EQ(world.Pixels, bitmap.Pixels);
    }
}

// One file and the whole message it must give, compared exactly. Message is the text for loading
// from memory; loading from disk puts the path and a colon before it.
struct TRejectCase {
    std::string Name;
    std::string File;
    std::string Message;
};

// The prefix for files that break the format, such as a bad checksum or an impossible header.
std::string Invalid(const std::string& why) {
    return "PNG image is not valid: " + why;
}

// The prefix for well-formed pictures whose pixels cannot be taken over exactly: some are not
// opaque, or 16-bit samples do not reduce to 8 bits.
std::string Inexact(const std::string& what) {
    return "Cannot load the picture: " + what;
}

// The tRNS data of one transparent RGB colour, 0x00RRGGBB.
std::string TransparentKey(uint32_t rrggbb) {
    std::string key;
    // The key holds 16 bits a channel with the high byte first, even for 8-bit pictures, so each
    // sample follows a zero byte: 0x102030 becomes 00 10 00 20 00 30.
    for (const int shift : {16, 8, 0}) {
        key.push_back('\0');
        key.push_back(static_cast<char>((rrggbb >> shift) & 0xFF));
    }
    return key;
}

// Most faults are made from one good file by changing a byte, cutting it short or exchanging a
// chunk. The rest stays valid, so the message shows which check caught the fault.
std::vector<TRejectCase> RejectCases() {
    const std::string header = PngChunk("IHDR", PngHeader(Width, Height, 8, 2));
    const std::string rows = PngRows(Width, Height, 24, false, Colour);
    const std::string data = Deflated(rows);
    const std::string idat = PngChunk("IDAT", data);
    const std::string end = PngChunk("IEND", "");
    const std::string good = PngFile({header, idat, end});
    // Puts the extra chunk between the header and the image data, where chunks that affect the
    // colours belong.
    const auto withChunk = [&](const std::string& chunk) {
        return PngFile({header, chunk, idat, end});
    };
    // The checksum is computed over the altered header, so the header's values are refused and not
    // its checksum. The image data still belongs to the good header, so these faults must be
    // reported ahead of any mismatch in the data.
    const auto withHeader = [&](const std::string& ihdr) {
        return PngFile({PngChunk("IHDR", ihdr), idat, end});
    };
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The header chunk
    // takes 13 + 12 = 25 bytes, so after the 8-byte signature the IDAT chunk starts at 33 and its
    // data at 41.
    const size_t idatAt = 8 + header.size();
    std::string badCrc = good;
    // Flips one bit in the last of the four checksum bytes and leaves the data alone.
    badCrc[idatAt + 8 + data.size() + 3] ^= 1;
    std::string badType = good;
    // Changes the second letter, making the type I1AT. The checksum no longer fits either, but the
    // message expected is about the type, so that check has to come first.
    badType[idatAt + 5] = '1';
    std::string badFilter = rows;
    // Each row begins with its filter byte, so byte 0 of the unpacked data is the filter of the
    // first row.
    badFilter[0] = 5;
    std::string hugeLength = good;
    // The length is stored high byte first, so this adds 0x80000000 to it. A chunk may hold at
    // most 2^31 - 1 bytes, and the claim must be refused as such, not reported as a file that ends
    // early.
    hugeLength[idatAt] = '\x80';
    // In BadSignature only the last signature byte differs; the file is then taken for a bitmap,
    // hence the bitmap message. TruncatedCrc stops two bytes into the checksum, which still counts
    // as inside the chunk. CompressedStreamCut removes the 4-byte checksum that ends a zlib
    // stream. CompressedStreamDamaged keeps the 2-byte zlib header, and the 0xFF after it selects
    // the block type that does not exist. HugeDimensions is one column over the limit.
    std::vector<TRejectCase> cases = {
        {"BadSignature", "\x89PNG\r\n\x1a\r" + good.substr(8), "Bitmap image is not valid"},
        {"SignatureOnly", good.substr(0, 8),
         "PNG image is truncated: the file ends before its IEND chunk"},
        {"BadCrc", badCrc, Invalid("the checksum of its IDAT chunk does not match its contents")},
        {"ChunkTypeNotLetters", badType, Invalid("it has a chunk whose type is not four letters")},
        {"ChunkLengthTooLarge", hugeLength,
         Invalid("its IDAT chunk claims " + std::to_string(0x80000000u + data.size()) +
                 " bytes, more than a chunk may hold")},
        {"TruncatedIdat", good.substr(0, idatAt + 8 + data.size() / 2),
         "PNG image is truncated: the file ends inside its IDAT chunk"},
        {"TruncatedCrc", good.substr(0, idatAt + 8 + data.size() + 2),
         "PNG image is truncated: the file ends inside its IDAT chunk"},
        {"MissingIhdr", PngFile({idat, end}), Invalid("its first chunk is IDAT, not IHDR")},
        {"TwoIhdr", PngFile({header, header, idat, end}),
         Invalid("it has more than one IHDR chunk")},
        {"MissingIend", PngFile({header, idat}),
         "PNG image is truncated: the file ends before its IEND chunk"},
        {"NoImageData", PngFile({header, end}), Invalid("it has no image data (IDAT chunk)")},
        {"IendNotEmpty", PngFile({header, idat, PngChunk("IEND", "x")}),
         Invalid("its IEND chunk is not empty")},
        {"IdatNotConsecutive",
         PngFile({header, PngChunk("IDAT", data.substr(0, 5)), PngChunk("tEXt", "a"),
                  PngChunk("IDAT", data.substr(5)), end}),
         Invalid("its IDAT chunks are not consecutive")},
        {"CompressedStreamCut",
         PngFile({header, PngChunk("IDAT", data.substr(0, data.size() - 4)), end}),
         Invalid("its compressed image data does not end")},
        {"CompressedStreamDamaged",
         PngFile({header, PngChunk("IDAT", data.substr(0, 2) + std::string(8, '\xff')), end}),
         Invalid("its compressed image data is damaged (invalid block type)")},
        {"BadFilterType", PngFile({header, PngChunk("IDAT", Deflated(badFilter)), end}),
         Invalid("a row has filter type 5 (0 to 4 exist)")},
        {"DataTooShort",
         PngFile({header, PngChunk("IDAT", Deflated(rows.substr(0, rows.size() - 1))), end}),
         Invalid("its image data is shorter than the picture")},
        {"DataTooLong", PngFile({header, PngChunk("IDAT", Deflated(rows + '\0')), end}),
         Invalid("its image data is longer than the picture")},
        {"DataAfterStream", PngFile({header, PngChunk("IDAT", data + "xy"), end}),
         Invalid("its image data goes on past the end of its compressed stream")},
        {"ZeroWidth", withHeader(PngHeader(0, 5, 8, 2)), Invalid("it is 0 pixels wide")},
        {"ZeroHeight", withHeader(PngHeader(5, 0, 8, 2)), Invalid("it is 0 pixels high")},
        {"WidthPastPng", withHeader(PngHeader(0x80000000u, 1, 8, 2)),
         Invalid("its size, 2147483648 x 1 pixels, is more than PNG allows")},
        {"HugeDimensions", withHeader(PngHeader(16385, 16384, 8, 2)),
         "Picture is too large: 16385 x 16384 pixels, more than the 268435456 pixels "
         "(16384 x 16384) allowed"},
        {"HeaderTooShort", withHeader(PngHeader(Width, Height, 8, 2).substr(0, 12)),
         Invalid("its IHDR chunk has 12 bytes, not 13")},
        {"NoSuchDepth", withHeader(PngHeader(Width, Height, 4, 2)),
         Invalid("it has colour type 2 with 4 bits a sample, which PNG does not have")},
        {"NoSuchColourType", withHeader(PngHeader(Width, Height, 8, 1)),
         Invalid("it has colour type 1 with 8 bits a sample, which PNG does not have")},
        {"CompressionMethod", withHeader(PngHeader(Width, Height, 8, 2).replace(10, 1, "\1")),
         Invalid("its compression method 1 is unknown")},
        {"FilterMethod", withHeader(PngHeader(Width, Height, 8, 2).replace(11, 1, "\1")),
         Invalid("its filter method 1 is unknown")},
        {"InterlaceMethod", withHeader(PngHeader(Width, Height, 8, 2, 2)),
         Invalid("its interlace method 2 is unknown")},
        // Pixels that are not fully opaque, counted, the first named from the upper left.
        {"RgbAlphaNotOpaque",
         MakePng(Width, Height, 8, 6, false,
                 [](int x, int y) {
                     // Columns 5, 6 and 7 of row 3 are half transparent, hence 3 pixels from (5,
                     // 3). Below, the 46 grey pixels are columns 12 and 28, where x % 16 is 12, in
                     // each of 23 rows, and the 31 uneven ones are columns 10 to 40 of row 4.
                     return Colour(x, y) << 8 | (y == 3 && x >= 5 && x < 8 ? 0x80 : 0xFF);
                 }),
         Inexact("3 pixels not fully opaque, the first at (5, 3); save it without transparency")},
        {"GreyAlphaTransparent",
         MakePng(Width, Height, 8, 4, true,
                 [](int x, int y) { return x == 40 && y == 22 ? 0x1200u : 0x12FFu; }),
         Inexact("1 pixel not fully opaque, the first at (40, 22); save it without transparency")},
        {"RgbAlpha16NotQuiteOpaque",
         MakePng(Width, Height, 16, 4, false,
                 [](int x, int y) { return x == 2 && y == 0 ? 0x4040FFFEu : 0x4040FFFFu; }),
         Inexact("1 pixel not fully opaque, the first at (2, 0); save it without transparency")},
        {"TransparentRgb", withChunk(PngChunk("tRNS", TransparentKey(Colour(7, 9)))),
         Inexact("1 pixel not fully opaque, the first at (7, 9); save it without transparency")},
        {"TransparentGrey",
         PngFile({PngChunk("IHDR", PngHeader(Width, Height, 4, 0)),
                  PngChunk("tRNS", std::string("\0\x0c", 2)),
                  PngChunk("IDAT", Deflated(PngRows(Width, Height, 4, false,
                                                    [](int x, int) { return x % 16u; }))),
                  PngChunk("IEND", "")}),
         Inexact("46 pixels not fully opaque, the first at (12, 0); save it without "
                 "transparency")},
        {"Grey16Uneven",
         MakePng(Width, Height, 16, 0, false,
                 [](int x, int y) { return x >= 10 && y == 4 ? 0x8081u : 0x8080u; }),
         Inexact("31 pixels with 16-bit samples whose low byte differs from the high one, the "
                 "first at (10, 4), so free ground and food cannot be told exactly; save it "
                 "with 8 bits a channel")},
        {"TransparencyBesideAlpha",
         PngFile({PngChunk("IHDR", PngHeader(Width, Height, 8, 6)),
                  PngChunk("tRNS", std::string(6, '\0')),
                  PngChunk("IDAT", Deflated(PngRows(Width, Height, 32, false, Colour))),
                  PngChunk("IEND", "")}),
         Invalid("it has a tRNS chunk beside an alpha channel")},
        {"Animated", withChunk(PngChunk("acTL", std::string(8, '\0'))),
         "PNG image is not supported: it is animated (an acTL chunk)"},
        {"UnknownCriticalChunk", withChunk(PngChunk("ZZZZ", "")),
         "PNG image is not supported: it has a chunk ZZZZ that must be understood to show it"},
        // Checksums are checked before a chunk is looked at.
        {"ForbiddenChunkWithBadCrc",
         withChunk(PngChunk("gAMA", std::string(4, '\0')).replace(12, 1, "\xff")),
         Invalid("the checksum of its gAMA chunk does not match its contents")},
    };

    // Palette pictures.
    const auto indexed = [](int depth, const std::string& plte, uint32_t index) {
        std::vector<std::string> chunks = {PngChunk("IHDR", PngHeader(Width, Height, depth, 3))};
        // An empty string leaves the PLTE chunk out altogether; it does not write an empty one.
        if (!plte.empty()) chunks.push_back(PngChunk("PLTE", plte));
        chunks.push_back(
            PngChunk("IDAT", Deflated(PngRows(Width, Height, depth, false, [index](int x, int y) {
                         // Only the pixel at (4, 6) gets the index under test. The others use 0,
                         // which is valid in any palette that has a colour.
                         return x == 4 && y == 6 ? index : 0u;
                     }))));
        chunks.push_back(PngChunk("IEND", ""));
        return PngFile(chunks);
    };
    // Three colours make 9 bytes and allow the indices 0 to 2.
    const std::string three = test::PngPalette({1, 2, 3});
    cases.push_back(
        {"PaletteMissing", indexed(8, "", 0), Invalid("it has no palette before its image data")});
    // Depth 4 can express indices up to 15, so the palette's length is acceptable, and index 3 is
    // the first one past its end.
    cases.push_back(
        {"PalettePastIndex", indexed(4, three, 3),
         Invalid("a pixel has colour index 3, past the end of its palette of 3 colours")});
    cases.push_back(
        {"PaletteTooLongForDepth", indexed(1, three, 0),
         Invalid("its palette has 3 colours, more than the 2 that 1 bit a pixel can index")});
    // 8 bytes are two colours and two bytes left over, so the length is no multiple of 3.
    cases.push_back({"PaletteNotWholeColours", indexed(8, three.substr(0, 8), 0),
                     Invalid("its palette has 8 bytes, not 1 to 256 colours of 3")});
    // 257 * 3 = 771 divides evenly by 3, so only the upper limit of 256 colours is broken.
    cases.push_back({"PaletteOver256", indexed(8, test::PngPalette(std::vector<uint32_t>(257)), 0),
                     Invalid("its palette has 771 bytes, not 1 to 256 colours of 3")});
    // The image data here is that of the 24-bit picture and does not fit 8-bit rows. The second
    // palette must therefore be reported before the data is judged.
    cases.push_back({"PaletteTwice",
                     PngFile({PngChunk("IHDR", PngHeader(Width, Height, 8, 3)),
                              PngChunk("PLTE", three), PngChunk("PLTE", three), idat, end}),
                     Invalid("it has more than one palette")});
    // Unlike the case above, the rows fit the header and use index 0, so the late palette is the
    // only fault.
    cases.push_back(
        {"PaletteAfterData",
         PngFile({PngChunk("IHDR", PngHeader(Width, Height, 8, 3)), PngChunk("PLTE", three),
                  PngChunk("IDAT",
                           Deflated(PngRows(Width, Height, 8, false, [](int, int) { return 0u; }))),
                  PngChunk("PLTE", three), end}),
         Invalid("its palette comes after its image data")});
    // Colour type 0 may not have a palette, while colour type 2 may, as the ManyChunks case shows.
    // Again the chunk must be refused ahead of the unfitting data.
    cases.push_back({"GreyWithPalette",
                     PngFile({PngChunk("IHDR", PngHeader(Width, Height, 8, 0)),
                              PngChunk("PLTE", three), idat, end}),
                     Invalid("it is greyscale but has a palette")});
    return cases;
}

TEST(PngLoadTest, BadPicturesGiveTheirFaultAndLeaveTheWorld) {
    // The process id in the name keeps test processes running side by side from writing to each
    // other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("sotrilka_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const TRejectCase& c : RejectCases()) {
        SCOPED_TRACE(c.Name);
        TWorld world = Previous();
        // EXPECT lets the remaining cases run after a mismatch and the directory be removed at the
        // end.
        EXPECT_EQ(LoadPictureFromBytes(c.File, world), c.Message);
        ExpectUnchanged(world);
        // From a file, read a block at a time, the same after the file's name.
        const auto path = dir / "bad.png";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is loaded. Opening it also empties the file, so nothing of a longer earlier
        // case remains.
        std::ofstream(path, std::ios::binary) << c.File;
        TWorld fromFile = Previous();
        EXPECT_EQ(LoadPicture(path.string(), fromFile), path.string() + ": " + c.Message);
        ExpectUnchanged(fromFile);
    }
    std::filesystem::remove_all(dir);
}

// The picture is told by its signature, not by its name.
// Pictures as paint programs and converters write them (painted/make_painted.sh): the
// colour-space chunks and an alpha channel whose every pixel is opaque leave the colours
// painted; a pixel that is not opaque is refused, counted and named.
TEST(PngLoadTest, PicturesOfTheUsualToolsGiveTheColoursPainted) {
    // The build has to define this macro as a string naming the directory of the painted pictures.
    const std::string dir = SOTRILKA_PAINTED_DIR;
    const auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The bitmap is the reference: each PNG made from the same painting must give its pixels.
    TWorld painted;
    ASSERT_EQ(LoadPictureFromBytes(read(dir + "/painted.bmp"), painted), std::nullopt);
    for (const char* made :
         {"painted-convert.png", "painted-convert-rgb.png", "painted-convert-rgba.png",
          "painted-pil-srgb.png", "painted-pil-rgba.png"}) {
        SCOPED_TRACE(made);
        TWorld world;
        ASSERT_EQ(LoadPictureFromBytes(read(dir + "/" + made), world), std::nullopt);
        EXPECT_EQ(world.Width, painted.Width);
        // Compared as a plain truth value, so a failure does not print the contents of both
        // rasters.
        EXPECT_TRUE(world.Pixels == painted.Pixels);
    }
    // A fresh earlier world is needed here, because the check that follows is that a refusal
    // changes nothing.
    TWorld world = Previous();
    EXPECT_EQ(LoadPictureFromBytes(read(dir + "/painted-pil-transparent.png"), world),
              "Cannot load the picture: 2 pixels not fully opaque, the first at (9, 5); save it "
              "without transparency");
    ExpectUnchanged(world);
}

TEST(PngLoadTest, ThePictureIsToldByItsSignature) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sotrilka_png_names_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string png = MakePng(Width, Height, 8, 2, true, Colour);
    test::TBmpSpec spec;
    spec.Width = Width;
    spec.Height = Height;
    // Turned round as in FromBitmap, so that both files show the same picture and one expected
    // result serves all the names.
    spec.Data = test::Rows24(Width, Height, [](int x, int y) { return Colour(x, Height - 1 - y); });
    const std::string bmp = test::MakeBmp(spec);
    // Each format under the other's extension, and a PNG with no extension at all.
    for (const auto& [name, bytes] :
         {std::pair{"png.bmp", png}, std::pair{"bmp.png", bmp}, std::pair{"png", png}}) {
        SCOPED_TRACE(name);
        std::ofstream(dir / name, std::ios::binary) << bytes;
        TWorld world = Previous();
        ASSERT_EQ(LoadPicture((dir / name).string(), world), std::nullopt);
        EXPECT_EQ(world.Pixels, FromBitmap(Colour).Pixels);
    }
    std::filesystem::remove_all(dir);
}

// A file larger than the reader's block of 1 MiB is read a block at a time, with chunks and
// their checksums across the blocks' ends: the same picture as from memory.
TEST(PngLoadTest, ALargeFileLoadsAsFromMemory) {
    // 700 * 700 pixels of 3 bytes are 1,470,000 bytes before compression. Noise hardly shrinks, so
    // the file stays above 1,048,576 bytes, and the next check guards that.
    constexpr int Side = 700;
    const std::string png = MakePng(Side, Side, 8, 2, true, Noise);
    ASSERT_GT(png.size(), size_t{1} << 20);
    const auto path = std::filesystem::temp_directory_path() /
                      ("sotrilka_png_large_" + std::to_string(::getpid()) + ".png");
    std::ofstream(path, std::ios::binary) << png;
    TWorld fromFile;
    const auto error = LoadPicture(path.string(), fromFile);
    // Removed before the result is asserted, since a failing ASSERT leaves the test at once and
    // the file would stay behind.
    std::filesystem::remove(path);
    ASSERT_EQ(error, std::nullopt);
    TWorld fromMemory;
    ASSERT_EQ(LoadPictureFromBytes(png, fromMemory), std::nullopt);
    EXPECT_EQ(fromFile.Pixels, fromMemory.Pixels);
    // Agreement of the two loads would not show a mistake common to both, so two opposite corners
    // and one inner pixel are also checked against the formula.
    for (const auto& [x, y] : {std::pair{0, 0}, {Side - 1, Side - 1}, {517, 233}}) {
        const uint32_t c = Noise(x, y);
        // A world keeps red in the low byte, so red and blue change places: 0x112233 is expected
        // as 0x332211.
        EXPECT_EQ(fromFile.Pixel(x, y),
                  static_cast<int32_t>(((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16)));
    }
}

}  // namespace
}  // namespace sotrilka
