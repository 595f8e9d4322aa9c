// SPDX-License-Identifier: GPL-3.0-or-later
// FNV-1a hashes of the raster and of the state text: the per-tick trace line of the batch
// runner and the web page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "world/simulation.h"

namespace sotrilka::observe {

inline constexpr uint64_t FnvOffsetBasis = 0xcbf29ce484222325ULL;
inline constexpr uint64_t FnvPrime = 0x100000001b3ULL;

constexpr uint64_t fnv1a(std::string_view bytes, uint64_t hash = FnvOffsetBasis) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= FnvPrime;
    }
    return hash;
}

// Width and Height, then every pixel row by row, each as int32 little-endian.
uint64_t rasterHash(const TWorld& world);
// The same, a byte at a time as the definition reads: for checking rasterHash.
uint64_t rasterHashByBytes(const TWorld& world);

// 16 lowercase hex digits.
std::string hashHex(uint64_t hash);

// Writes one trace line per tick; holds its buffers so that a line costs no allocation.
class TraceWriter {
  public:
    // Appends "<i> <TickCount> <rasterhash> <statehash>\n" to `out`.
    void appendLine(uint64_t tick, const TSimulation& sim, std::string& out);

  private:
    std::string state_;
};

}  // namespace sotrilka::observe
