// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/bmp24.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace sotrilka::bench {

namespace {

// Reads a whole BMP file into memory, checks its header and converts the pixels for a world. U32
// and U16 assemble little-endian fields byte by byte without checking bounds, so LoadBmp24 tests
// the length before calling them. Each failure returns its message before the world is touched.
uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

uint16_t U16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

std::optional<std::string> LoadBmp24(const std::string& fileName, TWorld& world) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return "Cannot open file " + fileName;
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return "Not a BMP file";
    const uint32_t offset = U32(b, 10);
    const uint32_t headerSize = U32(b, 14);
    const auto width = static_cast<int32_t>(U32(b, 18));
    const auto rawHeight = static_cast<int32_t>(U32(b, 22));
    if (headerSize < 40 || U16(b, 26) != 1 || U16(b, 28) != 24 || U32(b, 30) != 0)
        return "Only uncompressed 24-bit BMP files are read";
    if (width < 0 || rawHeight == INT32_MIN || width > 65536 || rawHeight > 65536 ||
        rawHeight < -65536)
        return "Picture size out of range";
    const bool bottomUp = rawHeight > 0;
    const int32_t height = bottomUp ? rawHeight : -rawHeight;
    // Rows are padded to a multiple of 4 bytes: a width of 5 has 15 bytes of pixels and a stride
    // of 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // Testing the offset first keeps the unsigned subtraction from wrapping. A width of 0 makes
    // the stride 0, and the 1 avoids dividing by it.
    if (offset > b.size() || (b.size() - offset) / (stride ? stride : 1) < size_t(height))
        return "Pixel data is truncated";

    std::vector<int32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first: with 3 rows, y = 0 reads file
        // row 2.
        const int32_t fileRow = bottomUp ? height - 1 - y : y;
        const unsigned char* row = b.data() + offset + static_cast<size_t>(fileRow) * stride;
        int32_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + 3 * static_cast<size_t>(x);  // B, G, R
            // Red goes to the low byte: file bytes 0x10, 0x20, 0x30 become 0x102030.
            out[x] =
                static_cast<int32_t>(uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16);
        }
    }
    world.Assign(width, height, std::move(pixels));
    return std::nullopt;
}

}  // namespace sotrilka::bench
