// SPDX-License-Identifier: GPL-3.0-or-later
// A full disk: every output fails with the reason and keeps the old file, and each failed
// output is reported while the others are written.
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

namespace fs = std::filesystem;

// A device that refuses every byte as a full disk does, made in `dir` where this process
// may (so that a runner that replaces devices harms only its own); else the system's.
std::string FullDevice(const std::string& dir) {
    const std::string name = dir + "/full";
    return ::mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? name : "/dev/full";
}

// Every output that cannot be written in full fails the run with the system's reason,
// keeps the file it would have replaced and leaves no temporary file; short outputs
// written in one go at the end were once reported as written, empty.
TEST(BatchFullDiskTest, EveryOutputFailsWithTheReasonAndKeepsTheOldFile) {
    struct Disk {
        std::string how;
        std::optional<ResourceLimit> limit;
        std::string reason;
    };
    const std::string base = TempDir();
    // A full 1 MB tmpfs where the test may mount one; everywhere a file size limit of a
    // few bytes, which no output fits in either.
    Mount tmpfs(base + "/tmpfs", "size=1m");
    std::vector<Disk> disks = {{"limit", ResourceLimit{RLIMIT_FSIZE, 200}, "File too large"}};
    if (tmpfs.mounted()) disks.push_back({"tmpfs", std::nullopt, "No space left on device"});

    for (const Disk& disk : disks) {
        SCOPED_TRACE(disk.how);
        const std::string dir = base + "/" + disk.how;
        fs::create_directories(dir + "/f");
        const std::vector<std::string> files = {"s.txt", "t.txt", "c.csv", "o.png",
                                                "p.png", "u.csv", "o.bmp", "v.webm"};
        for (const std::string& name : files)
            WriteFile(dir + "/" + name, "old\n");
        if (!disk.limit) {
            // Fill what is left, a page at a time.
            const int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string page(4096, 'x');
            while (::write(fd, page.data(), page.size()) > 0) {
            }
            ::close(fd);
        }
        const std::set<std::string> before = Listing(dir);

        for (const std::vector<std::string>& outputs : std::vector<std::vector<std::string>>{
                 ChartsIfBuilt<std::string>({"--state", "s.txt", "--trace", "t.txt", "--stats",
                                             "c.csv", "--out", "o.png", "--plot", "p.png",
                                             "--summary", "u.csv", "--frames", "f", "--every",
                                             "100", "--video", "v.webm"}),
                 {"--out", "o.bmp"}}) {
            std::vector<std::string> args = {"--ticks", "200"};
            for (const std::string& a : outputs)
                args.push_back(a.starts_with("--") || a == "100" ? a : dir + "/" + a);
            const BatchResult r = RunBatch(Args(args), {}, disk.limit);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            const std::vector<std::string> lines = Lines(r.err);
            EXPECT_EQ(lines.size(), outputs.size() / 2 - (outputs.size() > 2 ? 1 : 0)) << r.err;
            for (const std::string& line : lines) {
                EXPECT_TRUE(line.starts_with("Cannot write file " + dir + "/")) << line;
                EXPECT_TRUE(line.ends_with(": " + disk.reason + ".")) << line;
            }
            for (size_t i = 1; i + 1 < outputs.size(); i += 2) {
                if (outputs[i] == "f" || outputs[i] == "100") continue;
                EXPECT_NE(r.err.find(dir + "/" + outputs[i] + ":"), std::string::npos)
                    << outputs[i] << ": " << r.err;
            }
        }
        for (const std::string& name : files)
            EXPECT_EQ(ReadFile(dir + "/" + name), "old\n") << name;
        EXPECT_EQ(Listing(dir), before);
    }
}

// A full device refuses every byte: each output says so, and the others are still written.
TEST(BatchFullDiskTest, EachFailedOutputIsReportedAndTheOthersWritten) {
    const std::string dir = TempDir();
    const std::string full = FullDevice(dir);
    const std::string message = "Cannot write file " + full + ": No space left on device.\n";
    const BatchResult r =
        RunBatch(Args({"--ticks", "2", "--out", full, "--trace", full, "--state", dir + "/s.txt"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, message + message);
    EXPECT_TRUE(ReadFile(dir + "/s.txt").starts_with("TickCount "));

    const BatchResult sweep =
        RunBatch(Args({"--ticks", "2", "--seeds", "2", "--summary", full, "--jobs", "1"}));
    EXPECT_EQ(sweep.exitCode, 1);
    EXPECT_EQ(sweep.err, message);
    EXPECT_TRUE(full == "/dev/full" || IsCharacterDevice(full));
}

}  // namespace
}  // namespace sotrilka::test
