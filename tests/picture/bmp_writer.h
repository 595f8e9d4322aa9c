// SPDX-License-Identifier: GPL-3.0-or-later
// Builds bitmap files byte by byte, including broken ones, for the picture tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sotrilka::test {

struct TBmpSpec {
    int32_t Width = 1;
    int32_t Height = 1;
    uint16_t Bits = 24;
    uint16_t Planes = 1;
    uint32_t Compression = 0;
    uint32_t InfoSize = 40;                  // 12 writes the core header with 16-bit sizes
    std::optional<uint32_t> StatedInfoSize;  // the size written, when it is to lie
    std::vector<uint32_t> Palette;           // 0x00RRGGBB entries
    std::optional<uint32_t> ColoursUsed;     // default: the palette's length
    std::vector<uint32_t> Masks;             // written after a 40-byte header (bit fields)
    std::string Data;                        // the pixel array exactly as stored
    std::optional<uint32_t> DataOffset;
};

// The whole file.
std::string MakeBmp(const TBmpSpec& spec);

// Pixel rows, bottom row first as stored, each padded to four bytes. `colour` gives
// 0x00RRGGBB for (x, y) in stored order.
std::string Rows24(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& colour);
std::string Rows32(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& argb);
std::string Rows16(int32_t width, int32_t height, const std::function<uint16_t(int, int)>& value);
std::string RowsIndexed(int32_t width, int32_t height, int bits,
                        const std::function<uint8_t(int, int)>& index);

std::string Bytes(std::initializer_list<int> bytes);

}  // namespace sotrilka::test
