// SPDX-License-Identifier: GPL-3.0-or-later
// HashMix (world/raster_hash.h) in four lanes with AVX2 and in eight with AVX-512, and the
// sums of their lanes, for the passes that work out many terms at once: the raster's and
// the state's. Only where SOTRILKA_HAS_AVX2_PATHS (world/processor.h), to be called when
// the processor has them.
#pragma once

#include <cstdint>

#include "world/processor.h"

#if SOTRILKA_HAS_AVX2_PATHS

namespace sotrilka {

// A 64-bit product modulo 2^64 in four lanes with AVX2, whose multiplications take 32
// bits: lo * lo + (hi * lo + lo * hi) << 32.
[[gnu::target("avx2")]] inline __m256i MulAvx2(__m256i x, uint64_t k) {
    const __m256i kLow = _mm256_set1_epi64x(static_cast<int64_t>(k & 0xFFFFFFFFu));
    const __m256i kHigh = _mm256_set1_epi64x(static_cast<int64_t>(k >> 32));
    const __m256i low = _mm256_mul_epu32(x, kLow);
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), kLow),
                                           _mm256_mul_epu32(x, kHigh));
    return _mm256_add_epi64(low, _mm256_slli_epi64(cross, 32));
}

[[gnu::target("avx2")]] inline __m256i HashMixAvx2(__m256i z) {
    z = _mm256_add_epi64(z, _mm256_set1_epi64x(static_cast<int64_t>(0x9E3779B97F4A7C15ULL)));
    z = MulAvx2(_mm256_xor_si256(z, _mm256_srli_epi64(z, 30)), 0xBF58476D1CE4E5B9ULL);
    z = MulAvx2(_mm256_xor_si256(z, _mm256_srli_epi64(z, 27)), 0x94D049BB133111EBULL);
    return _mm256_xor_si256(z, _mm256_srli_epi64(z, 31));
}

// The lanes added as unsigned numbers, modulo 2^64.
[[gnu::target("avx2")]] inline uint64_t SumLanesAvx2(__m256i v) {
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

// In eight lanes with AVX-512 (DQ has the 64-bit multiplication). GCC 12 warns of the
// undefined vectors inside its own AVX-512 intrinsics where they are inlined into functions
// of another target; they are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
[[gnu::target("avx512f,avx512dq")]] inline __m512i HashMixAvx512(__m512i z) {
    z = _mm512_add_epi64(z, _mm512_set1_epi64(static_cast<int64_t>(0x9E3779B97F4A7C15ULL)));
    z = _mm512_mullo_epi64(_mm512_xor_si512(z, _mm512_srli_epi64(z, 30)),
                           _mm512_set1_epi64(static_cast<int64_t>(0xBF58476D1CE4E5B9ULL)));
    z = _mm512_mullo_epi64(_mm512_xor_si512(z, _mm512_srli_epi64(z, 27)),
                           _mm512_set1_epi64(static_cast<int64_t>(0x94D049BB133111EBULL)));
    return _mm512_xor_si512(z, _mm512_srli_epi64(z, 31));
}

// The lanes added as unsigned numbers, modulo 2^64 (GCC's _mm512_reduce_add_epi64 adds
// them as signed ones, whose overflow is undefined).
[[gnu::target("avx512f,avx512dq")]] inline uint64_t SumLanesAvx512(__m512i v) {
    alignas(64) uint64_t lanes[8];
    _mm512_store_si512(lanes, v);
    uint64_t sum = 0;
    for (const uint64_t lane : lanes)
        sum += lane;
    return sum;
}
#pragma GCC diagnostic pop

}  // namespace sotrilka

#endif
