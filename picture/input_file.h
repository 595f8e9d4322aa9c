// SPDX-License-Identifier: GPL-3.0-or-later
// Files the programs read whole: only a regular file, so that a FIFO or a device cannot
// hang or flood a program, and a failure carries the system's reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sotrilka {

// Reads the whole file into `bytes`. On failure returns "NAME: reason" (no such file,
// permission denied, not a regular file, larger than `most` bytes, not enough memory)
// and leaves `bytes` as it was.
std::optional<std::string> ReadWholeFile(const std::string& name, std::string& bytes,
                                         uint64_t most = uint64_t{8} << 30);

}  // namespace sotrilka
