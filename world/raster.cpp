#include "world/raster.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace sotrilka {

void TWorld::Assign(int32_t width, int32_t height, std::vector<int32_t> pixels) {
    assert(width >= 0 && height >= 0);
    assert(pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height));
    Width = width;
    Height = height;
    Pixels = std::move(pixels);
}

namespace {

bool InDisc(int64_t dx, int64_t dy, int64_t r2) {
    return dx * dx + dy * dy <= r2;
}

}  // namespace

void FillCircle(TWorld& world, int32_t cx, int32_t cy, int32_t r, int32_t outline, int32_t fill) {
    if (r < 0) return;
    const int64_t r2 = int64_t{r} * r;
    // Only rows and columns that meet the raster are visited.
    const int64_t y0 = std::max<int64_t>(int64_t{cy} - r, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{cy} + r, int64_t{world.Height} - 1);
    const int64_t x0 = std::max<int64_t>(int64_t{cx} - r, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{cx} + r, int64_t{world.Width} - 1);
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t dy = y - cy;
        for (int64_t x = x0; x <= x1; ++x) {
            const int64_t dx = x - cx;
            if (!InDisc(dx, dy, r2)) continue;
            // A pixel of the disc is on the rim when one of its four neighbours is not.
            const bool rim = !InDisc(dx - 1, dy, r2) || !InDisc(dx + 1, dy, r2) ||
                             !InDisc(dx, dy - 1, r2) || !InDisc(dx, dy + 1, r2);
            world.Pixels[world.Index(static_cast<int32_t>(x), static_cast<int32_t>(y))] =
                rim ? outline : fill;
        }
    }
}

}  // namespace sotrilka
