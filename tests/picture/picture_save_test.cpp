// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the raster out: every value must come back exactly, and a failed write must not
// leave a file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "picture/picture_file.h"

namespace sotrilka {
namespace {

class PictureSaveTest : public ::testing::Test {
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

TEST_F(PictureSaveTest, BitmapIs24BitAndExact) {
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

TEST_F(PictureSaveTest, PngIsExact) {
    for (const char* name : {"world.png", "WORLD.PNG"}) {
        SCOPED_TRACE(name);
        const auto path = Dir / name;
        ASSERT_EQ(SavePicture(path.string(), Sample()), std::nullopt);
        EXPECT_EQ(FileBytes(path).substr(1, 3), "PNG");
        TWorld loaded;
        ASSERT_EQ(LoadPicture(path.string(), loaded), std::nullopt);
        EXPECT_EQ(loaded.Width, 3);
        EXPECT_EQ(loaded.Height, 3);
        EXPECT_EQ(loaded.Pixels, Sample().Pixels);
    }
}

// The same raster gives the same bytes, whatever was written before: a saved run can be
// compared file for file.
TEST_F(PictureSaveTest, SavingIsDeterministic) {
    std::vector<int32_t> noise(257 * 131);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<int32_t>((i * 2654435761u) & 0xFFFFFF);
    TWorld big;
    big.Assign(257, 131, std::move(noise));
    for (const char* name : {"world.png", "world.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SavePicture((Dir / "first").string() + name, big), std::nullopt);
        ASSERT_EQ(SavePicture((Dir / "other").string() + name, Sample()), std::nullopt);
        ASSERT_EQ(SavePicture((Dir / "second").string() + name, big), std::nullopt);
        EXPECT_EQ(FileBytes((Dir / "first").string() + name),
                  FileBytes((Dir / "second").string() + name));
        TWorld loaded;
        ASSERT_EQ(LoadPicture((Dir / "second").string() + name, loaded), std::nullopt);
        EXPECT_EQ(loaded.Pixels, big.Pixels);
    }
}

TEST_F(PictureSaveTest, FailureLeavesNoFile) {
    TWorld empty;
    const auto emptyPath = Dir / "empty.bmp";
    EXPECT_EQ(SavePicture(emptyPath.string(), empty),
              "Cannot write file " + emptyPath.string() + ": the world is empty");
    EXPECT_FALSE(std::filesystem::exists(emptyPath));

    const auto nowhere = Dir / "missing folder" / "world.bmp";
    const auto error = SavePicture(nowhere.string(), Sample());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->rfind("Cannot create file " + nowhere.string(), 0), 0u) << *error;
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

TEST_F(PictureSaveTest, OverwritesAnOlderPictureWhole) {
    const auto path = Dir / "world.bmp";
    TWorld big;
    big.Assign(40, 30, std::vector<int32_t>(1200, 0x123456));
    ASSERT_EQ(SavePicture(path.string(), big), std::nullopt);
    ASSERT_EQ(SavePicture(path.string(), Sample()), std::nullopt);
    TWorld loaded;
    ASSERT_EQ(LoadPicture(path.string(), loaded), std::nullopt);
    EXPECT_EQ(loaded.Pixels, Sample().Pixels);
}

// A write that fails is reported with the system's reason, and the picture it was to
// replace stays as it was, with no temporary file beside it. The file size limit stands
// in for a full disk here.
TEST_F(PictureSaveTest, FailedWriteKeepsTheOldPictureAndGivesTheReason) {
    const auto path = Dir / "world.bmp";
    ASSERT_EQ(SavePicture(path.string(), Sample()), std::nullopt);
    const std::string old = FileBytes(path);
    // Values that no encoder squeezes below the limit.
    std::vector<int32_t> noise(1200);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<int32_t>((i * 2654435761u) & 0xFFFFFF);
    TWorld big;
    big.Assign(40, 30, std::move(noise));

    for (const char* name : {"world.bmp", "world.png"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "world.png") std::filesystem::copy_file(path, Dir / name);
        rlimit previous{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{200, previous.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto error = SavePicture((Dir / name).string(), big);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_EQ(error, "Cannot write file " + (Dir / name).string() + ": File too large");
        EXPECT_EQ(FileBytes(Dir / name), old);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir),
                            std::filesystem::directory_iterator()),
              2);

    // A device of our own where we may make one, so that a regression harms no other.
    const std::string own = (Dir / "full").string();
    const std::string full =
        ::mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? own : "/dev/full";
    EXPECT_EQ(SavePicture(full, Sample()),
              "Cannot write file " + full + ": No space left on device");
    EXPECT_TRUE(std::filesystem::is_character_file(full));
}

// A FIFO is written into, not replaced by a file: its reader receives the picture.
TEST_F(PictureSaveTest, FifoIsWrittenInPlace) {
    const auto fifo = Dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(::link(fifo.c_str(), (Dir / "fifo.link").c_str()), 0);
    std::string received;
    std::thread reader([&] { received = FileBytes(fifo); });
    const auto error = SavePicture(fifo.string(), Sample());
    // Lets a reader go that still waits because the FIFO was replaced under it.
    const int fd = ::open((Dir / "fifo.link").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    reader.join();
    EXPECT_EQ(error, std::nullopt);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    ASSERT_EQ(SavePicture((Dir / "file.bmp").string(), Sample()), std::nullopt);
    EXPECT_EQ(received, FileBytes(Dir / "file.bmp"));
}

}  // namespace
}  // namespace sotrilka
