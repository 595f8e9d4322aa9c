// Writing the raster out: every value must come back exactly, and a failed write must not
// leave a file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "picture/picture_file.h"

namespace sotrilka {
namespace {

class PictureSave : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir = std::filesystem::temp_directory_path() /
              ("sotrilka_save_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::filesystem::path Dir;
};

// Neighbouring values the colour code tells apart, on an odd width so that rows are padded.
TWorld Sample() {
    TWorld world;
    world.Assign(3, 3, {0xFFFFFF, 0x008000, 0x008081, 251, 252, 256, 0xFF0000, 0xFF0004, 0x000000});
    return world;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned Field(const std::string& bytes, size_t at, int size) {
    unsigned v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(bytes.at(at + i));
    return v;
}

TEST_F(PictureSave, BitmapIs24BitAndExact) {
    const auto path = Dir / "world.bmp";
    ASSERT_EQ(SavePicture(path.string(), Sample()), std::nullopt);
    const std::string bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Field(bytes, 28, 2), 24u);  // bits per pixel
    EXPECT_EQ(Field(bytes, 30, 4), 0u);   // no compression
    TWorld loaded;
    ASSERT_EQ(LoadPicture(path.string(), loaded), std::nullopt);
    EXPECT_EQ(loaded.Width, 3);
    EXPECT_EQ(loaded.Height, 3);
    EXPECT_EQ(loaded.Pixels, Sample().Pixels);
}

TEST_F(PictureSave, PngIsExact) {
    for (const char* name : {"world.png", "WORLD.PNG"}) {
        SCOPED_TRACE(name);
        const auto path = Dir / name;
        ASSERT_EQ(SavePicture(path.string(), Sample()), std::nullopt);
        EXPECT_EQ(FileBytes(path).substr(1, 3), "PNG");
        const QImage image(QString::fromStdString(path.string()), "png");
        ASSERT_EQ(image.width(), 3);
        ASSERT_EQ(image.height(), 3);
        const TWorld sample = Sample();
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                const QRgb rgb = image.pixel(x, y);
                EXPECT_EQ(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16), sample.Pixel(x, y))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(PictureSave, FailureLeavesNoFile) {
    TWorld empty;
    const auto emptyPath = Dir / "empty.bmp";
    EXPECT_EQ(SavePicture(emptyPath.string(), empty), "The world is empty");
    EXPECT_FALSE(std::filesystem::exists(emptyPath));

    const auto nowhere = Dir / "missing folder" / "world.bmp";
    const auto error = SavePicture(nowhere.string(), Sample());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->rfind("Cannot create file " + nowhere.string(), 0), 0u) << *error;
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

TEST_F(PictureSave, OverwritesAnOlderPictureWhole) {
    const auto path = Dir / "world.bmp";
    TWorld big;
    big.Assign(40, 30, std::vector<int32_t>(1200, 0x123456));
    ASSERT_EQ(SavePicture(path.string(), big), std::nullopt);
    ASSERT_EQ(SavePicture(path.string(), Sample()), std::nullopt);
    TWorld loaded;
    ASSERT_EQ(LoadPicture(path.string(), loaded), std::nullopt);
    EXPECT_EQ(loaded.Pixels, Sample().Pixels);
}

}  // namespace
}  // namespace sotrilka
