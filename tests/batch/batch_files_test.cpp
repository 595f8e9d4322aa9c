// SPDX-License-Identifier: GPL-3.0-or-later
// What the batch runner does with the files it is given: devices and FIFOs, a full disk,
// folders it may not write, names that are not UTF-8, too little memory, and being ended by
// a signal.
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

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Args(std::vector<std::string> args) {
    args.insert(args.begin(), {"--world", DefaultWorld()});
    return args;
}

// Every name in a folder, nested ones as "sub/name".
std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool IsCharacterDevice(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// A device that refuses every byte as a full disk does, made in `dir` where this process
// may (so that a runner that replaces devices harms only its own); else the system's.
std::string FullDevice(const std::string& dir) {
    const std::string name = dir + "/full";
    return ::mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? name : "/dev/full";
}

// A small tmpfs mounted on a folder for one test, where this process may mount one.
class Mount {
  public:
    Mount(const std::string& dir, const char* options) : Dir(dir) {
        fs::create_directories(dir);
        Mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    }
    ~Mount() {
        if (Mounted) ::umount2(Dir.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool mounted() const { return Mounted; }

  private:
    std::string Dir;
    bool Mounted = false;
};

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
        const BatchResult r =
            RunBatch(Args({"--ticks", "3", "--state", null, "--trace", null, "--stats", null,
                           "--out", null, "--plot", null, "--summary", null}));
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
                                                "p.png", "u.csv", "o.bmp"};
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
                 {"--state", "s.txt", "--trace", "t.txt", "--stats", "c.csv", "--out", "o.png",
                  "--plot", "p.png", "--summary", "u.csv", "--frames", "f", "--every", "100"},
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

// An output that cannot be made is found before the first tick: these runs would take
// hours otherwise. The frames folder was once found unwritable only after the whole run.
TEST(BatchOutputChecksTest, UnwritableOutputsFailBeforeTheFirstTick) {
    const std::string dir = TempDir();
    const std::string locked = dir + "/locked";
    // Root writes into any folder it may not: only a read-only file system stops it.
    Mount readOnly(locked, "size=1m,mode=0755");
    if (readOnly.mounted()) {
        ASSERT_EQ(::mount(nullptr, locked.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else if (::geteuid() != 0) {
        ::chmod(locked.c_str(), 0555);
    } else {
        GTEST_SKIP() << "root without a read-only folder to try";
    }
    const std::string reason = readOnly.mounted() ? "Read-only file system" : "Permission denied";
    const struct {
        std::string option;
        std::string name;
        std::string message;
    } cases[] = {
        {"--state", locked + "/s.txt", "Cannot create file " + locked + "/s.txt: " + reason},
        {"--trace", locked + "/t.txt", "Cannot create file " + locked + "/t.txt: " + reason},
        {"--stats", locked + "/c.csv", "Cannot create file " + locked + "/c.csv: " + reason},
        {"--out", locked + "/o.bmp", "Cannot create file " + locked + "/o.bmp: " + reason},
        {"--plot", locked + "/p.png", "Cannot create file " + locked + "/p.png: " + reason},
        {"--summary", locked + "/u.csv", "Cannot create file " + locked + "/u.csv: " + reason},
        {"--frames", locked, "Cannot write into folder " + locked + ": " + reason},
        {"--frames", locked + "/sub", "Cannot create folder " + locked + "/sub: " + reason},
        {"--out", dir + "/no/such/o.bmp",
         "Cannot create file " + dir + "/no/such/o.bmp: No such file or directory"},
    };
    for (const auto& c : cases) {
        // The processor time limit ends a run that got past the check.
        const BatchResult r = RunBatch(Args({"--ticks", "4000000000", c.option, c.name}), {},
                                       ResourceLimit{RLIMIT_CPU, 30});
        EXPECT_EQ(r.exitCode, 1) << c.option;
        EXPECT_EQ(r.err, c.message + ".\n");
    }
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"locked"}));
}

// Names are the bytes on the command line, also where they are not UTF-8 (0xE9 is "é" in
// Latin-1): they were read as UTF-8 and came out as other names.
TEST(BatchFileNamesTest, NamesAreTheBytesGiven) {
    const std::string dir = TempDir();
    const std::string world = dir + "/caf\xe9.bmp";
    fs::copy_file(DefaultWorld(), world);
    const BatchResult r =
        RunBatch({"--world", world, "--ticks", "2", "--out", dir + "/o\xe9.png", "--state",
                  dir + "/s\xe9.txt", "--trace", dir + "/t\xe9.txt", "--stats", dir + "/c\xe9.csv",
                  "--plot", dir + "/p\xe9.png", "--frames", dir + "/f\xe9"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Listing(dir), (std::set<std::string>{
                                "caf\xe9.bmp", "o\xe9.png", "s\xe9.txt", "t\xe9.txt", "c\xe9.csv",
                                "c\xe9.csv.json", "p\xe9.png", "f\xe9", "f\xe9/frame_000000.png",
                                "f\xe9/frame_000001.png", "f\xe9/frame_000002.png"}));

    const std::string missing = dir + "/x\xe9.bmp";
    const BatchResult m = RunBatch({"--world", missing});
    EXPECT_EQ(m.exitCode, 1);
    EXPECT_EQ(m.err, "Cannot open file " + missing + ": No such file or directory.\n");
}

// Starts sotrilka_batch with its output thrown away, SIGHUP ignored if asked (as nohup does).
pid_t StartBatch(std::vector<std::string> args, bool ignoreHangup) {
    std::string program = SOTRILKA_BATCH;
    std::vector<char*> argv{program.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            ::signal(signal, signal == SIGHUP && ignoreHangup ? SIG_IGN : SIG_DFL);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// A run stopped by a signal while it writes its statistics leaves neither the temporary
// file nor a changed old file, and ends as the signal ends a program; a signal that was
// ignored when it started stays ignored.
TEST(BatchSignalTest, ARunEndedByASignalLeavesNoTemporaryFile) {
    const std::string dir = TempDir();
    const std::string stats = dir + "/stats.csv";
    for (const auto& [signal, ignoreHangup] :
         {std::pair{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}}) {
        SCOPED_TRACE(::strsignal(signal) + std::string(ignoreHangup ? ", SIGHUP ignored" : ""));
        WriteFile(stats, "old\n");
        const pid_t pid =
            StartBatch(Args({"--ticks", "1000000000", "--stats", stats, "--stats-every", "1000"}),
                       ignoreHangup);
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Listing(dir).size() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(Listing(dir).size(), 2u) << "no temporary file beside the old one";
        if (ignoreHangup) {
            ::kill(pid, SIGHUP);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "ended by an ignored SIGHUP";
        }
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(Listing(dir), std::set<std::string>{"stats.csv"});
        EXPECT_EQ(ReadFile(stats), "old\n");
    }
}

// A square white bitmap of `side` pixels.
void WriteWhiteBitmap(const std::string& name, uint32_t side) {
    const uint32_t row = (side * 3 + 3) / 4 * 4;
    std::string bytes = "BM";
    auto put = [&bytes](uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    put(54 + row * side, 4), put(0, 4), put(54, 4);
    put(40, 4), put(side, 4), put(side, 4), put(1, 2), put(24, 2);
    put(0, 4), put(row * side, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    bytes.append(static_cast<size_t>(row) * side, '\xff');
    WriteFile(name, bytes);
}

// Sixteen runs at once of a 2048 x 2048 world do not fit under the limit that one run fits
// under: the sweep ends with a message, and no summary file; it once ended in an abort.
TEST(BatchMemoryTest, RunningOutOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address limit";
#endif
    const std::string dir = TempDir();
    // One run of a 4096 x 4096 world needs 64 MiB beside the picture's 64 MiB; sixteen at
    // once need far more than the limit, whichever of them overlap, and one alone fits.
    WriteWhiteBitmap(dir + "/big.bmp", 4096);
    const ResourceLimit limit{RLIMIT_AS, rlim_t{320} << 20};
    const std::vector<std::string> sweep = {"--world",   dir + "/big.bmp", "--ticks", "1",
                                            "--summary", dir + "/u.csv",   "--sweep"};
    std::vector<std::string> one = sweep;
    one.insert(one.end(), {"AntCount=1:2:1", "--jobs", "1"});
    const BatchResult fits = RunBatch(one, {}, limit);
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
    fs::remove(dir + "/u.csv");
    fs::remove(dir + "/u.csv.json");

    std::vector<std::string> many = sweep;
    many.insert(many.end(), {"AntCount=1:16:1", "--jobs", "16"});
    const BatchResult r = RunBatch(many, {}, limit);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Not enough memory for the run.\n");
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"big.bmp"}));
}

// The frames in flight are bounded by memory: a 4096 x 4096 world once had 16 copies
// (1 GiB) waiting beside the workers' pictures.
TEST(BatchMemoryTest, FramesInFlightFitTheBudget) {
    for (const uint64_t side : {64u, 1024u, 2048u, 4096u, 8192u, 16384u}) {
        for (const unsigned cores : {1u, 2u, 4u, 15u, 64u}) {
            const uint64_t bytes = side * side * 4;
            const batch::FramePlan plan = batch::planFrames(bytes, cores);
            SCOPED_TRACE(std::to_string(side) + " on " + std::to_string(cores) + " cores");
            EXPECT_GE(plan.workers, 1u);
            EXPECT_GE(plan.copies, plan.workers);
            EXPECT_LE(plan.copies, 2 * plan.workers);
            EXPECT_LE(plan.workers, std::max(1u, std::min(8u, cores - 1)));
            if (plan.copies > 1) {
                EXPECT_LE((plan.copies + plan.workers) * bytes, batch::FrameMemoryBudget);
            }
        }
    }
    // Small worlds keep every worker busy.
    EXPECT_EQ(batch::planFrames(627 * 417 * 4, 15).workers, 8u);
    EXPECT_EQ(batch::planFrames(627 * 417 * 4, 15).copies, 16u);
}

// The chart's sampling step holds for every tick count: it once overflowed near 2^64 and
// asked for a vector of 2^64 points.
TEST(BatchPlotTest, StepHoldsForAnyTickCount) {
    for (const uint64_t ticks :
         {uint64_t{0}, uint64_t{1}, uint64_t{1999}, uint64_t{2000}, uint64_t{2001},
          uint64_t{1} << 40, UINT64_MAX - 1998, UINT64_MAX - 1, UINT64_MAX}) {
        const uint64_t step = batch::plotStep(ticks);
        EXPECT_GE(step, 1u) << ticks;
        EXPECT_LE(ticks / step, batch::PlotPointsMax) << ticks;
        EXPECT_LE(step - 1, ticks / batch::PlotPointsMax) << ticks;  // no coarser than needed
    }
}

}  // namespace
}  // namespace sotrilka::test
