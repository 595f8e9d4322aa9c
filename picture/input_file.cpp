// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace sotrilka {

// Checks the opened descriptor with fstat, refusing what is not a regular file or is over the
// limit, then reads to the end into a local string that is moved into `bytes` only when everything
// succeeded.
std::optional<std::string> ReadWholeFile(const std::string& name, std::string& bytes,
                                         uint64_t most) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting, so that the check for a
    // regular file below is reached.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return name + ": " + std::strerror(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{descriptor};
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return name + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return name + ": it is not a regular file";
    if (static_cast<uint64_t>(info.st_size) > most) {
        return name + ": it is larger than " + std::to_string(most) + " bytes";
    }
    std::string read;
    try {
        read.resize(static_cast<size_t>(info.st_size));
        size_t at = 0;
        while (true) {
            // The size from fstat is only a first guess. A full buffer grows, since a read of 0
            // bytes would return 0 and look like the end.
            if (at == read.size()) read.resize(read.size() + 4096);
            const ssize_t n = ::read(descriptor, read.data() + at, read.size() - at);
            if (n < 0) {
                if (errno == EINTR) continue;
                return name + ": " + std::strerror(errno);
            }
            if (n == 0) break;
            at += static_cast<size_t>(n);
            if (at > most) return name + ": it is larger than " + std::to_string(most) + " bytes";
        }
        read.resize(at);
    } catch (const std::bad_alloc&) {
        return name + ": not enough memory to read it";
    }
    bytes = std::move(read);
    return std::nullopt;
}

}  // namespace sotrilka
