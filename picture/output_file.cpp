// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace sotrilka {

namespace {

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// Where a name leads once every symbolic link is followed, so that a link to an output
// keeps being a link; the name itself when it cannot be resolved.
std::string Resolved(const std::string& name) {
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return name;
    char* real = ::realpath(name.c_str(), nullptr);
    if (real == nullptr) return name;
    std::string target = real;
    std::free(real);
    return target;
}

// This host's name as temporary names carry it, so that hosts sharing a folder tell their
// processes apart; "host" when it has none.
const std::string& HostName() {
    static const std::string name = [] {
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0')
            return std::string("host");
        std::string host = buffer;
        for (char& c : host) {
            if (c == '/') c = '_';
        }
        return host.substr(0, 64);
    }();
    return name;
}

// The folder of `target` with its slash ("" for the current one), and the part of its
// name that temporary names start with: short enough that the suffix never makes a name
// too long for the file system.
std::pair<std::string, std::string> TemporaryStem(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1)
                                 .substr(0, NAME_MAX - 40 - HostName().size());
    return {folder, "." + base + "." + HostName() + "."};
}

// A fresh name beside `target`: hidden, unique among the threads of this process, and
// naming the host and the process that write it: .NAME.HOST.PID.N.ATTEMPT.tmp
std::string TemporaryName(const std::string& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const auto [folder, stem] = TemporaryStem(target);
    return folder + stem + std::to_string(::getpid()) + "." + std::to_string(counter++) + "." +
           std::to_string(attempt) + ".tmp";
}

// When process `pid` of this host started, in seconds since the epoch; nothing when no such
// process runs.
std::optional<double> ProcessStart(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return std::nullopt;
    double boot = 0;
    unsigned long long ticks = 0;
    if (std::FILE* f = std::fopen("/proc/stat", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f) != nullptr) {
            if (std::sscanf(line, "btime %lf", &boot) == 1) break;
        }
        std::fclose(f);
    }
    const std::string statName = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* f = std::fopen(statName.c_str(), "r");
    if (f == nullptr) return 0.0;  // running, but its start unknown: taken as long ago
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    // The command is in parentheses and may hold anything; the fields after it are plain.
    const char* close = std::strrchr(text, ')');
    if (n == 0 || close == nullptr || boot == 0) return 0.0;
    // After ")": state, then fields 4 to 21; the 22nd is the start in clock ticks.
    const char* field = close + 1;
    for (int k = 3; k < 22 && field != nullptr; ++k)
        field = std::strchr(field + 1, ' ');
    if (field == nullptr || std::sscanf(field, "%llu", &ticks) != 1) return 0.0;
    return boot + static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Whether a temporary file written by `pid` of this host, last changed at `changed`, was
// left by a process that has ended: none runs under the pid, or the one that does
// started after the file was last written (the pid was used again).
bool LeftByAnEndedProcess(pid_t pid, double changed) {
    if (pid == ::getpid()) return false;
    const std::optional<double> start = ProcessStart(pid);
    return !start || *start > changed + 1;
}

// The writer of a temporary name of this host, .BASE.HOST.PID.N.ATTEMPT.tmp, and the
// length of its stem (up to the dot before PID); nothing for any other name.
std::optional<std::pair<pid_t, size_t>> TemporaryOfThisHost(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(".tmp")) return std::nullopt;
    std::string_view rest = name.substr(0, name.size() - 4);
    unsigned long long pid = 0;
    for (int field = 0; field < 3; ++field) {  // ATTEMPT, N, PID
        const size_t dot = rest.rfind('.');
        const std::string_view digits = rest.substr(dot == std::string_view::npos ? 0 : dot + 1);
        if (dot == std::string_view::npos || digits.empty() || digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        if (field == 2) std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        rest = rest.substr(0, dot);
    }
    const std::string host = "." + HostName();
    if (!rest.ends_with(host) || pid == 0 || pid > INT_MAX) return std::nullopt;
    return std::pair{static_cast<pid_t>(pid), rest.size() + 1};
}

// The temporary files that processes of this host left in a folder when they ended without
// removing them (killed with SIGKILL, or the machine went down), found once a process.
std::mutex LeftMutex;
std::map<std::string, std::vector<std::string>> LeftInFolder;

std::vector<std::string>& FindLeftTemporaries(const std::string& folder) {
    const auto [at, added] = LeftInFolder.try_emplace(folder);
    if (!added) return at->second;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return at->second;
    while (const dirent* entry = ::readdir(dir)) {
        const auto writer = TemporaryOfThisHost(entry->d_name);
        if (!writer) continue;
        const std::string path = folder + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const double changed = static_cast<double>(info.st_mtim.tv_sec) +
                               static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
        if (LeftByAnEndedProcess(writer->first, changed)) at->second.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return at->second;
}

// Those of them beside `target`, removed before the output is written again. Temporary
// files of other hosts sharing the folder, and of running processes, are left alone.
void RemoveLeftTemporaries(const std::string& target) {
    const auto [folder, stem] = TemporaryStem(target);
    const std::lock_guard lock(LeftMutex);
    std::vector<std::string>& left = FindLeftTemporaries(folder);
    std::erase_if(left, [&, &stem = stem, &folder = folder](const std::string& name) {
        const auto writer = TemporaryOfThisHost(name);
        if (name.compare(0, writer->second, stem) != 0) return false;
        ::unlink((folder + name).c_str());
        return true;
    });
}

// The temporary files of this process not yet put in place or dropped, for a signal
// handler to remove: fixed slots that are claimed and read without locks or allocation.
// A file that finds no slot free is written all the same, only not removed on a signal.
enum PendingState : int { Free, Filling, Ready, Removing };
struct PendingEntry {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
std::array<PendingEntry, 128> Pending;

int ClaimPending(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (size_t i = 0; i < Pending.size(); ++i) {
        int expected = Free;
        if (Pending[i].state.compare_exchange_strong(expected, Filling)) {
            std::memcpy(Pending[i].path, path.c_str(), path.size() + 1);
            Pending[i].state.store(Ready);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ReleasePending(int& slot) {
    if (slot < 0) return;
    // A slot the handler is removing stays its own: the process is ending.
    int expected = Ready;
    Pending[static_cast<size_t>(slot)].state.compare_exchange_strong(expected, Free);
    slot = -1;
}

// Only async-signal-safe calls: unlink, and the signal raised again with its usual action
// (the handler was reset to it on entry), which ends the process once the handler returns.
extern "C" void RemovePendingAndEnd(int signal) {
    const int saved = errno;
    for (PendingEntry& slot : Pending) {
        int expected = Ready;
        if (slot.state.compare_exchange_strong(expected, Removing)) ::unlink(slot.path);
    }
    errno = saved;
    ::raise(signal);
}

// The file is claimed before it is created, so that a signal between the two leaves nothing.
int OpenTemporary(const std::string& target, std::string& temporary, int& slot) {
    for (unsigned attempt = 0;; ++attempt) {
        temporary = TemporaryName(target, attempt);
        slot = ClaimPending(temporary);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        const int error = errno;
        ReleasePending(slot);
        if (error != EEXIST || attempt == 100) {
            temporary.clear();
            errno = error;
            return fd;
        }
    }
}

}  // namespace

std::optional<std::string> TOutputFile::Open() {
    Cancel();
    Error = 0;
    struct stat existing {};
    const bool exists = ::stat(Name.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return Failure("Cannot create file ", errno);
    if (exists && !S_ISREG(existing.st_mode)) {
        // Not ours to replace: write into it as it is.
        Descriptor = ::open(Name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (Descriptor < 0) return Failure("Cannot create file ", errno);
        return std::nullopt;
    }
    Target = exists ? Resolved(Name) : Name;
    RemoveLeftTemporaries(Target);
    Descriptor = OpenTemporary(Target, Temporary, PendingSlot);
    if (Descriptor < 0) return Failure("Cannot create file ", errno);
    // The new file keeps the old one's permissions; a new name gets the usual ones.
    if (exists) (void)::fchmod(Descriptor, existing.st_mode & 07777);
    return std::nullopt;
}

bool TOutputFile::Write(std::string_view bytes) {
    if (Error != 0) return false;
    if (Descriptor < 0) {
        Error = EBADF;
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(Descriptor, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool TOutputFile::WriteAt(uint64_t offset, std::string_view bytes) {
    if (Error != 0) return false;
    if (Descriptor < 0 || !Seekable()) {
        Error = Descriptor < 0 ? EBADF : ESPIPE;
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n =
            ::pwrite(Descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

std::optional<std::string> TOutputFile::Commit() {
    if (Descriptor < 0 && Error == 0) Error = EBADF;
    // A file put in place by a rename must be on disk before it: otherwise a crash could
    // leave an empty file where the old one was.
    if (Error == 0 && !Temporary.empty() && ::fdatasync(Descriptor) != 0) Error = errno;
    if (Descriptor >= 0) {
        // Some file systems report a failed write only here. Linux closes the file even
        // when close fails, so it is never retried.
        if (::close(Descriptor) != 0 && Error == 0) Error = errno;
        Descriptor = -1;
    }
    if (Error == 0 && !Temporary.empty() && ::rename(Temporary.c_str(), Target.c_str()) != 0) {
        Error = errno;
    }
    if (Error != 0) {
        const std::string message = Failure("Cannot write file ", Error);
        Cancel();
        return message;
    }
    Temporary.clear();
    ReleasePending(PendingSlot);
    return std::nullopt;
}

std::optional<std::string> TOutputFile::Publish() {
    if (Error != 0 || Descriptor < 0 || Temporary.empty()) return std::nullopt;
    std::string copy;
    int slot = -1;
    const int to = OpenTemporary(Target, copy, slot);
    if (to < 0) return Failure("Cannot write file ", errno);
    int error = 0;
    const int from = ::open(Temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) error = errno;
    struct stat source {};
    if (error == 0 && ::fstat(Descriptor, &source) != 0) error = errno;
    if (error == 0) (void)::fchmod(to, source.st_mode & 07777);
    // In the kernel where it can (a clone on file systems that share blocks), else by hand.
    off_t at = 0;
    while (error == 0 && at < source.st_size) {
        const ssize_t n =
            ::copy_file_range(from, &at, to, nullptr, static_cast<size_t>(source.st_size - at), 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 ||
            (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)) {
            error = n == 0 ? EIO : errno;
            break;
        }
        std::vector<char> buffer(1 << 20);
        while (error == 0 && at < source.st_size) {
            const ssize_t r = ::pread(from, buffer.data(), buffer.size(), at);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                error = r < 0 ? errno : EIO;
                break;
            }
            for (ssize_t done = 0; error == 0 && done < r;) {
                const ssize_t w = ::write(to, buffer.data() + done, static_cast<size_t>(r - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0)
                    error = w < 0 ? errno : EIO;
                else
                    done += w;
            }
            at += r;
        }
    }
    if (from >= 0) ::close(from);
    if (error == 0 && ::fdatasync(to) != 0) error = errno;
    if (::close(to) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(copy.c_str(), Target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(copy.c_str());
    ReleasePending(slot);
    if (error != 0) return Failure("Cannot write file ", error);
    return std::nullopt;
}

void TOutputFile::Cancel() {
    if (Descriptor >= 0) {
        ::close(Descriptor);
        Descriptor = -1;
    }
    if (!Temporary.empty()) {
        ::unlink(Temporary.c_str());
        Temporary.clear();
        ReleasePending(PendingSlot);
    }
}

std::string TOutputFile::Failure(const char* what, int error) const {
    return what + Name + ": " + Reason(error);
}

std::optional<std::string> WriteWholeFile(const std::string& name, std::string_view bytes) {
    TOutputFile file(name);
    if (auto error = file.Open()) return error;
    file.Write(bytes);
    return file.Commit();
}

void RemoveTemporaryFilesOnSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        // A signal ignored by whoever started the program (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = RemovePendingAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace sotrilka
