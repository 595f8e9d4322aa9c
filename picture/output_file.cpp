// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>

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

// A fresh name beside `target`: hidden, and unique among the threads of this process.
std::string TemporaryName(const std::string& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    // Short enough that the suffix never makes the name too long for the file system.
    const std::string base =
        target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, NAME_MAX - 40);
    return folder + "." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter++) + "." + std::to_string(attempt) + ".tmp";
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
