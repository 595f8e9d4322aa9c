// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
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

// Paints spans in one colour, telling the watch of each pixel that changes. A repaint of
// the nest finds most of it painted already: eight pixels that all hold the colour are
// neither told of nor stored, and eight that hold no value the watch follows, painted in
// a colour it does not follow either, are painted untold.
class TTellingPainter {
  public:
    TTellingPainter(TPixelWatch& watch, int32_t colour) : m_watch(watch), m_colour(colour) {
#if defined(__SSE2__)
        m_c = _mm_set1_epi32(colour);
        m_colourFollowed = watch.Follows(colour);
        // v in [first, last] when v - first, as unsigned, is at most last - first; in
        // signed compares both are moved down by 2^31.
        for (size_t r = 0; r < 2; ++r) {
            const auto first = static_cast<uint32_t>(watch.Follows()[r].First);
            const auto last = static_cast<uint32_t>(watch.Follows()[r].Last);
            m_bias[r] = _mm_set1_epi32(static_cast<int32_t>(0x80000000u - first));
            m_bound[r] = _mm_set1_epi32(static_cast<int32_t>(0x80000000u + (last - first)));
        }
#endif
    }

    SOTRILKA_ALWAYS_INLINE void Paint(int32_t* pixels, size_t count) const {
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 8 <= count; i += 8)
            PaintEight(pixels + i);
        // The rest as the last eight, which overlap pixels that hold the colour by now.
        if (i < count && count >= 8) {
            PaintEight(pixels + count - 8);
            return;
        }
#endif
        for (; i < count; ++i) {
            if (pixels[i] != m_colour) m_watch.Changed(pixels[i], m_colour);
            pixels[i] = m_colour;
        }
    }

  private:
#if defined(__SSE2__)
    SOTRILKA_ALWAYS_INLINE void PaintEight(int32_t* pixels) const {
        __m128i* at = reinterpret_cast<__m128i*>(pixels);
        const __m128i low = _mm_loadu_si128(at);
        const __m128i high = _mm_loadu_si128(at + 1);
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(low, m_c), _mm_cmpeq_epi32(high, m_c));
        if (_mm_movemask_epi8(same) == 0xFFFF) return;
        if (m_colourFollowed || AnyFollowed(low, high)) {
            for (size_t k = 0; k < 8; ++k) {
                if (pixels[k] != m_colour) m_watch.Changed(pixels[k], m_colour);
            }
        }
        _mm_storeu_si128(at, m_c);
        _mm_storeu_si128(at + 1, m_c);
    }
    SOTRILKA_ALWAYS_INLINE bool AnyFollowed(__m128i low, __m128i high) const {
        // All ones where a pixel lies outside both ranges.
        __m128i outside = _mm_set1_epi32(-1);
        for (size_t r = 0; r < 2; ++r) {
            outside = _mm_and_si128(
                outside,
                _mm_and_si128(_mm_cmpgt_epi32(_mm_add_epi32(low, m_bias[r]), m_bound[r]),
                              _mm_cmpgt_epi32(_mm_add_epi32(high, m_bias[r]), m_bound[r])));
        }
        return _mm_movemask_epi8(outside) != 0xFFFF;
    }

    __m128i m_c;
    __m128i m_bias[2];
    __m128i m_bound[2];
    bool m_colourFollowed = true;
#endif
    TPixelWatch& m_watch;
    int32_t m_colour;
};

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
    std::optional<TTellingPainter> tellOutline;
    std::optional<TTellingPainter> tellFill;
    if (watch) {
        tellOutline.emplace(*watch, outline);
        tellFill.emplace(*watch, fill);
    }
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
        // dx from..to
        auto paint = [&](int64_t from, int64_t to, int32_t colour) SOTRILKA_INLINE_LAMBDA {
            const int64_t a = std::max<int64_t>(int64_t{cx} + from, 0);
            const int64_t b = std::min<int64_t>(int64_t{cx} + to, width - 1);
            if (a > b) return;
            if (watch) {
                (colour == fill ? *tellFill : *tellOutline)
                    .Paint(row + a, static_cast<size_t>(b - a + 1));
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
