// The world raster: Width x Height pixels of 0x00BBGGRR, row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/colours.h"

namespace sotrilka {

struct TWorld {
    int32_t Width = 0;
    int32_t Height = 0;
    // Row-major (y outer). In little-endian memory a pixel is the bytes R, G, B, 0,
    // so a display can show the buffer as it stands.
    std::vector<int32_t> Pixels;

    bool Contains(int32_t x, int32_t y) const {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(Width) &&
               static_cast<uint32_t>(y) < static_cast<uint32_t>(Height);
    }
    int32_t Pixel(int32_t x, int32_t y) const {
        return Contains(x, y) ? Pixels[Index(x, y)] : OutsideColour;
    }
    void SetPixel(int32_t x, int32_t y, int32_t colour) {
        if (Contains(x, y)) Pixels[Index(x, y)] = colour;
    }
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x);
    }

    // Replaces size and pixels; `pixels` must hold width * height values.
    void Assign(int32_t width, int32_t height, std::vector<int32_t> pixels);
    void Clear() { Assign(0, 0, {}); }
};

// Paints (x, y) iff (x - cx)^2 + (y - cy)^2 <= r^2, x and y in cx - r .. cx + r;
// the rim is the outline colour, the rest the fill colour. Pixels outside are skipped.
void FillCircle(TWorld& world, int32_t cx, int32_t cy, int32_t r, int32_t outline, int32_t fill);

}  // namespace sotrilka
