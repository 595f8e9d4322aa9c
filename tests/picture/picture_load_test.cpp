// Loading bitmaps of every kind the reader meets: good ones must give exact colours, bad
// ones a clear message with the world left exactly as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/picture/bmp_writer.h"
#include "ui/picture_file.h"

namespace sotrilka {
namespace {

using test::Bytes;
using test::MakeBmp;
using test::TBmpSpec;

TWorld Previous() {
    TWorld world;
    world.Assign(3, 2, {0xFFFFFF, 0x008000, 0x008081, 1, 256, 0xFF0004});
    return world;
}

void ExpectUnchanged(const TWorld& world) {
    const TWorld before = Previous();
    EXPECT_EQ(world.Width, before.Width);
    EXPECT_EQ(world.Height, before.Height);
    EXPECT_EQ(world.Pixels, before.Pixels);
}

// A valid 24-bit picture to break in one place.
TBmpSpec Good24(int32_t width = 2, int32_t height = 2) {
    TBmpSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Data = test::Rows24(width, height < 0 ? -height : height, [](int x, int y) {
        return static_cast<uint32_t>(0x102030 + x + 16 * y);
    });
    return spec;
}

TBmpSpec With(TBmpSpec spec, const std::function<void(TBmpSpec&)>& change) {
    change(spec);
    return spec;
}

std::string Rle8Picture(int32_t width, int32_t height, std::string stream) {
    TBmpSpec spec;
    spec.Width = width;
    spec.Height = height;
    spec.Bits = 8;
    spec.Compression = 1;
    spec.Palette = {0x000000, 0x112233, 0x445566};
    spec.Data = std::move(stream);
    return MakeBmp(spec);
}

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

struct TRejectCase {
    std::string Name;
    std::string File;
    std::string Message;
};

const std::string NotBitmap = "Bitmap image is not valid";
const std::string ReaderFailed = "Unable to read image data";
const std::string Truncated = "Bitmap image is truncated: the file ends inside its pixel data";

std::vector<TRejectCase> RejectCases() {
    const std::string good = MakeBmp(Good24());
    std::vector<TRejectCase> cases = {
        {"EmptyFile", "", NotBitmap},
        {"SignatureOnly", "BM", ReaderFailed},
        {"WrongSignature", "MB" + good.substr(2), NotBitmap},
        {"PngNamedBmp", Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) + good, NotBitmap},
        {"TextNamedBmp", "width=2 height=2\n", NotBitmap},
        {"TruncatedFileHeader", good.substr(0, 10), ReaderFailed},
        {"InfoHeaderEndsInsideTheSize", good.substr(0, 14 + 10), ReaderFailed},
        {"InfoHeaderEndsAfterTheDepth", good.substr(0, 14 + 20), Truncated},
        {"TruncatedPalette",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.Bits = 8;
                          s.Palette = {0, 1, 2, 3};
                      }))
             .substr(0, 14 + 40 + 6),
         Truncated},
        {"ZeroWidth", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = 0; })), ReaderFailed},
        {"ZeroHeight", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Height = 0; })), ReaderFailed},
        {"NegativeWidth", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = -2; })), ReaderFailed},
        {"HugeWidthAndHeight",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = s.Height = 100000; })),
         "Picture is too large: 100000 x 100000 pixels (at most 16384 x 16384)"},
        {"OneRowTooMany",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = 16384, s.Height = 16385; })),
         "Picture is too large: 16384 x 16385 pixels (at most 16384 x 16384)"},
        {"HugeTopDown",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = 30000, s.Height = -30000; })),
         "Picture is too large: 30000 x 30000 pixels (at most 16384 x 16384)"},
        {"MostNegativeSizes",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Width = s.Height = INT_MIN; })),
         "Picture is too large: 2147483648 x 2147483648 pixels (at most 16384 x 16384)"},
        {"HugeCoreHeader",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.InfoSize = 12, s.Width = s.Height = 20000; })),
         "Picture is too large: 20000 x 20000 pixels (at most 16384 x 16384)"},
        // The reader itself would accept these and leave the missing rows uninitialised.
        {"MorePixelDataClaimedThanHeld",
         MakeBmp(With(Good24(8, 8), [](TBmpSpec& s) { s.Data.resize(s.Data.size() / 2); })),
         Truncated},
        {"LastRowOneByteShort", MakeBmp(With(Good24(8, 8), [](TBmpSpec& s) { s.Data.pop_back(); })),
         Truncated},
        {"Bits32Short",
         MakeBmp(With(Good24(4, 4),
                      [](TBmpSpec& s) {
                          s.Bits = 32;
                          s.Data = std::string(4 * 4 * 3, '\x7f');
                      })),
         Truncated},
        {"Bits16Short",
         MakeBmp(With(Good24(4, 4),
                      [](TBmpSpec& s) {
                          s.Bits = 16;
                          s.Data = std::string(8 * 3, '\x7f');
                      })),
         Truncated},
        {"Bits8Short",
         MakeBmp(With(Good24(4, 4),
                      [](TBmpSpec& s) {
                          s.Bits = 8;
                          s.Palette = {0x000000, 0xFFFFFF};
                          s.Data = std::string(4 * 3, '\x01');
                      })),
         Truncated},
        {"ShortDataBehindZeroOffset",
         MakeBmp(With(Good24(4, 4),
                      [](TBmpSpec& s) {
                          s.DataOffset = 0;
                          s.Data.resize(s.Data.size() - 16);
                      })),
         Truncated},
        // Found by fuzzing: a header size the reader does not know makes it read the core
        // layout; these loaded with rows of uninitialised memory.
        {"UnknownHeaderSizeDataPastTheEnd",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.InfoSize = 12;
                          s.StatedInfoSize = 0x1E0C;
                          s.Width = 11266;
                          s.Height = -2048;
                          s.Bits = 32;
                          s.DataOffset = 0x2D0000;
                          s.Data.clear();
                      })),
         Truncated},
        {"UnknownHeaderSizeShortRows",
         MakeBmp(With(Good24(),
                      [](TBmpSpec& s) {
                          s.InfoSize = 12;
                          s.StatedInfoSize = 0x2800000C;
                          s.Width = 3;
                          s.Height = 1;
                          s.Data = Bytes({1, 2, 3, 4});
                      })),
         Truncated},
        {"Rle8AbsoluteRunPastTheData", Rle8Picture(4, 2, Bytes({0, 6, 1, 2})), ReaderFailed},
        {"DataOffsetPastEnd", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.DataOffset = 100000; })),
         Truncated},
        {"TwoPlanes", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Planes = 2; })), ReaderFailed},
        {"CompressionJpeg", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Compression = 4; })),
         ReaderFailed},
        {"CompressionUnknown",
         MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Compression = 0xFFFFFFFF; })), ReaderFailed},
        {"Rle8On24Bits", MakeBmp(With(Good24(), [](TBmpSpec& s) { s.Compression = 1; })),
         ReaderFailed},
    };
    for (const uint16_t bits : {uint16_t{0}, uint16_t{3}, uint16_t{7}, uint16_t{64}}) {
        cases.push_back({"Bits" + std::to_string(bits),
                         MakeBmp(With(Good24(), [bits](TBmpSpec& s) { s.Bits = bits; })),
                         ReaderFailed});
    }
    return cases;
}

TEST(PictureLoad, BadPicturesGiveAMessageAndLeaveTheWorld) {
    for (const TRejectCase& c : RejectCases()) {
        SCOPED_TRACE(c.Name);
        TWorld world = Previous();
        const auto error = LoadPictureFromBytes(c.File, world);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, c.Message);
        ExpectUnchanged(world);
    }
}

struct TAcceptCase {
    const char* Name;
    std::string File;
    int32_t Width;
    int32_t Height;
    std::vector<int32_t> Pixels;  // raster values, top row first
};

std::vector<TAcceptCase> AcceptCases() {
    // Stored colours are 0xRRGGBB; the raster holds 0x00BBGGRR.
    const auto colours = [](int x, int y) {
        static const uint32_t stored[2][3] = {{0x010203, 0x008000, 0xFFFFFF},
                                              {0x818000, 0x0000FF, 0xFF0000}};
        return stored[y][x];
    };
    TBmpSpec bottomUp;
    bottomUp.Width = 3;
    bottomUp.Height = 2;
    bottomUp.Data = test::Rows24(3, 2, colours);
    TBmpSpec topDown = bottomUp;
    topDown.Height = -2;
    TBmpSpec core = bottomUp;
    core.InfoSize = 12;

    TBmpSpec rgb32;
    rgb32.Width = 2;
    rgb32.Height = 1;
    rgb32.Bits = 32;
    rgb32.Data = test::Rows32(2, 1, [](int x, int) { return x == 0 ? 0xAA008081u : 0x00FEFDFCu; });
    TBmpSpec alpha32 = rgb32;
    alpha32.InfoSize = 108;
    alpha32.Compression = 3;
    alpha32.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    alpha32.Data =
        test::Rows32(2, 1, [](int x, int) { return x == 0 ? 0x00123456u : 0x80FBFCFDu; });

    TBmpSpec rgb16;
    rgb16.Width = 4;
    rgb16.Height = 1;
    rgb16.Bits = 16;
    rgb16.Data = test::Rows16(4, 1, [](int x, int) {
        static const uint16_t v[4] = {0x7FFF, 0x0000, 0x7C00, 0x0200};
        return v[x];
    });
    TBmpSpec rgb565 = rgb16;
    rgb565.Compression = 3;
    rgb565.Masks = {0xF800, 0x07E0, 0x001F};
    rgb565.Data = test::Rows16(4, 1, [](int x, int) {
        static const uint16_t v[4] = {0xFFFF, 0x0000, 0xF800, 0x0400};
        return v[x];
    });

    const auto indexed = [](uint16_t bits, int32_t width) {
        TBmpSpec spec;
        spec.Width = width;
        spec.Height = 2;
        spec.Bits = bits;
        spec.Palette = {0xFFFFFF, 0x008000, 0x808080, 0x0000FB};
        if (bits == 1) spec.Palette.resize(2);
        spec.Data = test::RowsIndexed(width, 2, bits, [bits](int x, int y) {
            return static_cast<uint8_t>((x + y) % (bits == 1 ? 2 : 4));
        });
        return spec;
    };
    TBmpSpec pastPalette = indexed(8, 2);
    pastPalette.Palette.resize(2);
    pastPalette.Data =
        test::RowsIndexed(2, 2, 8, [](int x, int y) { return x == 1 && y == 1 ? 200 : 1; });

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
        // Channels of fewer than 8 bits are widened by shifting, as the reader does: food
        // green survives exactly, full white becomes 0xF8F8F8 (0xF8FCF8 from 5-6-5).
        {"Bits16", MakeBmp(rgb16), 4, 1, {0xF8F8F8, 0x000000, 0x0000F8, 0x008000}},
        {"Bits16Fields565", MakeBmp(rgb565), 4, 1, {0xF8FCF8, 0x000000, 0x0000F8, 0x008000}},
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
        // An index past the palette reads as black.
        {"IndexPastPalette", MakeBmp(pastPalette), 2, 2, {0x008000, 0x000000, 0x008000, 0x008000}},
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
    };
}

TEST(PictureLoad, GoodPicturesLoadWithExactColours) {
    for (const TAcceptCase& c : AcceptCases()) {
        SCOPED_TRACE(c.Name);
        TWorld world = Previous();
        const auto error = LoadPictureFromBytes(c.File, world);
        ASSERT_FALSE(error.has_value()) << *error;
        EXPECT_EQ(world.Width, c.Width);
        EXPECT_EQ(world.Height, c.Height);
        EXPECT_EQ(world.Pixels, c.Pixels);
    }
}

// Malformed RLE streams: the reader keeps what fits and drops the rest. Whatever it makes
// of them, the raster must be the stated size and hold only palette colours.
TEST(PictureLoad, RleStreamsRunningPastThePictureStayInside) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"Rle8RunPastRow", Rle8Picture(4, 2, Bytes({6, 1, 0, 1}))},
        {"Rle8RowsPastPicture", Rle8Picture(4, 2, Bytes({3, 1, 0, 0, 3, 2, 0, 0, 2, 1, 0, 1}))},
        {"Rle8DeltaPastRow", Rle8Picture(4, 2, Bytes({0, 2, 3, 0, 2, 1, 0, 1}))},
        {"Rle8DeltaPastPicture", Rle8Picture(4, 2, Bytes({0, 2, 0, 5, 2, 1, 0, 1}))},
        {"Rle8AbsolutePastRow", Rle8Picture(4, 2, Bytes({0, 6, 1, 2, 1, 2, 1, 2, 0, 1}))},
        {"Rle8NoEnd", Rle8Picture(4, 2, Bytes({2, 1}))},
        {"Rle8IndexPastPalette", Rle8Picture(4, 2, Bytes({4, 9, 0, 1}))},
        {"Rle4RunPastRow", Rle4Picture(4, 2, Bytes({6, 0x12, 0, 1}))},
        {"Rle4RowsPastPicture",
         Rle4Picture(4, 2, Bytes({4, 0x12, 0, 0, 4, 0x21, 0, 0, 4, 0x11, 0, 1}))},
        {"Rle4DeltaPastPicture", Rle4Picture(4, 2, Bytes({0, 2, 0, 5, 2, 0x11, 0, 1}))},
        {"Rle4AbsolutePastData", Rle4Picture(4, 2, Bytes({0, 6, 0x12}))},
        // Found by fuzzing: loaded with pixels the stream never wrote left uninitialised.
        {"Rle4RunsPastRows",
         Rle4Picture(4, 2, Bytes({0, 4, 0x12, 0, 4, 0x34, 0x56, 0, 0, 6, 0x77, 0, 1}))},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TWorld world = Previous();
        const auto error = LoadPictureFromBytes(file, world);
        if (error) {
            ExpectUnchanged(world);
            continue;
        }
        EXPECT_EQ(world.Width, 4);
        EXPECT_EQ(world.Height, 2);
        ASSERT_EQ(world.Pixels.size(), 8u);
        for (const int32_t v : world.Pixels) {
            EXPECT_TRUE(v == 0x000000 || v == 0x332211 || v == 0x665544) << std::hex << v;
        }
    }
}

// Freed heap blocks filled with `fill`, so that the next allocations of the reader start
// from known garbage. Called through a volatile pointer so that the stores are kept.
void DirtyHeap(int fill) {
    static void* (*volatile const Set)(void*, int, size_t) = std::memset;
    std::vector<void*> blocks;
    for (size_t n = 16; n <= (size_t{1} << 17); n += n / 8 + 16) {
        void* block = std::malloc(n);
        Set(block, fill, n);
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
}

// Inputs on which the reader once left pixels it never wrote; found by fuzzing. Loaded
// over heap garbage and over zeros, each must give the same result.
TEST(PictureLoad, ResultDoesNotDependOnLeftoverMemory) {
    TBmpSpec alphaMask;  // 32-bit with an alpha mask, rows starting inside the header
    alphaMask.InfoSize = 108;
    alphaMask.Width = 22;
    alphaMask.Height = 1;
    alphaMask.Bits = 32;
    alphaMask.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    alphaMask.DataOffset = 24;
    alphaMask.Data = Bytes({1, 2, 3, 0x80, 4});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"AlphaMaskRowsInsideHeader", MakeBmp(alphaMask)},
        {"Rle4RunsPastRows",
         Rle4Picture(6, 2, Bytes({0, 4, 0x12, 0, 4, 0x34, 0x56, 0, 0, 6, 0x77, 0, 1}))},
        {"Rle8EndsEarly", Rle8Picture(40, 30, Bytes({3, 1}))},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TWorld overGarbage = Previous();
        DirtyHeap(0xAB);
        const auto garbageError = LoadPictureFromBytes(file, overGarbage);
        TWorld overZeros = Previous();
        DirtyHeap(0);
        const auto zerosError = LoadPictureFromBytes(file, overZeros);
        EXPECT_EQ(garbageError, zerosError);
        EXPECT_EQ(overGarbage.Width, overZeros.Width);
        EXPECT_EQ(overGarbage.Pixels, overZeros.Pixels);
    }
}

class PictureFile : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir = std::filesystem::temp_directory_path() /
              ("sotrilka_picture_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(Dir / "locked.bmp", std::filesystem::perms::owner_all,
                                     ignored);
        std::filesystem::remove_all(Dir, ignored);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = Dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path Dir;
};

TEST_F(PictureFile, MissingFileNamesTheFileAsGiven) {
    TWorld world = Previous();
    EXPECT_EQ(LoadPicture("no such folder/prostredi1.bmp", world),
              "Cannot open file no such folder/prostredi1.bmp");
    ExpectUnchanged(world);
}

TEST_F(PictureFile, DirectoryCannotBeOpened) {
    TWorld world = Previous();
    EXPECT_EQ(LoadPicture(Dir.string(), world), "Cannot open file " + Dir.string());
    ExpectUnchanged(world);
}

TEST_F(PictureFile, UnreadableFileCannotBeOpened) {
    // Root reads every file whatever its permissions, so there is nothing to see there.
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: read permission is not enforced";
    const std::string name = Write("locked.bmp", MakeBmp(Good24()));
    std::filesystem::permissions(name, std::filesystem::perms::none);
    TWorld world = Previous();
    EXPECT_EQ(LoadPicture(name, world), "Cannot open file " + name);
    ExpectUnchanged(world);
}

TEST_F(PictureFile, PngOnDiskNamedBmpIsNotABitmap) {
    TWorld saved;
    saved.Assign(2, 1, {0x123456, 0xFFFFFF});
    const std::string png = (Dir / "picture.png").string();
    ASSERT_EQ(SavePicture(png, saved), std::nullopt);
    const std::string bmp = (Dir / "picture.bmp").string();
    std::filesystem::rename(png, bmp);
    TWorld world = Previous();
    EXPECT_EQ(LoadPicture(bmp, world), "Bitmap image is not valid");
    ExpectUnchanged(world);
}

TEST_F(PictureFile, FileAndMemoryGiveTheSameResult) {
    for (const TAcceptCase& c : AcceptCases()) {
        SCOPED_TRACE(c.Name);
        TWorld world = Previous();
        ASSERT_EQ(LoadPicture(Write("good.bmp", c.File), world), std::nullopt);
        EXPECT_EQ(world.Width, c.Width);
        EXPECT_EQ(world.Pixels, c.Pixels);
    }
    for (const TRejectCase& c : RejectCases()) {
        SCOPED_TRACE(c.Name);
        TWorld world = Previous();
        EXPECT_EQ(LoadPicture(Write("bad.bmp", c.File), world), c.Message);
        ExpectUnchanged(world);
    }
}

// The largest accepted raster must get past the reader's own allocation limit. An RLE
// picture keeps the file tiny: one green pixel at the bottom left, the rest index 0.
TEST(PictureLoad, LargestPictureLoads) {
    TBmpSpec spec;
    spec.Width = 16384;
    spec.Height = 16384;
    spec.Bits = 8;
    spec.Compression = 1;
    spec.Palette = {0xFFFFFF, 0x008000};
    spec.Data = Bytes({1, 1, 0, 1});
    TWorld world = Previous();
    const auto error = LoadPictureFromBytes(MakeBmp(spec), world);
    ASSERT_EQ(error, std::nullopt) << *error;
    EXPECT_EQ(world.Width, 16384);
    EXPECT_EQ(world.Height, 16384);
    EXPECT_EQ(world.Pixel(0, 16383), 0x008000);
    EXPECT_EQ(world.Pixel(1, 16383), 0xFFFFFF);
    EXPECT_EQ(world.Pixel(16383, 0), 0xFFFFFF);
}

// Decoded to 4 bytes a pixel this is above the 256 MB the reader allows by default.
TEST(PictureLoad, PictureAboveTheReadersDefaultLimitLoads) {
    constexpr int32_t Side = 8256;
    TBmpSpec spec;
    spec.Width = Side;
    spec.Height = Side;
    spec.Bits = 16;
    spec.Data.assign(static_cast<size_t>(Side) * Side * 2, '\0');
    spec.Data[0] = 0x00;
    spec.Data[1] = 0x02;  // bottom-left pixel: food green in 5-5-5
    TWorld world = Previous();
    const auto error = LoadPictureFromBytes(MakeBmp(spec), world);
    ASSERT_EQ(error, std::nullopt) << *error;
    EXPECT_EQ(world.Width, Side);
    EXPECT_EQ(world.Height, Side);
    EXPECT_EQ(world.Pixel(0, Side - 1), 0x008000);
    EXPECT_EQ(world.Pixel(Side - 1, 0), 0x000000);
}

}  // namespace
}  // namespace sotrilka
