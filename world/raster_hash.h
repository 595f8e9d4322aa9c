// SPDX-License-Identifier: GPL-3.0-or-later
// The raster hash: a sum of one term per pixel, modulo 2^64, so that a write changes it by
// the difference of two terms and a watch can keep it as the pixels change.
//
//   hash = Mix(Width * 2^32 + Height) + sum over i of Mix(i * 2^32 + (uint32) pixel[i])
//
// where i = y * Width + x is the pixel's index in row-major order, the pixel is its value
// 0x00BBGGRR taken as an unsigned 32-bit number, and Mix is the output function of
// SplitMix64 (below). Every sum and product is modulo 2^64.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sotrilka {

// SplitMix64's step: z + 0x9E3779B97F4A7C15, then two multiply-xorshift rounds.
constexpr uint64_t HashMix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The term of the pixel at `index` holding `colour`.
constexpr uint64_t PixelTerm(size_t index, int32_t colour) {
    return HashMix(static_cast<uint64_t>(index) << 32 | static_cast<uint32_t>(colour));
}

// The term of the raster's size.
constexpr uint64_t SizeTerm(int32_t width, int32_t height) {
    return HashMix(uint64_t{static_cast<uint32_t>(width)} << 32 | static_cast<uint32_t>(height));
}

// What a write of `after` over `before` at `index` adds to the hash.
constexpr uint64_t PixelTermChange(size_t index, int32_t before, int32_t after) {
    return PixelTerm(index, after) - PixelTerm(index, before);
}

// The hash of `count` pixels from index `first` on, without the size term.
uint64_t PixelTermsSum(const int32_t* pixels, size_t count, size_t first = 0);

}  // namespace sotrilka
