// SPDX-License-Identifier: GPL-3.0-or-later
// --video's writer is a module of its own, loaded with FFmpeg's libraries only when a video
// is written: a run without one maps none of them, and a module that cannot be loaded
// fails the run before its first tick with one line naming the module and the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"
#include "video/video_module.h"

extern char** environ;

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

struct TWhileRunning {
    std::string maps;  // the runner's /proc/PID/maps once it has written into the FIFO
    size_t bytes = 0;  // what it wrote into the FIFO in all
    int exitCode = -1;
    std::string err;
};

// Runs the batch runner with `args`, one of which names `fifo` (made here) as an output,
// and reads the runner's memory map as its first bytes arrive there, while it cannot end
// (it writes more than the FIFO holds), then takes the rest and waits for its end.
TWhileRunning MapsWhileWriting(const std::vector<std::string>& args, const std::string& fifo,
                               const std::string& dir) {
    TWhileRunning result;
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        ADD_FAILURE() << "no FIFO " << fifo;
        return result;
    }
    const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string program = SOTRILKA_BATCH;
    std::vector<std::string> words = Args(args);
    std::vector<char*> argv{program.data()};
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string err = dir + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (in < 0 || spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    // A guard against a runner that never writes, not a measure: it fails the test.
    pollfd ready{in, POLLIN, 0};
    if (::poll(&ready, 1, 120'000) == 1 && (ready.revents & POLLIN)) {
        result.maps = ReadFile("/proc/" + std::to_string(pid) + "/maps");
    } else {
        ADD_FAILURE() << "nothing came into " << fifo;
        ::kill(pid, SIGKILL);
    }
    ::fcntl(in, F_SETFL, 0);
    char buffer[65536];
    for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.bytes += static_cast<size_t>(n);
    }
    ::close(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFile(err);
    fs::remove(err);
    fs::remove(fifo);
    return result;
}

// Without --video the runner maps none of FFmpeg's libraries, nor the module; with it, the
// module and FFmpeg are there while the video is written.
TEST(BatchVideoModuleTest, FfmpegIsMappedOnlyWhileAVideoIsWritten) {
    const std::string dir = TempDir();
    struct Case {
        std::string fifo;
        std::vector<std::string> args;
        bool video;
    };
    for (const Case& c : {Case{"trace.txt", {"--ticks", "3000", "--trace"}, false},
                          Case{"v.gif", {"--ticks", "300", "--video"}, true}}) {
        SCOPED_TRACE(c.fifo);
        std::vector<std::string> args = c.args;
        args.push_back(dir + "/" + c.fifo);
        const TWhileRunning r = MapsWhileWriting(args, dir + "/" + c.fifo, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_GT(r.bytes, 65536u);
        ASSERT_NE(r.maps.find("sotrilka_batch"), std::string::npos);
        for (const char* library : {"libavcodec.so", "libavformat.so", "libswscale.so",
                                    "libavutil.so", "sotrilka-video.so"}) {
            EXPECT_EQ(r.maps.find(library) != std::string::npos, c.video) << library;
        }
    }
    EXPECT_EQ(Listing(dir), std::set<std::string>{});
}

// The runner copied into a folder of its own finds the module beside it, or else where the
// install puts it, seen from its own folder. One that is not there, is not a module or is
// of another build fails the run with one line, before it writes anything.
TEST(BatchVideoModuleTest, AWriterThatCannotBeLoadedIsNamedAndNothingIsWritten) {
    const std::string dir = TempDir();
    const fs::path bin = fs::path(dir) / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / "sotrilka_batch";
    fs::copy_file(SOTRILKA_BATCH, program);
    const fs::path beside = bin / "sotrilka-video.so";
    const std::string installed =
        (bin / SOTRILKA_VIDEO_MODULE_FROM_PROGRAM).lexically_normal().string();
    ASSERT_TRUE(installed.starts_with(dir + "/")) << installed;
    struct Case {
        std::string name;
        std::string module;  // copied beside the program: "" none, "-" a text
        std::string reason;  // "" the run succeeds
    };
    for (const Case& c : {
             Case{"none", "",
                  installed + ": cannot open shared object file: No such file or "
                              "directory"},
             Case{"a text", "-", beside.string() + ": invalid ELF header"},
             Case{"another build", SOTRILKA_STALE_VIDEO_MODULE,
                  beside.string() + ": it is of another build (interface " +
                      std::to_string(VideoModuleAbi + 1) + ", this program's is " +
                      std::to_string(VideoModuleAbi) + ")"},
             Case{"the module", SOTRILKA_VIDEO_MODULE, ""},
         }) {
        SCOPED_TRACE(c.name);
        fs::remove(beside);
        if (c.module == "-") {
            WriteFile(beside.string(), std::string(200, 'x'));
        } else if (!c.module.empty()) {
            fs::copy_file(c.module, beside);
        }
        const std::string err = dir + "/err";
        const std::string command = "'" + program.string() + "' --world '" + DefaultWorld() +
                                    "' --ticks 20 --out '" + dir + "/o.png' --video '" + dir +
                                    "/v.webm' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        const std::string said = ReadFile(err);
        fs::remove(err);
        std::set<std::string> left;  // beside the program's own folder
        for (const std::string& name : Listing(dir))
            if (!name.starts_with("bin/")) left.insert(name);
        if (c.reason.empty()) {
            EXPECT_EQ(status, 0) << said;
            EXPECT_EQ(left, (std::set<std::string>{"bin", "o.png", "v.webm"}));
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_EQ(said, "Cannot write file " + dir + "/v.webm: cannot load the video writer " +
                                c.reason + ".\n");
            EXPECT_EQ(left, std::set<std::string>{"bin"});
        }
        fs::remove(dir + "/o.png");
        fs::remove(dir + "/v.webm");
    }
}

}  // namespace
}  // namespace sotrilka::test
