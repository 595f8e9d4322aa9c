// SPDX-License-Identifier: GPL-3.0-or-later
// Outputs into devices and FIFOs are written in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/frames.h"
#include "batch/plot.h"
#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

// Reads a FIFO to its end on a thread of its own, as a program at its other end would.
class FifoReader {
  public:
    explicit FifoReader(const std::string& name)
        : Link(name + ".link"), Thread([this, name] {
              const int fd = ::open(name.c_str(), O_RDONLY);
              char buffer[65536];
              for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                  Text.append(buffer, static_cast<size_t>(n));
              if (fd >= 0) ::close(fd);
          }) {}
    // A reader still waiting for a writer (the FIFO was replaced under it) is let go.
    std::string text() {
        const int fd = ::open(Link.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        Thread.join();
        return Text;
    }

  private:
    std::string Link;  // the FIFO under a second name, for when the first is taken
    std::string Text;
    std::thread Thread;
};

// Outputs into a device or a FIFO go into it: the device stays a device, the FIFO's
// reader receives the file, and nothing is left beside them. Before, each was replaced
// by a plain file.
TEST(BatchSpecialFilesTest, DevicesAndFifosAreWrittenInPlace) {
    const std::string dir = TempDir();
    const std::string null = dir + "/null";
    const std::string full = dir + "/full";
    // Making device nodes needs root; without it only the FIFO is tried.
    const bool devices = ::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                         ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    if (devices) {
        const BatchResult r = RunBatch(Args(
            ChartsIfBuilt<std::string>({"--ticks", "3", "--state", null, "--trace", null, "--stats",
                                        null, "--out", null, "--plot", null, "--summary", null})));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(IsCharacterDevice(null));

        const BatchResult f = RunBatch(Args({"--ticks", "3", "--state", full}));
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_EQ(f.err, "Cannot write file " + full + ": No space left on device.\n");
        EXPECT_TRUE(IsCharacterDevice(full));
        EXPECT_EQ(Listing(dir), (std::set<std::string>{"null", "full"}));
    }

    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(::link(fifo.c_str(), (fifo + ".link").c_str()), 0);
    ASSERT_EQ(RunBatch(Args({"--ticks", "3", "--state", dir + "/s.txt"})).exitCode, 0);
    FifoReader reader(fifo);
    const BatchResult r = RunBatch(Args({"--ticks", "3", "--state", fifo}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(reader.text(), ReadFile(dir + "/s.txt"));
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A FIFO as the world is refused at once, not waited on.
    const BatchResult world = RunBatch({"--world", fifo, "--ticks", "1"});
    EXPECT_EQ(world.exitCode, 1);
    EXPECT_EQ(world.err, "Cannot open file " + fifo + ": it is not a regular file.\n");
}

}  // namespace
}  // namespace sotrilka::test
