// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/picture/bitmap_cases.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picture/picture_file.h"
#include "tests/picture/bmp_writer.h"
#include "tests/picture/png_writer.h"
#include "tests/picture/world_before.h"

namespace sotrilka::test {

// Builds bitmap files in memory and pairs each with what loading it should give: an error message
// for RejectCases, a size and raster for AcceptCases. A TBmpSpec describes header fields, palette,
// masks and pixel data, and MakeBmp turns it into bytes. Good24 supplies a sound 24-bit picture
// that most header cases spoil in one or two fields, while others cut the finished bytes short.
// The Rle and masked helpers fill in specs for the remaining formats. A negative height means top
// row first, so the rows are generated from its absolute value.
TBmpSpec Good24(int32_t width, int32_t height) {
    TBmpSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Data = test::Rows24(width, height < 0 ? -height : height, [](int x, int y) {
        return static_cast<uint32_t>(0x102030 + x + 16 * y);
    });
    return spec;
}

// The stream is stored as given, broken or not, so a case decides each byte. For example, {3, 1,
// 2, 2, 0, 1} is three pixels of index 1, two of index 2, then the end of the picture: five
// pixels, one too many for a row of 4, although each run alone would fit.
std::string Rle8Picture(int32_t width, int32_t height, std::string stream) {
    TBmpSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Bits = 8;
    spec.Compression = 1;
    // Only indices 0 to 2 have a colour, so a stream naming 9 is past the palette. Index 0 is also
    // the colour expected where a stream skips pixels or ends early.
    spec.Palette = {0x000000, 0x112233, 0x445566};
    spec.Data = std::move(stream);
    return MakeBmp(spec);
}

// Each data byte holds two indices, the high half first: {4, 0x12} writes 1, 2, 1, 2, and {3,
// 0x1F} reaches index 15, which this palette lacks. In an absolute run of 3, {0, 3, 0x21, 0x20},
// the last half byte is unused.
std::string Rle4Picture(int32_t width, int32_t height, std::string stream) {
    TBmpSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Bits = 4;
    spec.Compression = 2;
    spec.Palette = {0x000000, 0x112233, 0x445566};
    spec.Data = std::move(stream);
    return MakeBmp(spec);
}

namespace {

// Takes the spec by value and returns the changed copy, so a case fits in one expression. The
// change is made before MakeBmp, and no other field follows it: a new Width leaves Data at its old
// size, which is how header and pixel data are made to disagree.
TBmpSpec With(TBmpSpec spec, const std::function<void(TBmpSpec&)>& change) {
    change(spec);
    return spec;
}

// These strings are built during start-up, before main. RejectCases copies them, so it must not be
// called from the initialiser of a static object in another source file, which may run earlier.
const std::string NotBitmap = "Bitmap image is not valid";
const std::string Truncated = "Bitmap image is truncated: the file ends inside its pixel data";
const std::string TruncatedHeader = "Bitmap image is truncated: the file ends inside its header";
const std::string RunPastRow =
    "Bitmap image is not valid: its run-length data runs past the end of a row";
// Differs from the message above in what leaves the picture. A run crossing the right edge gets
// RunPastRow; a move past either edge, or rows beyond the last one, gets this. Ending the last row
// is allowed, but ending one more is not: see Rle8EndOfRowPastPicture here and Rle8EveryRowEnded
// among the accepted pictures.
const std::string RunOutside =
    "Bitmap image is not valid: its run-length data moves outside the picture";
// One narrow channel is enough: a 7-bit green between 8-bit red and blue is refused, and so is a
// blue whose mask is 0.
const std::string NarrowChannels =
    "Cannot load the picture: its colour channels have fewer than 8 bits, so free ground and "
    "food cannot be told exactly; save it as a 24-bit bitmap";
const std::string WideChannels =
    "Cannot load the picture: its colour channels have more than 8 bits, so free ground and "
    "food cannot be told exactly; save it as a 24-bit bitmap";

std::string Invalid(const std::string& why) {
    return "Bitmap image is not valid: " + why;
}

// The limit is a pixel count, 16384 * 16384 = 268435456, so neither side is bounded alone. The
// size is given without signs: a height of -30000 is reported as 30000.
std::string TooLarge(const std::string& size) {
    return "Picture is too large: " + size +
           " pixels, more than the 268435456 pixels (16384 x 16384) allowed";
}

// Indices start at 0, so the first one without a colour equals the palette's length:
// PastPalette(3, 3) is the nearest miss.
std::string PastPalette(int index, int colours) {
    return Invalid("a pixel has colour index " + std::to_string(index) +
                   ", past the end of its palette of " + std::to_string(colours) + " colours");
}

// A 4 x 1 picture of 16 or 32 bits a pixel with colour masks, every pixel 0xFFFFFFFF.
std::string MaskedPicture(uint16_t bits, std::vector<uint32_t> masks, uint32_t infoSize = 40) {
    TBmpSpec spec;
    spec.Width = 4;
    spec.Bits = bits;
    spec.Compression = 3;
    spec.InfoSize = infoSize;
    spec.Masks = std::move(masks);
    // Four pixels of bits / 8 bytes each make bits / 2 bytes: 8 for 16 bits, 16 for 32. Both are
    // multiples of 4, so the row needs no padding.
    spec.Data = std::string(bits / 2, '\xff');
    return MakeBmp(spec);
}

}  // namespace

// Each case is a name, the bytes of a file and the message expected for it. Several files have
// more than one thing wrong, and their message then also fixes which check comes first. The huge
// pictures carry only the few pixels of Good24, yet must be refused for their area and not as
// truncated.
std::vector<TRejectCase> RejectCases() {
    const std::string good = MakeBmp(Good24());
    // A 4 x 1 picture with palette indices. The caller's data must include the padding of a row to
    // 4 bytes: at 8 bits the four pixels fill it, at 4 bits they take two bytes and at 1 bit half
    // of one.
    const auto indexed = [](uint16_t bits, std::vector<uint32_t> palette, std::string data) {
        TBmpSpec spec;
        spec.Width = 4;
        spec.Height = 1;
        spec.Bits = bits;
        spec.Palette = std::move(palette);
        spec.Data = std::move(data);
        return MakeBmp(spec);
    };
    // Cuts are counted from the start of the file: 14 bytes of file header, then 40 of info
    // header. So 14 + 10 ends halfway through the height, and 14 + 40 + 6 ends inside the second
    // of three 4-byte masks. Among the run-length cases, {0, 6, 0x12} is both too wide for a row
    // of 4 and short of data; the row is what must be reported, while in a row of 8 the same bytes
    // are truncated.
    std::vector<TRejectCase> cases = {
        {"EmptyFile", "", NotBitmap},
        {"SignatureOnly", "BM", TruncatedHeader},
        {"WrongSignature", "MB" + good.substr(2), NotBitmap},
        // Read as the PNG picture its signature says it is.
        {"PngSignatureBeforeABitmap", Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) + good,
         "PNG image is not valid: it has a chunk whose type is not four letters"},
        {"TextNamedBmp", "width=2 height=2\n", NotBitmap},
        {"TruncatedFileHeader", good.substr(0, 10), TruncatedHeader},
        {"InfoHeaderEndsInsideTheSize", good.substr(0, 14 + 10), TruncatedHeader},
        {"InfoHeaderEndsAfterTheDepth", good.substr(0, 14 + 20), TruncatedHeader},
        {"MasksCutOff", MaskedPicture(32, {0xFF0000, 0xFF00, 0xFF}).substr(0, 14 + 40 + 6),
         TruncatedHeader},
        {"TruncatedPalette",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.Bits = 8;
                          // Four colours take 16 bytes, and the cut 6 bytes after the headers
                          // falls inside the second.
                          s.Palette = {0, 1, 2, 3};
                      }))
             .substr(0, 14 + 40 + 6),
         "Bitmap image is truncated: the file ends inside its palette"},
        {"ZeroWidth", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = 0; })),
         Invalid("it is 0 pixels wide")},
        {"ZeroHeight", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Height = 0; })),
         Invalid("it is 0 pixels high")},
        {"NegativeWidth", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = -2; })),
         Invalid("it is -2 pixels wide")},
        // The limit is on the area: a long thin picture within it loads (see the good ones).
        {"HugeWidthAndHeight",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = s.Height = 100000; })),
         TooLarge("100000 x 100000")},
        {"OneRowTooMany",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = 16384, s.Height = 16385; })),
         TooLarge("16384 x 16385")},
        {"OnePixelTooMany",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = 268435457, s.Height = 1; })),
         TooLarge("268435457 x 1")},
        {"HugeTopDown",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = 30000, s.Height = -30000; })),
         TooLarge("30000 x 30000")},
        {"MostNegativeSizes",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = s.Height = INT_MIN; })),
         TooLarge("2147483648 x 2147483648")},
        {"HugeCoreHeader",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.InfoSize = 12, s.Width = s.Height = 20000; })),
         TooLarge("20000 x 20000")},
        {"MorePixelDataClaimedThanHeld",
         MakeBmp(With(Good24(8, 8), [](TBmpSpec& s) { s.Data.resize(s.Data.size() / 2); })),
         Truncated},
        {"LastRowOneByteShort", MakeBmp(With(Good24(8, 8), [](TBmpSpec& s) { s.Data.pop_back(); })),
         Truncated},
        {"Bits32Short",
         MakeBmp(With(Good24(4, 4),
                      [](TBmpSpec& s) {
                          s.Bits = 32;
                          // 48 bytes where 4 x 4 pixels of 4 bytes need 64: exactly one row is
                          // missing.
                          s.Data = std::string(4 * 4 * 3, '\x7f');
                      })),
         Truncated},
        {"Bits8Short",
         MakeBmp(With(Good24(4, 4),
                      [](TBmpSpec& s) {
                          s.Bits = 8;
                          // Two colours make index 1 valid, so the missing fourth row is the one
                          // thing wrong.
                          s.Palette = {0x000000, 0xFFFFFF};
                          s.Data = std::string(4 * 3, '\x01');
                      })),
         Truncated},
        {"ShortDataBehindZeroOffset",
         MakeBmp(With(Good24(4, 4),
                      [](TBmpSpec& s) {
                          // An offset of 0 is not taken as a place inside the header, unlike the
                          // 24 in DataOffsetInsideHeader. The pixel data is still found and
                          // measured: 32 bytes of the 48 needed.
                          s.DataOffset = 0;
                          s.Data.resize(s.Data.size() - 16);
                      })),
         Truncated},
        {"DataOffsetPastEnd", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.DataOffset = 100000; })),
         Truncated},
        {"DataOffsetInsideHeader", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.DataOffset = 24; })),
         Invalid("its pixel data starts inside its header")},
        // Found by fuzzing: header sizes no bitmap has, once read in the old layout.
        {"UnknownHeaderSizeDataPastTheEnd",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.InfoSize = 12;
                          // The fields are laid out as for a 12-byte header, but the size stated
                          // is 0x1E0C = 7692, whose low byte is also 12. The picture of 11266 x
                          // 2048 pixels is within the area allowed, and the data is both absent
                          // and placed past the end, so the header size has to be refused before
                          // the data is looked for.
                          s.StatedInfoSize = 0x1E0C;
                          s.Width = 11266;
                          s.Height = -2048;
                          s.Bits = 32;
                          s.DataOffset = 0x2D0000;
                          s.Data.clear();
                      })),
         Invalid("its header size, 7692 bytes, is not one a bitmap has")},
        {"UnknownHeaderSizeShortRows",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.InfoSize = 12;
                          // Again a low byte of 12, now in 0x2800000C = 671088652. Three pixels of
                          // 24 bits need a row of 12 bytes with padding and only 4 are given, but
                          // the header size must be what is reported.
                          s.StatedInfoSize = 0x2800000C;
                          s.Width = 3;
                          s.Height = 1;
                          s.Data = Bytes({1, 2, 3, 4});
                      })),
         Invalid("its header size, 671088652 bytes, is not one a bitmap has")},
        {"TwoPlanes", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Planes = 2; })),
         Invalid("it has 2 colour planes, not 1")},
        {"CompressionJpeg", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Compression = 4; })),
         "Bitmap image is not supported: it holds a JPEG picture inside"},
        {"CompressionPng", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Compression = 5; })),
         "Bitmap image is not supported: it holds a PNG picture inside"},
        {"CompressionUnknown",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Compression = 0xFFFFFFFF; })),
         "Bitmap image is not supported: its compression type 4294967295 is unknown"},
        {"Rle8On24Bits", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Compression = 1; })),
         Invalid("8-bit run-length compression in a picture of 24 bits per pixel")},
        {"Rle4On8Bits",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.Bits = 8;
                          s.Compression = 2;
                          s.Palette = {0};
                          // Just the end of the picture, so no run can fail before the mismatch of
                          // depth and compression is seen.
                          s.Data = Bytes({0, 1});
                      })),
         Invalid("4-bit run-length compression in a picture of 8 bits per pixel")},
        {"MasksOn24Bits",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.Compression = 3;
                          s.Masks = {0xFF0000, 0xFF00, 0xFF};
                      })),
         Invalid("it has colour masks but 24 bits per pixel (only 16 and 32 have them)")},
        {"MasksOverlap", MaskedPicture(32, {0xFF0000, 0xFFF000, 0xFF}),
         Invalid("its colour masks overlap")},
        {"MaskWithAGap", MaskedPicture(32, {0xFF0000, 0xF0F0, 0xFF}),
         Invalid("its colour masks are not runs of adjacent bits")},
        {"MaskPastThePixel", MaskedPicture(16, {0xFF0000, 0xFF00, 0xFF}),
         Invalid("its colour masks reach past its 16 bits per pixel")},

        // Colour channels of other than 8 bits cannot hold the colour code exactly.
        {"Bits16",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.Bits = 16;
                          // No masks are given, so the format's default of 5 bits a channel
                          // applies, and this plain picture is refused like the masked ones.
                          s.Data = test::Rows16(2, 2, [](int, int) { return uint16_t{0x7FFF}; });
                      })),
         NarrowChannels},
        {"Bits16Fields565", MaskedPicture(16, {0xF800, 0x07E0, 0x001F}), NarrowChannels},
        {"Bits16FieldsV5Header", MaskedPicture(16, {0xF800, 0x07E0, 0x001F}, 124), NarrowChannels},
        {"Bits16EightBitRedGreen", MaskedPicture(16, {0xFF00, 0x00FF, 0}), NarrowChannels},
        {"Bits32SevenBitGreen", MaskedPicture(32, {0xFF0000, 0x7F00, 0xFF}), NarrowChannels},
        {"Bits32TenBitChannels", MaskedPicture(32, {0x3FF00000, 0x000FFC00, 0x000003FF}),
         WideChannels},
        {"Bits32ElevenElevenTen", MaskedPicture(32, {0xFFE00000, 0x001FFC00, 0x000003FF}),
         WideChannels},

        // A header that claims more palette colours than the pixels can index.
        {"PaletteLongerThanOneBitAllows", indexed(1, {0, 0xFFFFFF, 0x123456}, Bytes({0, 0, 0, 0})),
         Invalid(
             "its header gives 3 palette colours, more than the 2 that 1 bit per pixel can index")},
        {"PaletteLongerThanEightBitsAllow",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.Bits = 8;
                          s.Palette = {0xFFFFFF};
                          // The header claims 257 colours while the palette holds one. All pixels
                          // use index 0, which has a colour, so only the claim can be at fault.
                          s.ColoursUsed = 257;
                          s.Data = Bytes({0, 0, 0, 0, 0, 0, 0, 0});
                      })),
         Invalid("its header gives 257 palette colours, more than the 256 that 8 bits per pixel "
                 "can index")},

        // Every pixel must come from the file: an index with no colour, run-length data
        // outside the picture, a stream cut short.
        {"IndexPastPalette8", indexed(8, {0xFFFFFF, 0x008000}, Bytes({1, 0, 200, 1})),
         PastPalette(200, 2)},
        {"IndexPastPalette4", indexed(4, {0xFFFFFF, 0x008000, 0}, Bytes({0x01, 0x23, 0, 0})),
         PastPalette(3, 3)},
        {"IndexPastPalette1", indexed(1, {0xFFFFFF}, Bytes({0x10, 0, 0, 0})), PastPalette(1, 1)},
        {"Rle8IndexPastPalette", Rle8Picture(4, 2, Bytes({4, 9, 0, 1})), PastPalette(9, 3)},
        {"Rle8AbsoluteIndexPastPalette", Rle8Picture(4, 2, Bytes({0, 3, 1, 7, 2, 0, 0, 1})),
         PastPalette(7, 3)},
        {"Rle4IndexPastPalette", Rle4Picture(4, 2, Bytes({3, 0x1F, 0, 1})), PastPalette(15, 3)},
        {"Rle8RunPastRow", Rle8Picture(4, 2, Bytes({6, 1, 0, 1})), RunPastRow},
        {"Rle8SecondRunPastRow", Rle8Picture(4, 2, Bytes({3, 1, 2, 2, 0, 1})), RunPastRow},
        {"Rle8AbsolutePastRow", Rle8Picture(4, 2, Bytes({0, 6, 1, 2, 1, 2, 1, 2, 0, 1})),
         RunPastRow},
        {"Rle8RowsPastPicture", Rle8Picture(4, 2, Bytes({3, 1, 0, 0, 3, 2, 0, 0, 2, 1, 0, 1})),
         RunOutside},
        {"Rle8EndOfRowPastPicture", Rle8Picture(4, 1, Bytes({4, 1, 0, 0, 0, 0, 0, 1})), RunOutside},
        {"Rle8DeltaPastRow", Rle8Picture(4, 2, Bytes({0, 2, 5, 0, 2, 1, 0, 1})), RunOutside},
        {"Rle8DeltaPastPicture", Rle8Picture(4, 2, Bytes({0, 2, 0, 5, 2, 1, 0, 1})), RunOutside},
        {"Rle8NoEnd", Rle8Picture(4, 2, Bytes({2, 1})), Truncated},
        {"Rle8AbsoluteRunPastTheData", Rle8Picture(8, 2, Bytes({0, 6, 1, 2})), Truncated},
        {"Rle8DeltaCutShort", Rle8Picture(8, 2, Bytes({0, 2, 1})), Truncated},
        {"Rle8TopDown", Rle8Picture(4, -2, Bytes({4, 1, 0, 1})),
         Invalid("it is run-length compressed and stored top row first, which the format does "
                 "not allow")},
        {"Rle4RunPastRow", Rle4Picture(4, 2, Bytes({6, 0x12, 0, 1})), RunPastRow},
        {"Rle4RowsPastPicture",
         Rle4Picture(4, 2, Bytes({4, 0x12, 0, 0, 4, 0x21, 0, 0, 4, 0x11, 0, 1})), RunOutside},
        {"Rle4DeltaPastPicture", Rle4Picture(4, 2, Bytes({0, 2, 0, 5, 2, 0x11, 0, 1})), RunOutside},
        {"Rle4AbsolutePastRow", Rle4Picture(4, 2, Bytes({0, 6, 0x12})), RunPastRow},
        {"Rle4AbsolutePastData", Rle4Picture(8, 2, Bytes({0, 6, 0x12})), Truncated},
        // Found by fuzzing: loaded with pixels the stream never wrote left uninitialised.
        {"Rle4RunsPastRows",
         Rle4Picture(4, 2, Bytes({0, 4, 0x12, 0, 4, 0x34, 0x56, 0, 0, 6, 0x77, 0, 1})), RunPastRow},
    };
    // Added in a loop because the depth is part of both the name and the message. The pixel data
    // stays that of Good24, so the depth must be refused before the data is measured against it.
    // The elements are all spelt uint16_t so that the list has a single type.
    for (const uint16_t bits : {uint16_t{0}, uint16_t{2}, uint16_t{3}, uint16_t{7}, uint16_t{64}}) {
        cases.push_back({"Bits" + std::to_string(bits),
                         MakeBmp(With(Good24(), [bits](TBmpSpec& s) { s.Bits = bits; })),
                         "Bitmap image is not supported: it has " + std::to_string(bits) +
                             " bits per pixel (1, 4, 8, 16, 24 and 32 are read)"});
    }
    return cases;
}

// Each case is a name, the bytes of a file, then the width, height and pixels it must load as, top
// row first. Variants copy an earlier spec and change a few fields, so the order of the
// definitions matters: a copy takes the values its source has at that point.
std::vector<TAcceptCase> AcceptCases() {
    // Stored colours are 0xRRGGBB; the raster holds 0x00BBGGRR.
    const auto colours = [](int x, int y) {
        // Indexed by stored row, not by picture row. Colours with unequal bytes reveal swapped
        // channels: 0x818000 must come out as 0x008081, while 0x008000 reads the same either way
        // round.
        static const uint32_t stored[2][3] = {{0x010203, 0x008000, 0xFFFFFF},
                                              {0x818000, 0x0000FF, 0xFF0000}};
        return stored[y][x];
    };
    TBmpSpec bottomUp;
    bottomUp.Width = 3;
    bottomUp.Height = 2;
    bottomUp.Data = test::Rows24(3, 2, colours);
    TBmpSpec topDown = bottomUp;
    // The same bytes of pixel data as bottomUp; only the sign of the height differs, so the
    // expected rows change places.
    topDown.Height = -2;
    TBmpSpec core = bottomUp;
    // The short header with the same rows, which must load as the same raster as bottomUp.
    core.InfoSize = 12;

    TBmpSpec rgb32;
    rgb32.Width = 2;
    rgb32.Height = 1;
    rgb32.Bits = 32;
    // The top byte is not part of the colour, whether 0xAA or 0: 0xAA008081 loads as 0x818000.
    rgb32.Data = test::Rows32(2, 1, [](int x, int) { return x == 0 ? 0xAA008081u : 0x00FEFDFCu; });
    TBmpSpec alpha32 = rgb32;
    alpha32.InfoSize = 108;
    alpha32.Compression = 3;
    // The fourth mask covers alpha, which must neither reach the raster nor alter the colour. The
    // first pixel has alpha 0 and still loads as 0x563412, not as black.
    alpha32.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    alpha32.Data =
        test::Rows32(2, 1, [](int x, int) { return x == 0 ? 0x00123456u : 0x80FBFCFDu; });

    TBmpSpec bgr32 = rgb32;  // masks in another order, in a header that holds them
    bgr32.InfoSize = 56;
    bgr32.Compression = 3;
    // The data is still that of rgb32, now with red in the low byte and blue in the third. The
    // same 0xAA008081 therefore loads as 0x008081, where rgb32 gives 0x818000.
    bgr32.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    TBmpSpec v5 = bottomUp;
    v5.InfoSize = 124;
    TBmpSpec wide = bottomUp;  // far wider than 16384, but within the area allowed
    wide.Width = 100000;
    wide.Height = 1;
    // Only the last pixel differs, so a row that is cut, shifted or wrapped at some smaller width
    // shows at its end.
    wide.Data =
        test::Rows24(100000, 1, [](int x, int) { return x == 99999 ? 0x008000u : 0xFFFFFFu; });
    // Both colours read the same with red and blue exchanged, so the expected row can use the
    // stored values unchanged.
    std::vector<int32_t> wideRow(100000, 0xFFFFFF);
    wideRow.back() = 0x008000;

    // Adding y to x makes the two rows differ, so rows in the wrong order are noticed. At width 3
    // the stored rows are 0, 1, 2 and 1, 2, 3, which use all four colours. Width 3 at 4 bits ends
    // in half a byte, and width 9 at 1 bit spills one pixel into a second byte.
    const auto indexed = [](uint16_t bits, int32_t width) {
        TBmpSpec spec;
        spec.Width = width;
        spec.Height = 2;
        spec.Bits = bits;
        spec.Palette = {0xFFFFFF, 0x008000, 0x808080, 0x0000FB};
        // One bit can index two colours, and a longer palette is refused, as
        // PaletteLongerThanOneBitAllows shows.
        if (bits == 1) spec.Palette.resize(2);
        spec.Data = test::RowsIndexed(width, 2, bits, [bits](int x, int y) {
            return static_cast<uint8_t>((x + y) % (bits == 1 ? 2 : 4));
        });
        return spec;
    };
    TBmpSpec fewColours = indexed(4, 3);  // a palette shorter than the depth allows
    fewColours.Palette.resize(3);
    // The rows made by indexed contain index 3, which the shortened palette no longer has. These
    // use 0, 1, 2 in both rows, so the last colour is reached but not passed.
    fewColours.Data =
        test::RowsIndexed(3, 2, 4, [](int x, int) { return static_cast<uint8_t>(x); });

    // Bottom row of a bitmap comes first in the file, so the table's stored row 1 is y = 0.
    return {
        {"Bits24BottomUp",
         MakeBmp(bottomUp),
         3,
         2,
         {0x008081, 0xFF0000, 0x0000FF, 0x030201, 0x008000, 0xFFFFFF}},
        {"Bits24TopDown",
         MakeBmp(topDown),
         3,
         2,
         {0x030201, 0x008000, 0xFFFFFF, 0x008081, 0xFF0000, 0x0000FF}},
        {"Bits24CoreHeader",
         MakeBmp(core),
         3,
         2,
         {0x008081, 0xFF0000, 0x0000FF, 0x030201, 0x008000, 0xFFFFFF}},
        {"Bits32", MakeBmp(rgb32), 2, 1, {0x818000, 0xFCFDFE}},
        {"Bits32AlphaKeepsColour", MakeBmp(alpha32), 2, 1, {0x563412, 0xFDFCFB}},
        {"Bits32MasksBgr", MakeBmp(bgr32), 2, 1, {0x008081, 0xFEFDFC}},
        {"Bits24V5Header",
         MakeBmp(v5),
         3,
         2,
         {0x008081, 0xFF0000, 0x0000FF, 0x030201, 0x008000, 0xFFFFFF}},
        {"Bits24WideWithinTheArea", MakeBmp(wide), 100000, 1, wideRow},
        {"Bits8",
         MakeBmp(indexed(8, 3)),
         3,
         2,
         {0x008000, 0x808080, 0xFB0000, 0xFFFFFF, 0x008000, 0x808080}},
        {"Bits4",
         MakeBmp(indexed(4, 3)),
         3,
         2,
         {0x008000, 0x808080, 0xFB0000, 0xFFFFFF, 0x008000, 0x808080}},
        {"Bits1",
         MakeBmp(indexed(1, 9)),
         9,
         2,
         {0x008000, 0xFFFFFF, 0x008000, 0xFFFFFF, 0x008000, 0xFFFFFF, 0x008000, 0xFFFFFF, 0x008000,
          0xFFFFFF, 0x008000, 0xFFFFFF, 0x008000, 0xFFFFFF, 0x008000, 0xFFFFFF, 0x008000,
          0xFFFFFF}},
        {"Bits4ShortPalette",
         MakeBmp(fewColours),
         3,
         2,
         {0xFFFFFF, 0x008000, 0x808080, 0xFFFFFF, 0x008000, 0x808080}},
        // Run of 3, absolute run of 3, end of line; then end of bitmap: the rest stays index 0.
        {"Rle8",
         Rle8Picture(6, 2, Bytes({3, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 1})),
         6,
         2,
         {0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000,  //
          0x332211, 0x332211, 0x332211, 0x665544, 0x332211, 0x665544}},
        {"Rle4",
         Rle4Picture(5, 1, Bytes({4, 0x12, 0, 1})),
         5,
         1,
         {0x332211, 0x665544, 0x332211, 0x665544, 0x000000}},
        // Each row ended, the last one too, as encoders write it; then the end of picture.
        {"Rle8EveryRowEnded",
         Rle8Picture(2, 2, Bytes({2, 1, 0, 0, 1, 2, 1, 1, 0, 0, 0, 1})),
         2,
         2,
         {0x665544, 0x332211, 0x332211, 0x332211}},
        // A move right 1 and up 1 skips pixels: they keep the first palette colour.
        {"Rle8Delta",
         Rle8Picture(3, 2, Bytes({1, 1, 0, 2, 1, 1, 1, 2, 0, 1})),
         3,
         2,
         {0x000000, 0x000000, 0x665544, 0x332211, 0x000000, 0x000000}},
        {"Rle4Absolute",
         Rle4Picture(3, 1, Bytes({0, 3, 0x21, 0x20, 0, 1})),
         3,
         1,
         {0x665544, 0x332211, 0x665544}},
    };
}

}  // namespace sotrilka::test
