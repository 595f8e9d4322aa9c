// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/picture/bmp_writer.h"

namespace sotrilka::test {

namespace {

// Appends the low `bytes` bytes of `v`, least significant first, and drops the higher ones:
// 0x123456 with 3 gives 56 34 12. `bytes` is at most 4, the width of `v`.
void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Counts from the start of the string, so `row` must hold one row alone: 6 bytes grow to 8, while
// 0 or 8 stay as they are.
void Pad(std::string& row) {
    while (row.size() % 4 != 0)
        row.push_back('\0');
}

}  // namespace

std::string MakeBmp(const TBmpSpec& spec) {
    std::string info;
    // A stated size changes this number only; the layout below still follows InfoSize.
    Put(info, spec.StatedInfoSize.value_or(spec.InfoSize), 4);
    if (spec.InfoSize == 12) {
        Put(info, static_cast<uint32_t>(spec.Width), 2);
        Put(info, static_cast<uint32_t>(spec.Height), 2);
        Put(info, spec.Planes, 2);
        Put(info, spec.Bits, 2);
    } else {
        Put(info, static_cast<uint32_t>(spec.Width), 4);
        // The cast keeps the bits of a negative height: -2 is stored as FE FF FF FF.
        Put(info, static_cast<uint32_t>(spec.Height), 4);
        Put(info, spec.Planes, 2);
        Put(info, spec.Bits, 2);
        Put(info, spec.Compression, 4);
        Put(info, static_cast<uint32_t>(spec.Data.size()), 4);
        Put(info, 2835, 4);
        Put(info, 2835, 4);
        Put(info, spec.ColoursUsed.value_or(static_cast<uint32_t>(spec.Palette.size())), 4);
        Put(info, 0, 4);
        // Masks count towards InfoSize: at 40 they follow the header and move the pixels on, at 56
        // they fill its bytes from 40 and zeros make up the rest.
        for (const uint32_t m : spec.Masks)
            Put(info, m, 4);
        while (info.size() < spec.InfoSize)
            info.push_back('\0');
    }
    std::string palette;
    for (const uint32_t c : spec.Palette)
        Put(palette, c, spec.InfoSize == 12 ? 3 : 4);

    // 14 is the file header's length, so a 24-bit picture without palette has its pixels at 14 +
    // 40 = 54.
    const auto offset = static_cast<uint32_t>(14 + info.size() + palette.size());
    std::string file = "BM";
    Put(file, static_cast<uint32_t>(offset + spec.Data.size()), 4);
    Put(file, 0, 4);
    Put(file, spec.DataOffset.value_or(offset), 4);
    return file + info + palette + spec.Data;
}

std::string Rows24(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& colour) {
    std::string data;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            Put(row, colour(x, y), 3);
        Pad(row);
        data += row;
    }
    return data;
}

// Four bytes a pixel keep each row a multiple of four, so no padding is needed.
std::string Rows32(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& argb) {
    std::string data;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            Put(data, argb(x, y), 4);
    }
    return data;
}

std::string Rows16(int32_t width, int32_t height, const std::function<uint16_t(int, int)>& value) {
    std::string data;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            Put(row, value(x, y), 2);
        Pad(row);
        data += row;
    }
    return data;
}

std::string RowsIndexed(int32_t width, int32_t height, int bits,
                        const std::function<uint8_t(int, int)>& index) {
    std::string data;
    for (int y = 0; y < height; ++y) {
        std::string row;
        unsigned acc = 0;
        int filled = 0;
        for (int x = 0; x < width; ++x) {
            // The first pixel ends in the highest bits: 4-bit indices 1 and 2 give 0x12. An index
            // must fit in `bits`, and `bits` must divide 8, or `filled` would step over 8.
            acc = (acc << bits) | index(x, y);
            filled += bits;
            if (filled == 8) {
                row.push_back(static_cast<char>(acc));
                acc = 0;
                filled = 0;
            }
        }
        // A part-filled byte is moved up to its high end: 1-bit pixels 1, 0, 1 give 0xA0.
        if (filled > 0) row.push_back(static_cast<char>(acc << (8 - filled)));
        Pad(row);
        data += row;
    }
    return data;
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

}  // namespace sotrilka::test
