// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/picture/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace sotrilka::test {

namespace {

// Appends the value most significant byte first, the order PNG uses for its integers: 0x01020304
// becomes the bytes 01 02 03 04.
void Put32(std::string& to, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The predictor of each filter, written out from the format's definition.
unsigned Predicted(int filter, unsigned left, unsigned up, unsigned corner) {
    switch (filter) {
        case 1:
            return left;
        case 2:
            return up;
        case 3:
            return (left + up) / 2;
        case 4: {
            // Computed signed because it can fall below 0. With left 10, up 20 and corner 25, p is
            // 5, the distances are 5, 15 and 20, and left wins. Ties go to left, then up, then
            // corner; a decoder relies on that same order.
            const int p = static_cast<int>(left + up) - static_cast<int>(corner);
            const int pa = std::abs(p - static_cast<int>(left));
            const int pb = std::abs(p - static_cast<int>(up));
            const int pc = std::abs(p - static_cast<int>(corner));
            if (pa <= pb && pa <= pc) return left;
            return pb <= pc ? up : corner;
        }
        default:
            return 0;
    }
}

}  // namespace

std::string PngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    Put32(chunk, static_cast<uint32_t>(data.size()));
    chunk += type + data;
    // The checksum covers type and data but not the four length bytes. It is computed before Put32
    // appends to the string, so it never includes itself.
    const auto* bytes = reinterpret_cast<const Bytef*>(chunk.data()) + 4;
    Put32(chunk, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(chunk.size() - 4))));
    return chunk;
}

std::string PngHeader(uint32_t width, uint32_t height, int depth, int colourType, int interlace) {
    std::string data;
    Put32(data, width);
    Put32(data, height);
    // The two zeros are the compression and filter methods. Nothing is checked here, so a test can
    // ask for a header with impossible values.
    data += {static_cast<char>(depth), static_cast<char>(colourType), 0, 0,
             static_cast<char>(interlace)};
    return data;
}

std::string PngPalette(const std::vector<uint32_t>& colours) {
    std::string data;
    // Each cast keeps the low eight bits, so 0x00112233 gives 11 22 33 and the top byte is
    // dropped.
    for (const uint32_t c : colours)
        data += {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
    return data;
}

std::string PngRows(int width, int height, int bitsPerPixel, bool interlaced,
                    const std::function<uint32_t(int, int)>& value) {
    // One pass visits the pixels from (X0, Y0) in steps of DX and DY. A plain picture is a single
    // pass with steps of 1.
    struct TPass {
        int X0, Y0, DX, DY;
    };
    const std::vector<TPass> passes =
        interlaced ? std::vector<TPass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<TPass>{{0, 0, 1, 1}};
    // Filters compare bytes a whole pixel apart, or neighbouring bytes when a pixel is smaller
    // than a byte.
    const size_t step = std::max(1, bitsPerPixel / 8);
    std::string out;
    int rowNumber = 0;
    for (const TPass& pass : passes) {
        std::vector<std::string> rows;  // unfiltered
        for (int y = pass.Y0; y < height; y += pass.DY) {
            std::string row;
            int bits = 0;
            for (int x = pass.X0; x < width; x += pass.DX) {
                const uint32_t v = value(x, y);
                if (bitsPerPixel >= 8) {
                    // High byte first. A 64-bit pixel starts at b = 56; `value` supplies only 32
                    // bits, so the upper four bytes are 0, and a shift of 32 or more, which is
                    // undefined, is avoided.
                    for (int b = bitsPerPixel - 8; b >= 0; b -= 8)
                        row.push_back(static_cast<char>(b < 32 ? (v >> b) & 0xFF : 0));
                    continue;
                }
                if (bits % 8 == 0) row.push_back(0);
                // The leftmost pixel takes the highest bits: at 2 bits a pixel the shifts are 6,
                // 4, 2 and 0. A value wider than bitsPerPixel would spill into its neighbours.
                row.back() = static_cast<char>(static_cast<uint8_t>(row.back()) |
                                               (v << (8 - bitsPerPixel - bits % 8)));
                bits += bitsPerPixel;
            }
            // A pass without columns writes nothing, not even filter bytes: at width 3 the second
            // pass, starting at x = 4, is left out.
            if (!row.empty()) rows.push_back(row);
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            const int filter = rowNumber++ % 5;
            out.push_back(static_cast<char>(filter));
            for (size_t i = 0; i < rows[r].size(); ++i) {
                const auto at = [&](size_t row, size_t column) -> unsigned {
                    return static_cast<uint8_t>(rows[row][column]);
                };
                const unsigned left = i >= step ? at(r, i - step) : 0;
                // `rows` holds one pass only, so the first row of each pass has zeros above it.
                const unsigned up = r > 0 ? at(r - 1, i) : 0;
                const unsigned corner = r > 0 && i >= step ? at(r - 1, i - step) : 0;
                // Prediction uses the unfiltered bytes, and the cast keeps the difference modulo
                // 256: 5 minus 10 is stored as 251.
                out.push_back(static_cast<char>(at(r, i) - Predicted(filter, left, up, corner)));
            }
        }
    }
    return out;
}

std::string Deflated(const std::string& raw) {
    // This is the worst-case size. compress() overwrites it with the real length, to which the
    // string is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

std::string PngFile(const std::vector<std::string>& chunks) {
    std::string file("\x89PNG\r\n\x1a\n", 8);
    for (const std::string& chunk : chunks)
        file += chunk;
    return file;
}

std::string MakePng(int width, int height, int depth, int colourType, bool interlaced,
                    const std::function<uint32_t(int, int)>& value,
                    const std::vector<uint32_t>& palette) {
    // Samples per pixel: three for RGB, four with alpha, two for grey with alpha, one for grey or
    // palette.
    const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 4 ? 2 : 1;
    std::vector<std::string> chunks = {
        PngChunk("IHDR", PngHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                   depth, colourType, interlaced ? 1 : 0))};
    // The format wants the palette before the image data.
    if (!palette.empty()) chunks.push_back(PngChunk("PLTE", PngPalette(palette)));
    chunks.push_back(
        PngChunk("IDAT", Deflated(PngRows(width, height, depth * channels, interlaced, value))));
    chunks.push_back(PngChunk("IEND", ""));
    return PngFile(chunks);
}

}  // namespace sotrilka::test
