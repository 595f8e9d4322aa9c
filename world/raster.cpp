// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <utility>

#include "world/hash_mix_wide.h"
#include "world/processor.h"
#include "world/raster_hash.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sotrilka {

namespace {

#if SOTRILKA_HAS_AVX2_PATHS
// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics (see
// world/hash_mix_wide.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The terms of pixels [0, returned) and of the changes [0, returned): the rest are left
// to the plain loops.
[[gnu::target("avx512f,avx512dq")]] size_t PixelTermsAvx512(const int32_t* pixels, size_t count,
                                                            size_t first, uint64_t& sum) {
    __m512i acc = _mm512_setzero_si512();
    __m512i index = _mm512_add_epi64(_mm512_set1_epi64(static_cast<int64_t>(first)),
                                     _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0));
    const __m512i eight = _mm512_set1_epi64(8);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512i v =
            _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i)));
        acc =
            _mm512_add_epi64(acc, HashMixAvx512(_mm512_or_si512(_mm512_slli_epi64(index, 32), v)));
        index = _mm512_add_epi64(index, eight);
    }
    sum += SumLanesAvx512(acc);
    return i;
}

[[gnu::target("avx512f,avx512dq")]] size_t ChangeTermsAvx512(const TPixelChange* changes,
                                                             const uint32_t* where, size_t count,
                                                             uint64_t& sum) {
    __m512i acc = _mm512_setzero_si512();
    const __m512i low = _mm512_set1_epi64(0xFFFFFFFFLL);
    size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m512i c = _mm512_loadu_si512(changes + k);
        const __m512i at = _mm512_slli_epi64(
            _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(where + k))),
            32);
        const __m512i after = HashMixAvx512(_mm512_or_si512(at, _mm512_srli_epi64(c, 32)));
        const __m512i before = HashMixAvx512(_mm512_or_si512(at, _mm512_and_si512(c, low)));
        acc = _mm512_add_epi64(acc, _mm512_sub_epi64(after, before));
    }
    sum += SumLanesAvx512(acc);
    return k;
}

#pragma GCC diagnostic pop

[[gnu::target("avx2")]] size_t PixelTermsAvx2(const int32_t* pixels, size_t count, size_t first,
                                              uint64_t& sum) {
    __m256i acc = _mm256_setzero_si256();
    __m256i index = _mm256_add_epi64(_mm256_set1_epi64x(static_cast<int64_t>(first)),
                                     _mm256_set_epi64x(3, 2, 1, 0));
    const __m256i four = _mm256_set1_epi64x(4);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256i v =
            _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)));
        acc = _mm256_add_epi64(acc, HashMixAvx2(_mm256_or_si256(_mm256_slli_epi64(index, 32), v)));
        index = _mm256_add_epi64(index, four);
    }
    sum += SumLanesAvx2(acc);
    return i;
}

[[gnu::target("avx2")]] size_t ChangeTermsAvx2(const TPixelChange* changes, const uint32_t* where,
                                               size_t count, uint64_t& sum) {
    __m256i acc = _mm256_setzero_si256();
    const __m256i low = _mm256_set1_epi64x(0xFFFFFFFFLL);
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(changes + k));
        const __m256i at = _mm256_slli_epi64(
            _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(where + k))),
            32);
        const __m256i after = HashMixAvx2(_mm256_or_si256(at, _mm256_srli_epi64(c, 32)));
        const __m256i before = HashMixAvx2(_mm256_or_si256(at, _mm256_and_si256(c, low)));
        acc = _mm256_add_epi64(acc, _mm256_sub_epi64(after, before));
    }
    sum += SumLanesAvx2(acc);
    return k;
}
#endif

}  // namespace

uint64_t PixelTermsSum(const int32_t* pixels, size_t count, size_t first) {
    uint64_t sum = 0;
    size_t i = 0;
#if SOTRILKA_HAS_AVX2_PATHS
    if (ProcessorHasAvx512()) {
        i = PixelTermsAvx512(pixels, count, first, sum);
    } else if (ProcessorHasAvx2()) {
        i = PixelTermsAvx2(pixels, count, first, sum);
    }
#endif
    // Four sums side by side, so that the terms' multiplications overlap.
    uint64_t sums[4] = {sum, 0, 0, 0};
    for (; i + 4 <= count; i += 4) {
        for (size_t k = 0; k < 4; ++k)
            sums[k] += PixelTerm(first + i + k, pixels[i + k]);
    }
    for (; i < count; ++i)
        sums[0] += PixelTerm(first + i, pixels[i]);
    return sums[0] + sums[1] + sums[2] + sums[3];
}

uint64_t TPixelWatch::WholeRasterHash(const TWorld& world) {
    return SizeTerm(world.Width, world.Height) +
           PixelTermsSum(world.Pixels.data(), world.Pixels.size());
}

void TPixelWatch::AddToHash(size_t count) {
    uint64_t sum = m_hash;
    size_t k = 0;
#if SOTRILKA_HAS_AVX2_PATHS
    if (ProcessorHasAvx512()) {
        k = ChangeTermsAvx512(m_log.data(), m_where.data(), count, sum);
    } else if (ProcessorHasAvx2()) {
        k = ChangeTermsAvx2(m_log.data(), m_where.data(), count, sum);
    }
#endif
    for (; k < count; ++k)
        sum += PixelTermChange(m_where[k], ChangeBefore(m_log[k]), ChangeAfter(m_log[k]));
    m_hash = sum;
}

void TWorld::Assign(int32_t width, int32_t height, std::vector<int32_t> pixels) {
    assert(width >= 0 && height >= 0);
    assert(pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height));
    Width = width;
    Height = height;
    Pixels = std::move(pixels);
    for (size_t r = 0; r < InnerSpans.size(); ++r) {
        const int64_t twice = 2 * static_cast<int64_t>(r);
        InnerSpans[r].Width = static_cast<uint32_t>(std::max<int64_t>(width - twice, 0));
        InnerSpans[r].Height = static_cast<uint32_t>(std::max<int64_t>(height - twice, 0));
    }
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
    TTellingPainter(TPixelWatch& watch, const int32_t* origin, int32_t colour)
        : m_watch(watch), m_origin(origin), m_colour(colour) {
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
            if (pixels[i] != m_colour) Tell(pixels + i);
            pixels[i] = m_colour;
        }
    }

  private:
    void Tell(const int32_t* pixel) const {
        m_watch.Changed(static_cast<size_t>(pixel - m_origin), *pixel, m_colour);
    }
#if defined(__SSE2__)
    SOTRILKA_ALWAYS_INLINE void PaintEight(int32_t* pixels) const {
        __m128i* at = reinterpret_cast<__m128i*>(pixels);
        const __m128i low = _mm_loadu_si128(at);
        const __m128i high = _mm_loadu_si128(at + 1);
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(low, m_c), _mm_cmpeq_epi32(high, m_c));
        if (_mm_movemask_epi8(same) == 0xFFFF) return;
        if (m_colourFollowed || AnyFollowed(low, high)) {
            for (size_t k = 0; k < 8; ++k) {
                if (pixels[k] != m_colour) Tell(pixels + k);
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
    const int32_t* m_origin;  // pixel 0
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
        tellOutline.emplace(*watch, world.Pixels.data(), outline);
        tellFill.emplace(*watch, world.Pixels.data(), fill);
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
