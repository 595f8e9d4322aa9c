// SPDX-License-Identifier: GPL-3.0-or-later
// Loading pictures from files: the file named as given when it cannot be opened, what is
// in it whatever its name, the same result as from memory, only regular files read, and the
// world left as it was when memory runs out.
#include "picture/picture_file.h"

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

#include "tests/picture/bitmap_cases.h"
#include "tests/picture/bmp_writer.h"
#include "tests/picture/png_writer.h"
#include "tests/picture/world_before.h"

namespace sotrilka {
namespace {

using test::Bytes;
using test::MakeBmp;
using test::TBmpSpec;

using test::ExpectUnchanged;
using test::Previous;

using test::AcceptCases;
using test::Good24;
using test::RejectCases;
using test::Rle8Picture;
using test::TAcceptCase;
using test::TRejectCase;

class PictureFileTest : public ::testing::Test {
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

TEST_F(PictureFileTest, MissingFileNamesTheFileAsGiven) {
    TWorld world = Previous();
    EXPECT_EQ(LoadPicture("no such folder/prostredi1.bmp", world),
              "Cannot open file no such folder/prostredi1.bmp: No such file or directory");
    ExpectUnchanged(world);
}

// The window names the file alone, whatever the reason.
TEST_F(PictureFileTest, OpenFailureCanNameTheFileAlone) {
    for (const std::string& name :
         {std::string("no such folder/prostredi1.bmp"), Dir.string(), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        TWorld world = Previous();
        EXPECT_EQ(LoadPicture(name, world, TOpenMessage::NameOnly), "Cannot open file " + name);
        ExpectUnchanged(world);
    }
}

TEST_F(PictureFileTest, DirectoryCannotBeOpened) {
    TWorld world = Previous();
    EXPECT_EQ(LoadPicture(Dir.string(), world),
              "Cannot open file " + Dir.string() + ": Is a directory");
    ExpectUnchanged(world);
}

std::optional<std::string> InChild(const std::function<std::string()>& body, unsigned seconds);
std::string LoadedInChild(const std::function<std::optional<std::string>(TWorld&)>& load);

TEST_F(PictureFileTest, UnreadableFileCannotBeOpened) {
    const std::string name = Write("locked.bmp", MakeBmp(Good24()));
    std::filesystem::permissions(name, std::filesystem::perms::none);
    // Root reads every file whatever its permissions: the load then runs in a child that
    // has given up root for the user nobody.
    const auto result = InChild(
        [&name] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return std::string("could not give up root");
            return LoadedInChild([&name](TWorld& w) { return LoadPicture(name, w); });
        },
        10);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, "Cannot open file " + name + ": Permission denied");
}

TEST_F(PictureFileTest, PngOnDiskNamedBmpLoadsAsPng) {
    TWorld saved;
    saved.Assign(2, 1, {0x123456, 0xFFFFFF});
    const std::string png = (Dir / "picture.png").string();
    ASSERT_EQ(SavePicture(png, saved), std::nullopt);
    const std::string bmp = (Dir / "picture.bmp").string();
    std::filesystem::rename(png, bmp);
    TWorld world = Previous();
    EXPECT_EQ(LoadPicture(bmp, world), std::nullopt);
    EXPECT_EQ(world.Width, 2);
    EXPECT_EQ(world.Pixels, saved.Pixels);
}

TEST_F(PictureFileTest, FileAndMemoryGiveTheSameResult) {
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
        // From a file, after its name.
        const std::string file = Write("bad.bmp", c.File);
        EXPECT_EQ(LoadPicture(file, world), file + ": " + c.Message);
        ExpectUnchanged(world);
    }
}

// Files are read a block at a time (1 MiB): pictures of over a megabyte put pixels and run-length
// codes across the block boundaries, and must load as they do from memory.
TEST_F(PictureFileTest, LargeFilesLoadAsFromMemory) {
    constexpr int32_t Side = 1100;
    const auto colour = [](int x, int y) {
        return static_cast<uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF);
    };
    TBmpSpec rows24;
    rows24.Width = Side;
    rows24.Height = Side;
    rows24.Data = test::Rows24(Side, Side, colour);
    TBmpSpec rows32 = rows24;
    rows32.Bits = 32;
    rows32.Data = test::Rows32(Side, Side, colour);
    // Runs of 1 and absolute runs of 5 and 250 in turn, so codes of 2, 8 and 252 bytes.
    std::string stream;
    for (int32_t y = 0; y < Side; ++y) {
        for (int32_t x = 0; x < Side;) {
            const int32_t n = std::min(Side - x, (x / 256) % 3 == 0 ? 250 : (x % 2 == 0 ? 5 : 1));
            if (n < 3) {
                stream += Bytes({n, (x + y) % 3});
            } else {
                stream += Bytes({0, n});
                for (int32_t i = 0; i < n; ++i)
                    stream.push_back(static_cast<char>((x + i + y) % 3));
                if (n % 2 != 0) stream.push_back('\0');
            }
            x += n;
        }
        stream += Bytes({0, 0});
    }
    stream += Bytes({0, 1});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"Bits24", MakeBmp(rows24)},
        {"Bits32", MakeBmp(rows32)},
        {"Rle8", Rle8Picture(Side, Side, stream)},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        ASSERT_GT(file.size(), size_t{1} << 20);  // past the first block
        TWorld fromMemory = Previous();
        ASSERT_EQ(LoadPictureFromBytes(file, fromMemory), std::nullopt);
        TWorld fromFile = Previous();
        ASSERT_EQ(LoadPicture(Write("large.bmp", file), fromFile), std::nullopt);
        EXPECT_EQ(fromFile.Width, Side);
        EXPECT_TRUE(fromFile.Pixels == fromMemory.Pixels);
    }
    // And the pixels are the right ones, bottom row first in the file.
    TWorld world = Previous();
    ASSERT_EQ(LoadPicture(Write("large.bmp", MakeBmp(rows24)), world), std::nullopt);
    for (const auto& [x, y] : {std::pair{0, 0}, {Side - 1, 0}, {0, Side - 1}, {517, 733}}) {
        const uint32_t c = colour(x, Side - 1 - y);
        EXPECT_EQ(world.Pixel(x, y),
                  static_cast<int32_t>(((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16)));
    }
}

// What a child process reported, or nothing when it did not end in time.
std::optional<std::string> InChild(const std::function<std::string()>& body, unsigned seconds) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::string("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(seconds);  // its default action ends the child
        const std::string text = body();
        const ssize_t written = ::write(pipeFds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// The message of loading `name` in a child, with " (world changed)" when it touched the world.
std::string LoadedInChild(const std::function<std::optional<std::string>(TWorld&)>& load) {
    TWorld world = Previous();
    const auto error = load(world);
    const TWorld before = Previous();
    const bool unchanged = world.Width == before.Width && world.Height == before.Height &&
                           world.Pixels == before.Pixels;
    return error.value_or("loaded") + (unchanged ? "" : " (world changed)");
}

// Anything but a regular file is refused before it is read: a FIFO would block for ever,
// a device might never end.
TEST_F(PictureFileTest, OnlyRegularFilesAreRead) {
    const std::string fifo = (Dir / "fifo.bmp").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const std::string good = Write("good.bmp", MakeBmp(Good24()));
    std::filesystem::create_symlink(fifo, Dir / "to_fifo.bmp");
    std::filesystem::create_symlink(good, Dir / "to_good.bmp");
    const std::string NotRegular = ": it is not a regular file";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {fifo, "Cannot open file " + fifo + NotRegular},
        {(Dir / "to_fifo.bmp").string(),
         "Cannot open file " + (Dir / "to_fifo.bmp").string() + NotRegular},
        {"/dev/zero", "Cannot open file /dev/zero" + NotRegular},
        {"/dev/null", "Cannot open file /dev/null" + NotRegular},
        {Dir.string(), "Cannot open file " + Dir.string() + ": Is a directory"},
        {(Dir / "to_good.bmp").string(), "loaded (world changed)"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const auto result = InChild(
            [&name] { return LoadedInChild([&name](TWorld& w) { return LoadPicture(name, w); }); },
            10);
        ASSERT_TRUE(result.has_value()) << "the load did not end within 10 s";
        EXPECT_EQ(*result, expected);
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define SOTRILKA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOTRILKA_ADDRESS_SANITIZER 1
#endif
#endif

// Address space of this process now, in bytes.
uint64_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Out of memory the load fails with a message and leaves the world; a picture that fits
// still loads after it. The child's address space is limited to 256 MiB beyond what it
// uses: a 16384 x 16384 raster takes 1 GiB.
TEST_F(PictureFileTest, OutOfMemoryLeavesTheWorld) {
#ifdef SOTRILKA_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#endif
    TBmpSpec rle;  // a few bytes that state 16384 x 16384
    rle.Width = rle.Height = 16384;
    rle.Bits = 8;
    rle.Compression = 1;
    rle.Palette = {0xFFFFFF, 0x008000};
    rle.Data = Bytes({1, 1, 0, 1});
    const std::string rleFile = MakeBmp(rle);
    // A 24-bit picture of 16384 x 8192 (384 MiB of rows), held sparse on disk.
    TBmpSpec rows = Good24(16384, 8192);
    rows.Data.clear();
    const std::string rowsName = Write("huge.bmp", MakeBmp(rows));
    std::filesystem::resize_file(rowsName,
                                 std::filesystem::file_size(rowsName) + uint64_t{16384} * 3 * 8192);
    const std::string small = MakeBmp(Good24());
    // A PNG picture of 16384 x 16384 white pixels of 1 bit, some 33 KiB.
    const std::string png = test::MakePng(16384, 16384, 1, 0, false, [](int, int) { return 1u; });

    const std::vector<std::pair<const char*, std::function<std::optional<std::string>(TWorld&)>>>
        cases = {
            {"Rle16384InMemory", [&](TWorld& w) { return LoadPictureFromBytes(rleFile, w); }},
            {"Rle16384File", [&](TWorld& w) { return LoadPicture(Write("rle.bmp", rleFile), w); }},
            {"Rows24File", [&](TWorld& w) { return LoadPicture(rowsName, w); }},
            {"Png16384InMemory", [&](TWorld& w) { return LoadPictureFromBytes(png, w); }},
            {"Png16384File", [&](TWorld& w) { return LoadPicture(Write("big.png", png), w); }},
        };
    for (const auto& [name, load] : cases) {
        SCOPED_TRACE(name);
        const auto result = InChild(
            [&load, &small] {
                rlimit limit{};
                ::getrlimit(RLIMIT_AS, &limit);
                limit.rlim_cur = AddressSpaceInUse() + (uint64_t{256} << 20);
                if (::setrlimit(RLIMIT_AS, &limit) != 0) return std::string("setrlimit failed");
                std::string text = LoadedInChild(load);
                TWorld world;
                text += LoadPictureFromBytes(small, world) ? "; small failed" : "; small loaded";
                return text;
            },
            60);
        ASSERT_TRUE(result.has_value()) << "the child did not end";
        EXPECT_EQ(*result, "Not enough memory to load the picture; small loaded");
    }
}

}  // namespace
}  // namespace sotrilka
