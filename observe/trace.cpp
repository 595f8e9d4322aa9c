// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/trace.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "observe/decimal.h"
#include "world/hash_mix_wide.h"
#include "world/processor.h"

namespace sotrilka::observe {

namespace {

// 16 lowercase hex digits at `at`.
void writeHex(uint64_t hash, char* at) {
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
    // The bytes most significant first, each split into its two nibbles, high first; a
    // nibble above 9 is a letter.
    const __m128i bytes = _mm_cvtsi64_si128(static_cast<int64_t>(__builtin_bswap64(hash)));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low4);
    const __m128i low = _mm_and_si128(bytes, low4);
    const __m128i nibbles = _mm_unpacklo_epi8(high, low);
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                     _mm_add_epi8(nibbles, _mm_add_epi8(letters, _mm_set1_epi8('0'))));
#else
    static constexpr char Digits[] = "0123456789abcdef";
    for (int k = 15; k >= 0; --k) {
        at[k] = Digits[hash & 0xF];
        hash >>= 4;
    }
#endif
}

// Both are used field by field only where the words are not read from memory.
[[maybe_unused]] constexpr uint64_t Bits32(int32_t v) {
    return static_cast<uint32_t>(v);
}

constexpr int FirstGuardRecord = 1 + AntSlots;
constexpr int FirstPredatorRecord = FirstGuardRecord + GuardSlots;
constexpr int Records = FirstPredatorRecord + PredatorSlots;

// Mix(r) for every record r.
constexpr std::array<uint64_t, Records> RecordSeeds = [] {
    std::array<uint64_t, Records> seeds{};
    for (int r = 0; r < Records; ++r)
        seeds[static_cast<size_t>(r)] = HashMix(static_cast<uint64_t>(r));
    return seeds;
}();

constexpr uint64_t C1 = 0x9E3779B97F4A7C15ULL;
constexpr uint64_t C2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t C3 = 0x165667B19E3779F9ULL;

SOTRILKA_ALWAYS_INLINE uint64_t HeaderTerm(const TSimulation& sim) {
    const TParameters& p = sim.Params;
    const uint64_t w1 =
        uint64_t{sim.RandomState.S} | uint64_t{p.TickCount} << 32 | uint64_t{p.Running} << 48;
    return HashMix(RecordSeeds[0] + w1 * C1);
}

[[maybe_unused]] SOTRILKA_ALWAYS_INLINE uint64_t Byte(bool b) {
    return b ? 1u : 0u;
}

// The words as the records lie in memory on a little-endian machine (a bool is one byte,
// 0 or 1): one load and a mask each, the padding masked off. Elsewhere field by field.
constexpr bool WordsInMemory = std::endian::native == std::endian::little;
static_assert(offsetof(TAnt, Lost) == 12 && offsetof(TAnt, Heading) == 13 &&
              offsetof(TAnt, UnderColour) == 16 && offsetof(TAnt, Steps) == 20 &&
              sizeof(TAnt) == 24 && offsetof(TAnt, Carrying) == 8);
static_assert(offsetof(TGuard, Heading) == 8 && offsetof(TGuard, AlarmRaised) == 9 &&
              offsetof(TGuard, UnderColour) == 12 && offsetof(TGuard, Active) == 16 &&
              offsetof(TGuard, Responding) == 17 && sizeof(TGuard) == 20);
static_assert(offsetof(TPredator, Heading) == 8 && offsetof(TPredator, AdjacentGuards) == 9 &&
              offsetof(TPredator, Opponent) == 12 && offsetof(TPredator, UnderColour) == 16 &&
              offsetof(TPredator, FightTicks) == 20 && offsetof(TPredator, Active) == 22 &&
              sizeof(TPredator) == 24);
static_assert(offsetof(TAnt, Y) == 4 && offsetof(TGuard, Y) == 4 && offsetof(TPredator, Y) == 4);

template <typename T>
SOTRILKA_ALWAYS_INLINE uint64_t Load64(const T& record, size_t offset) {
    uint64_t w;
    std::memcpy(&w, reinterpret_cast<const char*>(&record) + offset, sizeof w);
    return w;
}

SOTRILKA_ALWAYS_INLINE uint64_t AntTerm(int n, const TAnt& a) {
    uint64_t w1, w2, w3;
    if constexpr (WordsInMemory) {
        w1 = Load64(a, 0);
        w2 = Load64(a, 8) & 0xFFFFFFFFFFFFu;
        w3 = Load64(a, 16) & 0xFFFFFFFFFFFFu;
    } else {
        w1 = Bits32(a.X) | Bits32(a.Y) << 32;
        w2 = Byte(a.Carrying) | Byte(a.Exploring) << 8 | Byte(a.LayingTrail) << 16 |
             Byte(a.ErasingTrail) << 24 | Byte(a.Lost) << 32 |
             uint64_t{static_cast<uint8_t>(a.Heading)} << 40;
        w3 = Bits32(a.UnderColour) | uint64_t{a.Steps} << 32;
    }
    return HashMix(RecordSeeds[static_cast<size_t>(n)] + w1 * C1 + w2 * C2 + w3 * C3);
}

SOTRILKA_ALWAYS_INLINE uint64_t GuardTerm(int k, const TGuard& g) {
    uint64_t w1, w2, w3;
    if constexpr (WordsInMemory) {
        w1 = Load64(g, 0);
        w2 = Load64(g, 8) & 0xFFFFFFFF0000FFFFu;
        uint16_t flags;
        std::memcpy(&flags, &g.Active, sizeof flags);
        w3 = flags;
    } else {
        w1 = Bits32(g.X) | Bits32(g.Y) << 32;
        w2 = uint64_t{g.Heading} | Byte(g.AlarmRaised) << 8 | Bits32(g.UnderColour) << 32;
        w3 = Byte(g.Active) | Byte(g.Responding) << 8;
    }
    return HashMix(RecordSeeds[static_cast<size_t>(FirstGuardRecord + k)] + w1 * C1 + w2 * C2 +
                   w3 * C3);
}

SOTRILKA_ALWAYS_INLINE uint64_t PredatorTerm(int i, const TPredator& r) {
    uint64_t w1, w2, w3;
    if constexpr (WordsInMemory) {
        w1 = Load64(r, 0);
        w2 = Load64(r, 8) & 0xFFFFFFFF0000FFFFu;
        w3 = Load64(r, 16) & 0xFFFFFFFFFFFFFFu;
    } else {
        w1 = Bits32(r.X) | Bits32(r.Y) << 32;
        w2 = uint64_t{r.Heading} | uint64_t{r.AdjacentGuards} << 8 | Bits32(r.Opponent) << 32;
        w3 = Bits32(r.UnderColour) | uint64_t{r.FightTicks} << 32 | Byte(r.Active) << 48;
    }
    return HashMix(RecordSeeds[static_cast<size_t>(FirstPredatorRecord + i)] + w1 * C1 + w2 * C2 +
                   w3 * C3);
}

#if SOTRILKA_HAS_AVX2_PATHS
// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics (see
// world/hash_mix_wide.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// Word k of each of eight records of three words, from the three vectors that hold them.
template <int K>
[[gnu::target("avx512f,avx512dq")]] inline __m512i Word24(__m512i v0, __m512i v1, __m512i v2) {
    const __m512i index = _mm512_set_epi64(21 + K, 18 + K, 15 + K, 12 + K, 9 + K, 6 + K, 3 + K, K);
    const __m512i low = _mm512_permutex2var_epi64(v0, index, v1);
    // Words 16 and on: lanes 6 and 7 (k = 0), or 5 to 7 (k = 1, 2).
    constexpr __mmask8 High = K == 0 ? 0xC0 : 0xE0;
    return _mm512_mask_permutexvar_epi64(low, High, index, v2);
}

// Double words 5 j + K and 5 j + K + 1 of each of eight records of five double words (K = 4:
// the second is taken again, for the caller to mask), `High` the lanes they come from the
// third vector.
template <int K, __mmask16 High>
[[gnu::target("avx512f,avx512dq")]] inline __m512i Pairs20(__m512i v0, __m512i v1, __m512i v2) {
    constexpr int L = K == 4 ? 0 : 1;
    const __m512i index = _mm512_set_epi32(35 + K + L, 35 + K, 30 + K + L, 30 + K, 25 + K + L,
                                           25 + K, 20 + K + L, 20 + K, 15 + K + L, 15 + K,
                                           10 + K + L, 10 + K, 5 + K + L, 5 + K, K + L, K);
    const __m512i low = _mm512_permutex2var_epi32(v0, index, v1);
    return _mm512_mask_permutexvar_epi32(low, High, index, v2);
}

// The terms of `count` records of `Size` bytes from `records` on, eight at a time, their
// words read as the scalar terms read them (w3 as 32 bits where `NarrowThird`): the sum
// of the first `done` of them.
template <size_t Size>
[[gnu::target("avx512f,avx512dq")]] uint64_t TermsAvx512(const void* records, size_t count,
                                                         const uint64_t* seeds, uint64_t mask2,
                                                         uint64_t mask3) {
    static_assert(Size == 24 || Size == 20);
    const __m512i c1 = _mm512_set1_epi64(static_cast<int64_t>(C1));
    const __m512i c2 = _mm512_set1_epi64(static_cast<int64_t>(C2));
    const __m512i c3 = _mm512_set1_epi64(static_cast<int64_t>(C3));
    const __m512i m2 = _mm512_set1_epi64(static_cast<int64_t>(mask2));
    const __m512i m3 = _mm512_set1_epi64(static_cast<int64_t>(mask3));
    __m512i acc = _mm512_setzero_si512();
    for (size_t i = 0; i < count; i += 8) {
        // The last block may hold fewer than eight: only their words are read (the
        // masked lanes read nothing), and only their terms are added.
        const size_t n = count - i < 8 ? count - i : 8;
        const char* at = static_cast<const char*>(records) + i * Size;
        __m512i w1, w2, w3;
        if constexpr (Size == 24) {
            // Eight records are 24 words in three vectors: word k of record j is word
            // 3 j + k, taken from the first two by one permutation and from the third by
            // another where it lies there.
            const uint32_t words = static_cast<uint32_t>(3 * n);
            auto part = [words](uint32_t from) {
                const uint32_t k = words > from ? words - from : 0;
                return static_cast<__mmask8>(k >= 8 ? 0xFF : (1u << k) - 1);
            };
            const __m512i v0 = _mm512_maskz_loadu_epi64(part(0), at);
            const __m512i v1 = _mm512_maskz_loadu_epi64(part(8), at + 64);
            const __m512i v2 = _mm512_maskz_loadu_epi64(part(16), at + 128);
            w1 = Word24<0>(v0, v1, v2);
            w2 = Word24<1>(v0, v1, v2);
            w3 = Word24<2>(v0, v1, v2);
        } else {
            // Eight records are 40 double words: record j's are 5 j .. 5 j + 4.
            const uint32_t words = static_cast<uint32_t>(5 * n);
            auto part = [words](uint32_t from) {
                const uint32_t k = words > from ? words - from : 0;
                return static_cast<__mmask16>(k >= 16 ? 0xFFFF : (1u << k) - 1);
            };
            const __m512i v0 = _mm512_maskz_loadu_epi32(part(0), at);
            const __m512i v1 = _mm512_maskz_loadu_epi32(part(16), at + 64);
            const __m512i v2 = _mm512_maskz_loadu_epi32(part(32), at + 128);
            w1 = Pairs20<0, 0xC000>(v0, v1, v2);
            w2 = Pairs20<2, 0xF000>(v0, v1, v2);
            w3 = Pairs20<4, 0xF000>(v0, v1, v2);
        }
        w2 = _mm512_and_si512(w2, m2);
        w3 = _mm512_and_si512(w3, m3);
        const auto lanes = static_cast<__mmask8>((1u << n) - 1);
        __m512i z = _mm512_maskz_loadu_epi64(lanes, seeds + i);
        z = _mm512_add_epi64(z, _mm512_mullo_epi64(w1, c1));
        z = _mm512_add_epi64(z, _mm512_mullo_epi64(w2, c2));
        z = _mm512_add_epi64(z, _mm512_mullo_epi64(w3, c3));
        acc = _mm512_mask_add_epi64(acc, lanes, acc, HashMixAvx512(z));
    }
    return SumLanesAvx512(acc);
}
#pragma GCC diagnostic pop
#endif

#if SOTRILKA_HAS_AVX2_PATHS
// Whether the terms may be worked out eight at a time.
bool WideTerms() {
    return WordsInMemory && ProcessorHasAvx512();
}
#endif

// The terms of ants from + 1 .. to, guards [from, to) and predators [from, to).
uint64_t AntTerms(const TSimulation& sim, int from, int to) {
    if (to <= from) return 0;
#if SOTRILKA_HAS_AVX2_PATHS
    if (WideTerms()) {
        return TermsAvx512<sizeof(TAnt)>(
            &sim.Ants[static_cast<size_t>(from)], static_cast<size_t>(to - from),
            &RecordSeeds[static_cast<size_t>(from + 1)], 0xFFFFFFFFFFFFu, 0xFFFFFFFFFFFFu);
    }
#endif
    uint64_t sum = 0;
    for (int n = from + 1; n <= to; ++n)
        sum += AntTerm(n, sim.Ants[static_cast<size_t>(n - 1)]);
    return sum;
}

uint64_t GuardTerms(const TSimulation& sim, int32_t from, int32_t to) {
    if (to <= from) return 0;
#if SOTRILKA_HAS_AVX2_PATHS
    if (WideTerms()) {
        return TermsAvx512<sizeof(TGuard)>(
            &sim.Guards[static_cast<size_t>(from)], static_cast<size_t>(to - from),
            &RecordSeeds[static_cast<size_t>(FirstGuardRecord + from)], 0xFFFFFFFF0000FFFFu,
            0xFFFFu);
    }
#endif
    uint64_t sum = 0;
    for (int32_t k = from; k < to; ++k)
        sum += GuardTerm(k, sim.Guards[static_cast<size_t>(k)]);
    return sum;
}

uint64_t PredatorTerms(const TSimulation& sim, int32_t from, int32_t to) {
    if (to <= from) return 0;
#if SOTRILKA_HAS_AVX2_PATHS
    if (WideTerms()) {
        return TermsAvx512<sizeof(TPredator)>(
            &sim.Predators[static_cast<size_t>(from)], static_cast<size_t>(to - from),
            &RecordSeeds[static_cast<size_t>(FirstPredatorRecord + from)], 0xFFFFFFFF0000FFFFu,
            0xFFFFFFFFFFFFFFu);
    }
#endif
    uint64_t sum = 0;
    for (int32_t i = from; i < to; ++i)
        sum += PredatorTerm(i, sim.Predators[static_cast<size_t>(i)]);
    return sum;
}

uint64_t SumRange(const TSimulation& sim, int antsFrom, int32_t guardsFrom, int32_t predatorsFrom) {
    return AntTerms(sim, antsFrom, AntSlots) + GuardTerms(sim, guardsFrom, GuardSlots) +
           PredatorTerms(sim, predatorsFrom, PredatorSlots);
}

}  // namespace

uint64_t rasterHash(const TWorld& world) {
    return TPixelWatch::WholeRasterHash(world);
}

uint64_t stateHash(const TSimulation& sim) {
    return HeaderTerm(sim) + SumRange(sim, 0, 0, 0);
}

uint64_t StateHasher::hash(const TSimulation& sim, bool elsewhere) {
    const int ants = sim.Params.AntCount;
    const int32_t guards = GuardsInUse(sim.Params);
    const int32_t predators = PredatorsInUse(sim.Params);
    if (!valid_ || elsewhere || ants != ants_ || guards != guards_ || predators != predators_ ||
        sim.Totals.GuardsKilled != guardsKilled_) {
        rest_ = SumRange(sim, ants, guards, predators);
        ants_ = ants;
        guards_ = guards;
        predators_ = predators;
        guardsKilled_ = sim.Totals.GuardsKilled;
        valid_ = true;
    }
    return rest_ + HeaderTerm(sim) + AntTerms(sim, 0, ants) + GuardTerms(sim, 0, guards) +
           PredatorTerms(sim, 0, predators);
}

std::string hashHex(uint64_t hash) {
    std::string out(16, '0');
    writeHex(hash, out.data());
    return out;
}

void appendTraceLine(uint64_t tick, uint64_t tickCount, uint64_t rasterHash, uint64_t stateHash,
                     std::string& out) {
    // The whole line in place, then one append.
    char line[2 * DecimalMax + 2 * 16 + 4];
    char* at = writeDecimal(tick, line);
    *at++ = ' ';
    at = writeDecimal(tickCount, at);
    *at++ = ' ';
    writeHex(rasterHash, at);
    at[16] = ' ';
    writeHex(stateHash, at + 17);
    at[33] = '\n';
    out.append(line, static_cast<size_t>(at + 34 - line));
}

std::string traceLine(uint64_t tick, const TSimulation& sim) {
    std::string line;
    appendTraceLine(tick, sim.Params.TickCount, rasterHash(sim.World), stateHash(sim), line);
    return line;
}

}  // namespace sotrilka::observe
