// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/simulation.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "world/processor.h"
#include "world/settings.h"

namespace sotrilka {

void StartUp(TSimulation& sim) {
    sim.World.Clear();
    SetDefaultParameters(sim.Params);
}

void PaintNest(TSimulation& sim) {
    FillCircle(sim.World, sim.World.Width / 2, sim.World.Height / 2, sim.Params.NestRadius,
               NestColour, NestColour);
}

namespace {

// An offset of up to NestRadius div 2 either way from the centre, in the order the
// draws must be made: both offsets first, then the two sides.
void SeedNearCentre(TSimulation& sim, int32_t cx, int32_t cy, int32_t& x, int32_t& y) {
    const uint32_t spread = sim.Params.NestRadius / 2u;
    const auto a = static_cast<int32_t>(Random(sim.RandomState, spread));
    const auto b = static_cast<int32_t>(Random(sim.RandomState, spread));
    x = RandomReal(sim.RandomState) > 0.5 ? cx + a : cx - a;
    y = RandomReal(sim.RandomState) > 0.5 ? cy + b : cy - b;
}

// The pass of a reset over every pixel: what IsClearedByReset holds becomes free ground.
// Each pixel is decided by its own value, so the visiting order does not matter.
void ClearResetPaint(int32_t* pixels, size_t count) {
    // Storing every pixel, kept or not, lets the compiler vectorise the pass.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 4
#endif
    for (size_t i = 0; i < count; ++i)
        pixels[i] = IsClearedByReset(pixels[i]) ? FreeColour : pixels[i];
}

#if defined(__SSE2__)
// The same with SSE2 (and WebAssembly SIMD, which gives these intrinsics): 16 pixels at a
// time, written back only where one of them is cleared, as the AVX2 form below.
void ClearResetPaintSse2(int32_t* pixels, size_t count) {
    const __m128i food = _mm_set1_epi32(FoodColour);
    const __m128i predator = _mm_set1_epi32(PredatorColour);
    const __m128i free = _mm_set1_epi32(FreeColour);
    constexpr size_t Block = 4;
    size_t i = 0;
    for (; i + 4 * Block <= count; i += 4 * Block) {
        __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
        __m128i v[Block];
        __m128i cleared[Block];
        __m128i any = _mm_setzero_si128();
        for (size_t k = 0; k < Block; ++k) {
            v[k] = _mm_loadu_si128(at + k);
            cleared[k] = _mm_or_si128(_mm_cmpgt_epi32(food, v[k]), _mm_cmpeq_epi32(v[k], predator));
            any = _mm_or_si128(any, cleared[k]);
        }
        if (_mm_movemask_epi8(any) == 0) continue;
        for (size_t k = 0; k < Block; ++k) {
            _mm_storeu_si128(at + k, _mm_or_si128(_mm_and_si128(cleared[k], free),
                                                  _mm_andnot_si128(cleared[k], v[k])));
        }
    }
    ClearResetPaint(pixels + i, count - i);
}
#endif

#if SOTRILKA_HAS_AVX2_PATHS
// The same with AVX2, where the processor has it: 32 pixels at a time, written back only
// where one of them is cleared (most of a world is ground, food and obstacles).
[[gnu::target("avx2")]] void ClearResetPaintAvx2(int32_t* pixels, size_t count) {
    static_assert(IsClearedByReset(FoodColour - 1) && !IsClearedByReset(FoodColour) &&
                  IsClearedByReset(PredatorColour));
    const __m256i food = _mm256_set1_epi32(FoodColour);
    const __m256i predator = _mm256_set1_epi32(PredatorColour);
    const __m256i free = _mm256_set1_epi32(FreeColour);
    constexpr size_t Block = 4;
    size_t i = 0;
    for (; i + 8 * Block <= count; i += 8 * Block) {
        __m256i* at = reinterpret_cast<__m256i*>(pixels + i);
        __m256i v[Block];
        __m256i cleared[Block];
        __m256i any = _mm256_setzero_si256();
        for (size_t k = 0; k < Block; ++k) {
            v[k] = _mm256_loadu_si256(at + k);
            cleared[k] =
                _mm256_or_si256(_mm256_cmpgt_epi32(food, v[k]), _mm256_cmpeq_epi32(v[k], predator));
            any = _mm256_or_si256(any, cleared[k]);
        }
        if (_mm256_testz_si256(any, any)) continue;
        for (size_t k = 0; k < Block; ++k)
            _mm256_storeu_si256(at + k, _mm256_blendv_epi8(v[k], free, cleared[k]));
    }
    ClearResetPaint(pixels + i, count - i);
}
#endif

#if SOTRILKA_HAS_AVX2_PATHS
// The blocks of 32 pixels of [0, returned) that hold one to clear, handed to `clear`.
template <typename Clear>
[[gnu::target("avx2")]] size_t TellingBlocksAvx2(const int32_t* pixels, size_t count,
                                                 Clear& clear) {
    const __m256i food = _mm256_set1_epi32(FoodColour);
    const __m256i predator = _mm256_set1_epi32(PredatorColour);
    constexpr size_t Block = 4;
    size_t i = 0;
    for (; i + 8 * Block <= count; i += 8 * Block) {
        const __m256i* at = reinterpret_cast<const __m256i*>(pixels + i);
        __m256i any = _mm256_setzero_si256();
        for (size_t k = 0; k < Block; ++k) {
            const __m256i v = _mm256_loadu_si256(at + k);
            any = _mm256_or_si256(
                any, _mm256_or_si256(_mm256_cmpgt_epi32(food, v), _mm256_cmpeq_epi32(v, predator)));
        }
        if (!_mm256_testz_si256(any, any)) clear(i, i + 8 * Block);
    }
    return i;
}
#endif

// The same for a watch that WantsEveryChange: each cleared pixel is told with its place.
// Blocks of 16 pixels with none to clear are passed over by one test (SSE2).
void ClearResetPaintTelling(int32_t* pixels, size_t count, TPixelWatch& watch) {
    auto clear = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (!IsClearedByReset(pixels[i])) continue;
            watch.Changed(i, pixels[i], FreeColour);
            pixels[i] = FreeColour;
        }
    };
    size_t i = 0;
#if SOTRILKA_HAS_AVX2_PATHS
    if (ProcessorHasAvx2()) i = TellingBlocksAvx2(pixels, count, clear);
#endif
#if defined(__SSE2__)
    const __m128i food = _mm_set1_epi32(FoodColour);
    const __m128i predator = _mm_set1_epi32(PredatorColour);
    constexpr size_t Block = 4;
    for (; i + 4 * Block <= count; i += 4 * Block) {
        const __m128i* at = reinterpret_cast<const __m128i*>(pixels + i);
        __m128i any = _mm_setzero_si128();
        for (size_t k = 0; k < Block; ++k) {
            const __m128i v = _mm_loadu_si128(at + k);
            any = _mm_or_si128(
                any, _mm_or_si128(_mm_cmpgt_epi32(food, v), _mm_cmpeq_epi32(v, predator)));
        }
        if (_mm_movemask_epi8(any) != 0) clear(i, i + 4 * Block);
    }
#endif
    clear(i, count);
}

}  // namespace

void ResetWorld(TSimulation& sim) {
    TWorld& world = sim.World;
    if (TPixelWatch* watch = world.Watch(); watch && watch->WantsEveryChange()) {
        ClearResetPaintTelling(world.Pixels.data(), world.Pixels.size(), *watch);
    } else {
#if SOTRILKA_HAS_AVX2_PATHS
        if (ProcessorHasAvx2()) {
            ClearResetPaintAvx2(world.Pixels.data(), world.Pixels.size());
        } else {
            ClearResetPaintSse2(world.Pixels.data(), world.Pixels.size());
        }
#elif defined(__SSE2__)
        ClearResetPaintSse2(world.Pixels.data(), world.Pixels.size());
#else
        ClearResetPaint(world.Pixels.data(), world.Pixels.size());
#endif
    }
    world.TellResetPassed();

    const int32_t cx = world.Width / 2;
    const int32_t cy = world.Height / 2;

    for (int n = 1; n <= sim.Params.AntCount; ++n) {
        TAnt& ant = sim.Ants[n - 1];
        SeedNearCentre(sim, cx, cy, ant.X, ant.Y);
        ant.Carrying = false;
        ant.Exploring = true;
        ant.LayingTrail = false;
        ant.ErasingTrail = false;
        ant.Lost = false;
        ant.Steps = 0;
        ant.Heading = static_cast<int8_t>(RandomHeading(sim.RandomState));
        ant.UnderColour = NestColour;
    }

    const int32_t guards = GuardsInUse(sim.Params);
    for (int32_t k = 0; k < guards; ++k) {
        TGuard& guard = sim.Guards[k];
        SeedNearCentre(sim, cx, cy, guard.X, guard.Y);
        guard.AlarmRaised = false;
        guard.Responding = false;
        guard.Heading = static_cast<uint8_t>(RandomHeading(sim.RandomState));
        guard.UnderColour = NestColour;
        guard.Active = true;
    }

    const int32_t predators = PredatorsInUse(sim.Params);
    for (int32_t p = 0; p < predators; ++p) {
        TPredator& predator = sim.Predators[p];
        predator.X =
            static_cast<int32_t>(Random(sim.RandomState, static_cast<uint32_t>(world.Width)));
        predator.Y =
            static_cast<int32_t>(Random(sim.RandomState, static_cast<uint32_t>(world.Height)));
        predator.AdjacentGuards = 0;
        predator.FightTicks = 0;
        predator.Heading = static_cast<uint8_t>(RandomHeading(sim.RandomState));
        predator.UnderColour = FreeColour;
        predator.Active = true;
    }

    PaintNest(sim);
    ShowWorld(sim);
}

}  // namespace sotrilka
