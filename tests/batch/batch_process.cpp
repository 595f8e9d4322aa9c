// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/batch/batch_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace sotrilka::test {

BatchResult RunBatch(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& environment,
                     std::optional<ResourceLimit> limit) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // An inherited variable that the caller names is dropped here, so the new value does not
        // end up beside the old one.
        const bool changed = std::any_of(environment.begin(), environment.end(),
                                         [&](const auto& change) { return change.first == name; });
        if (!changed) env.push_back(entry);
    }
    for (const auto& [name, value] : environment) {
        // An empty value means the variable is unset in the child, not set to nothing.
        if (!value.empty()) env.push_back(name + "=" + value);
    }
    std::string program = SOTRILKA_BATCH;
    // execve wants writable char pointers, so the arguments are copied. argv and envp point into
    // these strings, which must not be changed or moved before the fork.
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv{program.data()};
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    BatchResult result;
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the pipe ends out of the new program; the copies dup2 makes on 1 and 2
    // lack the flag and survive. A stray write end left open there would delay the end of file the
    // loop below waits for.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes";
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // With the signal ignored, a write past a file size limit fails with EFBIG and the program
        // can report it, instead of being killed.
        if (limit) {
            ::signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec
            // Soft and hard limits are equal, so the child cannot raise its own. The number is in
            // the resource's unit: for RLIMIT_CPU, 30 means seconds.
            const rlimit value{limit->bytes, limit->bytes};
            // _exit skips the exit handlers copied from the test process. 126 marks a limit that
            // could not be set and 127 a program that could not be started; both reach the caller
            // as exitCode.
            if (::setrlimit(limit->resource, &value) != 0) ::_exit(126);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // Both pipes are drained together: reading one to its end first would hang once the child
    // filled the other and blocked.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    for (int open = 2; open > 0;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN, because a closed pipe may report POLLHUP
            // alone.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe stays in the array without
                // waking the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The processor time limit ends a run with SIGXCPU (SIGKILL past the hard limit): a shell's
    // 128 + the signal.
    if (pid >= 0 && limit && limit->resource == RLIMIT_CPU && WIFSIGNALED(status) &&
        (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        // For example, SIGKILL is 9 and gives 137. A signal death under any other limit, or none,
        // falls through to the failure below.
        result.exitCode = 128 + WTERMSIG(status);
        return result;
    }
    // A failed fork lands here too: the parent has closed the write ends, so the loop met end of
    // file at once.
    if (pid < 0 || !WIFEXITED(status)) {
        ADD_FAILURE() << "sotrilka_batch did not run to its end" << result.err;
        return result;
    }
    result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A missing file and an empty one both give an empty string; callers that care must check.
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a child process opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

// The folder of this process's test folders, made afresh (never one another run left) and
// removed with everything in it when the process ends; a child a test forks shares it and
// leaves it alone.
struct TProcessTempDir {
    pid_t owner = ::getpid();
    std::filesystem::path path;
    TProcessTempDir() {
        std::string name =
            (std::filesystem::temp_directory_path() / "sotrilka_batch_tests_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so name holds the real path only after this call.
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::filesystem::filesystem_error(
                "cannot make a folder", name, std::error_code(errno, std::generic_category()));
        }
        path = name;
    }
    TProcessTempDir(const TProcessTempDir&) = delete;
    TProcessTempDir& operator=(const TProcessTempDir&) = delete;
    ~TProcessTempDir() {
        // A forked child that exits normally runs this destructor as well, and would delete the
        // folder under its parent.
        if (::getpid() != owner) return;
        std::error_code error;
        // The error_code overload reports a failed removal without throwing, which from a
        // destructor would end the process.
        std::filesystem::remove_all(path, error);
    }
};

const std::filesystem::path& ProcessTempDir() {
    // Made on the first call and destroyed at normal exit, so a process that never asks for a
    // folder makes none.
    static const TProcessTempDir dir;
    return dir.path;
}

}  // namespace

std::string TempDir() {
    // Null outside a running test, so TempDir must be called from within one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // Parameterised tests have slashes in their names, which would otherwise make nested
        // folders.
        if (c == '/') c = '_';
    }
    const std::filesystem::path dir = ProcessTempDir() / name;
    // A second call in the same test empties the folder, as does a repeat of the test in one
    // process.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string DefaultWorld() {
    return std::string(SOTRILKA_ASSETS_DIR) + "/prostredi1.bmp";
}

}  // namespace sotrilka::test
