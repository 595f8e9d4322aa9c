// SPDX-License-Identifier: GPL-3.0-or-later
// What the processor offers beyond the build's baseline, for the few passes that have a
// wider form. Every form gives the same result; only the speed differs.
#pragma once

// SOTRILKA_HAS_AVX2_PATHS is 1 where functions may be compiled for AVX2 with
// [[gnu::target("avx2")]] and <immintrin.h>, to be called when ProcessorHasAvx2().
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define SOTRILKA_HAS_AVX2_PATHS 1
#include <immintrin.h>
#else
#define SOTRILKA_HAS_AVX2_PATHS 0
#endif

namespace sotrilka {

// Asked once; safe before main as well (the detection is run first).
inline bool ProcessorHasAvx2() {
#if SOTRILKA_HAS_AVX2_PATHS
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return avx2;
#else
    return false;
#endif
}

// AVX-512 F and DQ (64-bit multiplications in vectors), for the same kind of passes.
inline bool ProcessorHasAvx512() {
#if SOTRILKA_HAS_AVX2_PATHS
    static const bool avx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") &&
                                                          __builtin_cpu_supports("avx512dq"));
    return avx512;
#else
    return false;
#endif
}

}  // namespace sotrilka
