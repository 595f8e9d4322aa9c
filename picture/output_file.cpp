// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

int OpenTemporary(const std::string& target, std::string& temporary) {
    for (unsigned attempt = 0;; ++attempt) {
        temporary = TemporaryName(target, attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100) {
            if (fd < 0) temporary.clear();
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
    Descriptor = OpenTemporary(Target, Temporary);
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

}  // namespace sotrilka
