// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/statistics.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "observe/decimal.h"
#include "world/processor.h"

namespace sotrilka::observe {

namespace {

constexpr bool isTrail(int32_t v) {
    return static_cast<uint32_t>(v - TrailMarkFirst) <= TrailHead - TrailMarkFirst;
}
static_assert(isTrail(TrailMarkFirst) && isTrail(TrailHead) && !isTrail(TrailMarkFirst - 1) &&
              !isTrail(TrailHead + 1) && !isTrail(OutsideColour));

// antState of every combination of the five flags (bit 0 Carrying, 1 Exploring,
// 2 LayingTrail, 3 ErasingTrail, 4 Lost), Exploring standing for Returning as well.
constexpr std::array<AntState, 32> StateOfFlags = [] {
    std::array<AntState, 32> table{};
    for (size_t f = 0; f < table.size(); ++f) {
        TAnt ant;
        ant.Carrying = (f & 1) != 0;
        ant.Exploring = (f & 2) != 0;
        ant.LayingTrail = (f & 4) != 0;
        ant.ErasingTrail = (f & 8) != 0;
        ant.Lost = (f & 16) != 0;
        table[f] = antState(ant, 0);
    }
    return table;
}();
static_assert(static_cast<int>(AntState::Returning) == static_cast<int>(AntState::Exploring) + 1);

// The index of StateOfFlags of an ant. Carrying, Exploring, LayingTrail and ErasingTrail
// are read as one word (AntFlagsWord); one multiplication gathers their four bits.
size_t flagsOf(const TAnt& ant) {
    const uint32_t word = AntFlagsWord(ant);
    // Byte k (0 or 1) at bit 8k moves to bit 21 + k; no other product reaches bits 21..24.
    const uint32_t four = (word * 0x00204081u) >> 21 & 0xFu;
    return size_t{four} | size_t{ant.Lost} << 4;
}
constexpr bool FlagsAreGathered() {
    for (uint32_t f = 0; f < 32; ++f) {
        const uint32_t word = AntFlagsWord((f & 1) != 0, (f & 2) != 0, (f & 4) != 0, (f & 8) != 0);
        if (((word * 0x00204081u) >> 21 & 0xFu) != (f & 0xF)) return false;
    }
    return true;
}
static_assert(FlagsAreGathered());

// Everything but the raster.
TickCounts countAgents(const TSimulation& sim) {
    std::array<uint32_t, AntStateCount> antCounts{};
    uint32_t guardCount = 0;
    uint32_t responding = 0;
    uint32_t predatorCount = 0;
    const TParameters& params = sim.Params;
    const int ants = std::clamp<int>(params.AntCount, 0, AntSlots);
    // Without a branch on each ant's flags: a run's ants change state at random.
    for (int n = 0; n < ants; ++n) {
        const TAnt& ant = sim.Ants[n];
        const AntState state = StateOfFlags[flagsOf(ant)];
        const bool returning = state == AntState::Exploring && ant.Steps > params.ActionRadius;
        ++antCounts[static_cast<size_t>(state) + returning];
    }

    if (sim.Program == TProgram::Full) {
        const int guards = std::clamp(params.GuardLimit - GuardColourBase, 0, GuardSlots);
        for (int k = 0; k < guards; ++k) {
            const TGuard& guard = sim.Guards[k];
            guardCount += guard.Active;
            responding += guard.Active && guard.Responding;
        }
        const int predators = std::clamp<int>(params.PredatorCount, 0, PredatorSlots);
        for (int p = 0; p < predators; ++p)
            predatorCount += sim.Predators[p].Active;
    }
    // Every field given: no pass that zeroes the whole record first.
    return TickCounts{antCounts, 0, 0, guardCount, responding, predatorCount, sim.Totals};
}

}  // namespace

namespace {

RasterCounts countPixels(const int32_t* pixels, size_t size) {
    uint64_t food = 0;
    uint64_t trail = 0;
#if defined(__SSE2__)
    size_t i = 0;
    // Four pixels a step, each lane counting down by one per match; the lanes are added
    // up after each block, before a lane could wrap.
    const size_t whole = size & ~size_t{3};
    if (whole != 0) {
        const __m128i foodColour = _mm_set1_epi32(FoodColour);
        // v is a trail value when v - TrailMarkFirst, as unsigned, is below the number
        // of trail values; in signed compares both are moved down by 2^31.
        const __m128i bias = _mm_set1_epi32(static_cast<int32_t>(0x80000000u - TrailMarkFirst));
        const __m128i bound =
            _mm_set1_epi32(static_cast<int32_t>(0x80000000u + (TrailHead - TrailMarkFirst + 1)));
        constexpr size_t Block = size_t{1} << 20;
        while (i < whole) {
            const size_t end = std::min(whole, i + Block);
            __m128i foodLanes = _mm_setzero_si128();
            __m128i trailLanes = _mm_setzero_si128();
            for (; i < end; i += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
                foodLanes = _mm_sub_epi32(foodLanes, _mm_cmpeq_epi32(v, foodColour));
                trailLanes =
                    _mm_sub_epi32(trailLanes, _mm_cmpgt_epi32(bound, _mm_add_epi32(v, bias)));
            }
            // Both sums at once: food in the low half, trail in the high half.
            const __m128i pairs = _mm_add_epi32(_mm_unpacklo_epi64(foodLanes, trailLanes),
                                                _mm_unpackhi_epi64(foodLanes, trailLanes));
            alignas(16) uint32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), pairs);
            food += uint64_t{lanes[0]} + lanes[1];
            trail += uint64_t{lanes[2]} + lanes[3];
        }
    }
    // At most three left.
    for (; i < size; ++i) {
        food += pixels[i] == FoodColour;
        trail += isTrail(pixels[i]);
    }
#else
    // Counted in blocks with 32-bit sums, which the compiler turns into vector code.
    constexpr size_t Block = size_t{1} << 20;
    for (size_t start = 0; start < size; start += Block) {
        const size_t end = std::min(size, start + Block);
        uint32_t blockFood = 0;
        uint32_t blockTrail = 0;
        for (size_t j = start; j < end; ++j) {
            const int32_t v = pixels[j];
            blockFood += v == FoodColour;
            blockTrail += isTrail(v);
        }
        food += blockFood;
        trail += blockTrail;
    }
#endif
    return {food, trail};
}

}  // namespace

RasterCounts countRaster(const TWorld& world) {
    return countPixels(world.Pixels.data(), world.Pixels.size());
}

TickCounts countTick(const TSimulation& sim) {
    TickCounts counts = countAgents(sim);
    const RasterCounts raster = countRaster(sim.World);
    counts.food = raster.food;
    counts.trail = raster.trail;
    return counts;
}

// Only food and trail values are counted: a change between two other values counts for
// nothing and need not be told.
TickCounter::TickCounter() {
    FollowOnly({FoodColour, FoodColour}, {TrailMarkFirst, TrailHead});
}

TickCounter::~TickCounter() {
    detach();
}

void TickCounter::detach() {
    if (world_ && world_->Watch() == this) world_->SetWatch(nullptr);
    world_ = nullptr;
}

void TickCounter::attach(TSimulation& sim) {
    if (world_ == &sim.World && sim.World.Watch() == this) return;
    detach();
    world_ = &sim.World;
    sim.World.SetWatch(this);
    // What the log holds was written before this count, or to another raster.
    DropLog();
    counting_ = false;
    if (KeepsRasterHash()) KeepRasterHash(sim.World);
}

uint64_t TickCounter::rasterHash(TSimulation& sim) {
    attach(sim);
    if (!KeepsRasterHash()) KeepRasterHash(sim.World);
    return RasterHash();
}

TickCounts TickCounter::count(TSimulation& sim) {
    attach(sim);
    FlushLog();
    // Kept from the first count on: a counter that only keeps the hash counts nothing.
    if (!counting_) {
        raster_ = countRaster(sim.World);
        counting_ = true;
    }
    TickCounts counts = countAgents(sim);
    counts.food = raster_.food;
    counts.trail = raster_.trail;
    return counts;
}

#if SOTRILKA_HAS_AVX2_PATHS
namespace {

// Changes [0, the returned count) counted as ChangesLogged counts them, eight at a time
// with AVX2, into food and trail.
[[gnu::target("avx2")]] size_t countChangesAvx2(const TPixelChange* changes, size_t count,
                                                uint64_t& food, uint64_t& trail) {
    const __m256i foodColour = _mm256_set1_epi32(FoodColour);
    const __m256i bias = _mm256_set1_epi32(static_cast<int32_t>(0x80000000u - TrailMarkFirst));
    const __m256i bound =
        _mm256_set1_epi32(static_cast<int32_t>(0x80000000u + (TrailHead - TrailMarkFirst + 1)));
    __m256i foodLanes = _mm256_setzero_si256();
    __m256i trailLanes = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(changes + i));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(changes + i + 4));
        foodLanes = _mm256_sub_epi32(foodLanes, _mm256_cmpeq_epi32(v, foodColour));
        trailLanes =
            _mm256_sub_epi32(trailLanes, _mm256_cmpgt_epi32(bound, _mm256_add_epi32(v, bias)));
        foodLanes = _mm256_sub_epi32(foodLanes, _mm256_cmpeq_epi32(w, foodColour));
        trailLanes =
            _mm256_sub_epi32(trailLanes, _mm256_cmpgt_epi32(bound, _mm256_add_epi32(w, bias)));
    }
    // Lanes before, after, before, after, ... in each half.
    alignas(32) uint32_t lanes[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), foodLanes);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 8), trailLanes);
    for (size_t k = 0; k < 8; k += 2) {
        food += uint64_t{lanes[k + 1]} - lanes[k];
        trail += uint64_t{lanes[8 + k + 1]} - lanes[8 + k];
    }
    return i;
}

}  // namespace
#endif

void TickCounter::ChangesLogged(const TPixelChange* changes, size_t count) {
    if (!counting_) return;
    // Sums of differences: each wraps around and back.
    uint64_t food = raster_.food;
    uint64_t trail = raster_.trail;
    size_t i = 0;
#if SOTRILKA_HAS_AVX2_PATHS
    if (ProcessorHasAvx2()) {
        i = countChangesAvx2(changes, count, food, trail);
        changes += i;
        count -= i;
        i = 0;
    }
#endif
#if defined(__SSE2__)
    // Two changes a step, as the lanes before, after, before, after; each lane counts
    // down by one per match. A log holds far fewer changes than a lane could count.
    const __m128i foodColour = _mm_set1_epi32(FoodColour);
    const __m128i bias = _mm_set1_epi32(static_cast<int32_t>(0x80000000u - TrailMarkFirst));
    const __m128i bound =
        _mm_set1_epi32(static_cast<int32_t>(0x80000000u + (TrailHead - TrailMarkFirst + 1)));
    __m128i foodLanes = _mm_setzero_si128();
    __m128i trailLanes = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(changes + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(changes + i + 2));
        foodLanes = _mm_sub_epi32(foodLanes, _mm_cmpeq_epi32(v, foodColour));
        trailLanes = _mm_sub_epi32(trailLanes, _mm_cmpgt_epi32(bound, _mm_add_epi32(v, bias)));
        foodLanes = _mm_sub_epi32(foodLanes, _mm_cmpeq_epi32(w, foodColour));
        trailLanes = _mm_sub_epi32(trailLanes, _mm_cmpgt_epi32(bound, _mm_add_epi32(w, bias)));
    }
    for (; i + 2 <= count; i += 2) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(changes + i));
        foodLanes = _mm_sub_epi32(foodLanes, _mm_cmpeq_epi32(v, foodColour));
        trailLanes = _mm_sub_epi32(trailLanes, _mm_cmpgt_epi32(bound, _mm_add_epi32(v, bias)));
    }
    alignas(16) uint32_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), foodLanes);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), trailLanes);
    food += uint64_t{lanes[1]} + lanes[3] - lanes[0] - lanes[2];
    trail += uint64_t{lanes[5]} + lanes[7] - lanes[4] - lanes[6];
#endif
    for (; i < count; ++i) {
        const int32_t before = ChangeBefore(changes[i]);
        const int32_t after = ChangeAfter(changes[i]);
        food += static_cast<uint64_t>(after == FoodColour) - (before == FoodColour);
        trail += static_cast<uint64_t>(isTrail(after)) - isTrail(before);
    }
    raster_ = {food, trail};
}

void TickCounter::RasterRewritten(const TWorld& world) {
    if (counting_) raster_ = countRaster(world);
}

// The reset's pass takes every trail value and leaves food.
static_assert(!IsClearedByReset(FoodColour));
static_assert([] {
    for (int32_t v = TrailMarkFirst; v <= TrailHead; ++v) {
        if (!IsClearedByReset(v)) return false;
    }
    return true;
}());
void TickCounter::ClearedByReset(const TWorld&) {
    raster_.trail = 0;
}

namespace {

// A row: two numbers, the columns each with its comma, and the newline.
constexpr size_t RowMax = 2 * (DecimalMax + 1) + CountColumns.size() * (DecimalMax + 1);

// ",0" .. ",999", each in four characters with its length: most columns of a row are
// small numbers, which then take one copy and no digit loop.
struct TSmallColumns {
    std::array<std::array<char, 4>, 1000> Text{};
    std::array<uint8_t, 1000> Length{};
};
constexpr TSmallColumns SmallColumns = [] {
    TSmallColumns table;
    for (size_t v = 0; v < 1000; ++v) {
        std::array<char, 4>& text = table.Text[v];
        text[0] = ',';
        size_t n = 1;
        if (v >= 100) text[n++] = static_cast<char>('0' + v / 100);
        if (v >= 10) text[n++] = static_cast<char>('0' + v / 10 % 10);
        text[n++] = static_cast<char>('0' + v % 10);
        table.Length[v] = static_cast<uint8_t>(n);
    }
    return table;
}();

char* writeColumn(uint64_t v, char* out) {
    if (v < SmallColumns.Text.size()) {
        const auto small = static_cast<size_t>(v);
        std::memcpy(out, SmallColumns.Text[small].data(), 4);  // the row has room for more
        return out + SmallColumns.Length[small];
    }
    *out = ',';
    return writeDecimal(v, out + 1);
}

char* writeCounts(const TickCounts& counts, char* out) {
    for (const uint64_t v : countValues(counts))
        out = writeColumn(v, out);
    return out;
}

}  // namespace

std::array<uint64_t, CountColumns.size()> countValues(const TickCounts& c) {
    const TTotals& t = c.totals;
    return {c.ants[0],         c.ants[1],       c.ants[2],   c.ants[3],       c.ants[4],
            c.ants[5],         c.ants[6],       c.food,      c.trail,         c.guards,
            c.responding,      c.predators,     t.FoodTaken, t.FoodDelivered, t.GuardsKilled,
            t.PredatorsKilled, t.PeriodicResets};
}

void appendCounts(const TickCounts& counts, std::string& out) {
    char buffer[RowMax];
    out.append(buffer, writeCounts(counts, buffer));
}

namespace {

// The columns from `first` of `values`, through the group's text when they are as before.
template <size_t N, typename G>
char* writeGroup(G& group, const std::array<uint64_t, CountColumns.size()>& values, size_t first,
                 char* out) {
    bool same = group.valid;
    for (size_t k = 0; k < N; ++k)
        same = same && group.values[k] == values[first + k];
    if (!same) {
        char* end = group.text.data();
        for (size_t k = 0; k < N; ++k) {
            group.values[k] = values[first + k];
            end = writeColumn(values[first + k], end);
        }
        group.length = static_cast<size_t>(end - group.text.data());
        group.valid = true;
    }
    std::memcpy(out, group.text.data(), group.length);
    return out + group.length;
}

}  // namespace

void CountsRowWriter::append(uint64_t tick, uint64_t tickCount, const TickCounts& counts,
                             std::string& out) {
    static_assert(CountColumns[0] == "exploring" && CountColumns[7] == "food" &&
                  CountColumns[8] == "trail" && CountColumns[9] == "guards" &&
                  CountColumns.size() == 17);
    const std::array<uint64_t, CountColumns.size()> values = countValues(counts);
    char buffer[RowMax + 4];  // writeColumn may copy four characters for a shorter column
    char* end = writeDecimal(tick, buffer);
    end = writeColumn(tickCount, end);
    end = writeGroup<7>(ants_, values, 0, end);
    end = writeColumn(values[7], end);
    end = writeColumn(values[8], end);
    end = writeGroup<8>(rest_, values, 9, end);
    *end++ = '\n';
    out.append(buffer, end);
}

}  // namespace sotrilka::observe
