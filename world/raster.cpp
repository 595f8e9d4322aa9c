// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sotrilka {

void TWorld::Assign(int32_t width, int32_t height, std::vector<int32_t> pixels) {
    assert(width >= 0 && height >= 0);
    assert(pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height));
    Width = width;
    Height = height;
    Pixels = std::move(pixels);
    TellRewritten();
}

namespace {

// The largest w >= 0 with w * w <= q, for q >= 0; -1 for q < 0 (a row outside the disc).
int64_t HalfWidth(int64_t q) {
    if (q < 0) return -1;
    auto w = static_cast<int64_t>(std::sqrt(static_cast<double>(q)));
    while (w * w > q)
        --w;
    while ((w + 1) * (w + 1) <= q)
        ++w;
    return w;
}

// Paints `count` pixels from `pixels` on in `colour`, telling the watch of each one that
// changes. A repaint of the nest changes a few of its thousands of pixels: eight pixels
// that all hold the colour already are neither told of nor stored.
void PaintTelling(TPixelWatch& watch, int32_t* pixels, size_t count, int32_t colour) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(colour);
    const auto paintEight = [&](size_t from) {
        __m128i* at = reinterpret_cast<__m128i*>(pixels + from);
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(at), c),
                                           _mm_cmpeq_epi32(_mm_loadu_si128(at + 1), c));
        if (_mm_movemask_epi8(same) == 0xFFFF) return;
        for (size_t k = from; k < from + 8; ++k) {
            if (pixels[k] != colour) watch.Changed(pixels[k], colour);
        }
        _mm_storeu_si128(at, c);
        _mm_storeu_si128(at + 1, c);
    };
    for (; i + 8 <= count; i += 8)
        paintEight(i);
    // The rest as the last eight, which overlap pixels that hold the colour by now.
    if (i < count && count >= 8) {
        paintEight(count - 8);
        return;
    }
#endif
    for (; i < count; ++i) {
        if (pixels[i] != colour) watch.Changed(pixels[i], colour);
        pixels[i] = colour;
    }
}

// Paints `count` pixels from `pixels` on in `colour`.
void Paint(int32_t* pixels, size_t count, int32_t colour) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(colour);
    for (; i + 8 <= count; i += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
        _mm_storeu_si128(at, c);
        _mm_storeu_si128(at + 1, c);
    }
    // The rest as one overlapping store where the span is wide enough.
    if (i < count && count >= 8) {
        __m128i* at = reinterpret_cast<__m128i*>(pixels + count - 8);
        _mm_storeu_si128(at, c);
        _mm_storeu_si128(at + 1, c);
        return;
    }
#endif
    for (; i < count; ++i)
        pixels[i] = colour;
}

}  // namespace

void FillCircle(TWorld& world, int32_t cx, int32_t cy, int32_t r, int32_t outline, int32_t fill) {
    if (r < 0) return;
    const int64_t r2 = int64_t{r} * r;
    // Only rows that meet the raster are visited, and each as spans, not pixel by pixel.
    const int64_t y0 = std::max<int64_t>(int64_t{cy} - r, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{cy} + r, int64_t{world.Height} - 1);
    const int64_t width = world.Width;
    TPixelWatch* const watch = world.Watch();
    // The half widths of the rows above, at and below y, carried from row to row.
    int64_t above = HalfWidth(r2 - (y0 - 1 - cy) * (y0 - 1 - cy));
    int64_t w = HalfWidth(r2 - (y0 - cy) * (y0 - cy));
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t dy = y - cy;
        // (dx, dy) is in the disc iff |dx| <= w. A pixel of the disc is on the rim when
        // one of its four neighbours is not: at the row's ends, and where the row above
        // or below is narrower.
        const int64_t below = HalfWidth(r2 - (dy + 1) * (dy + 1));
        const int64_t inner = std::min({w - 1, above, below});
        int32_t* row = world.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        auto paint = [&](int64_t from, int64_t to, int32_t colour) {  // dx from..to
            const int64_t a = std::max<int64_t>(int64_t{cx} + from, 0);
            const int64_t b = std::min<int64_t>(int64_t{cx} + to, width - 1);
            if (a > b) return;
            if (watch) {
                PaintTelling(*watch, row + a, static_cast<size_t>(b - a + 1), colour);
            } else {
                Paint(row + a, static_cast<size_t>(b - a + 1), colour);
            }
        };
        if (inner < 0) {
            paint(-w, w, outline);
        } else if (outline == fill) {
            paint(-w, w, fill);
        } else {
            paint(-w, -inner - 1, outline);
            paint(-inner, inner, fill);
            paint(inner + 1, w, outline);
        }
        above = w;
        w = below;
    }
}

}  // namespace sotrilka
