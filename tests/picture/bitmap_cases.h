// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps the loader must refuse, each with its message, and bitmaps it must take, each with
// the raster it gives: one table for loading from memory and from a file alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/picture/bmp_writer.h"

namespace sotrilka::test {

// A valid 24-bit picture to break in one place.
TBmpSpec Good24(int32_t width = 2, int32_t height = 2);

// Run-length pictures of 8 and 4 bits a pixel with a palette of three colours.
std::string Rle8Picture(int32_t width, int32_t height, std::string stream);
std::string Rle4Picture(int32_t width, int32_t height, std::string stream);

struct TRejectCase {
    std::string Name;
    std::string File;
    std::string Message;
};

std::vector<TRejectCase> RejectCases();

struct TAcceptCase {
    const char* Name;
    std::string File;
    int32_t Width;
    int32_t Height;
    std::vector<int32_t> Pixels;  // raster values, top row first
};

std::vector<TAcceptCase> AcceptCases();

}  // namespace sotrilka::test
