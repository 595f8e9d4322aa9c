// SPDX-License-Identifier: GPL-3.0-or-later
// Builds PNG files chunk by chunk, including broken ones, for the picture tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sotrilka::test {

// One chunk: its length, type, data and a checksum that matches them.
std::string PngChunk(const std::string& type, const std::string& data);

// The IHDR chunk's data.
std::string PngHeader(uint32_t width, uint32_t height, int depth, int colourType,
                      int interlace = 0);

// The PLTE chunk's data of 0x00RRGGBB entries.
std::string PngPalette(const std::vector<uint32_t>& colours);

// The filtered rows of a picture of `bitsPerPixel` bits a pixel, as they are compressed:
// every pass of the interlacing when `interlaced`, each row led by its filter type. Rows
// take the filters 0 to 4 in turn, so that every filter is met. `value` gives the pixel at
// (x, y): its samples packed into the low `bitsPerPixel` bits, the first sample highest.
std::string PngRows(int width, int height, int bitsPerPixel, bool interlaced,
                    const std::function<uint32_t(int, int)>& value);

// The zlib stream of `raw`.
std::string Deflated(const std::string& raw);

// The signature followed by `chunks`.
std::string PngFile(const std::vector<std::string>& chunks);

// A whole picture of IHDR, PLTE when `palette` is given, one IDAT and IEND.
std::string MakePng(int width, int height, int depth, int colourType, bool interlaced,
                    const std::function<uint32_t(int, int)>& value,
                    const std::vector<uint32_t>& palette = {});

}  // namespace sotrilka::test
