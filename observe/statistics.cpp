// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/statistics.h"

#include <algorithm>
#include <tuple>

namespace sotrilka::observe {

AntState antState(const TAnt& ant, uint16_t actionRadius) {
    if (ant.Lost) return AntState::Lost;
    if (ant.ErasingTrail) return AntState::Erasing;
    if (ant.LayingTrail) return AntState::Laying;
    if (ant.Carrying) return AntState::Carrying;
    if (ant.Exploring) return ant.Steps > actionRadius ? AntState::Returning : AntState::Exploring;
    return AntState::Following;
}

namespace {

constexpr bool isTrail(int32_t v) {
    return static_cast<uint32_t>(v - TrailMarkFirst) <= TrailHead - TrailMarkFirst;
}
static_assert(isTrail(TrailMarkFirst) && isTrail(TrailHead) && !isTrail(TrailMarkFirst - 1) &&
              !isTrail(TrailHead + 1) && !isTrail(OutsideColour));

// Everything but the raster.
TickCounts countAgents(const TSimulation& sim) {
    TickCounts counts;
    const TParameters& params = sim.Params;
    const int ants = std::clamp<int>(params.AntCount, 0, AntSlots);
    for (int n = 0; n < ants; ++n)
        ++counts.ants[static_cast<size_t>(antState(sim.Ants[n], params.ActionRadius))];

    if (sim.Program == TProgram::Full) {
        const int guards = std::clamp(params.GuardLimit - GuardColourBase, 0, GuardSlots);
        for (int k = 0; k < guards; ++k) {
            const TGuard& guard = sim.Guards[k];
            counts.guards += guard.Active;
            counts.responding += guard.Active && guard.Responding;
        }
        const int predators = std::clamp<int>(params.PredatorCount, 0, PredatorSlots);
        for (int p = 0; p < predators; ++p)
            counts.predators += sim.Predators[p].Active;
    }
    counts.totals = sim.Totals;
    return counts;
}

}  // namespace

namespace {

RasterCounts countPixels(const int32_t* pixels, size_t size) {
    // Counted in blocks with 32-bit sums, which the compiler turns into vector code.
    uint64_t food = 0;
    uint64_t trail = 0;
    constexpr size_t Block = size_t{1} << 20;
    for (size_t start = 0; start < size; start += Block) {
        const size_t end = std::min(size, start + Block);
        uint32_t blockFood = 0;
        uint32_t blockTrail = 0;
        for (size_t i = start; i < end; ++i) {
            const int32_t v = pixels[i];
            blockFood += v == FoodColour;
            blockTrail += isTrail(v);
        }
        food += blockFood;
        trail += blockTrail;
    }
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

TickCounter::~TickCounter() {
    detach();
}

void TickCounter::detach() {
    if (m_world && m_world->Watch() == this) m_world->SetWatch(nullptr);
    m_world = nullptr;
}

TickCounts TickCounter::count(TSimulation& sim) {
    if (m_world != &sim.World || sim.World.Watch() != this) {
        detach();
        m_world = &sim.World;
        sim.World.SetWatch(this);
        m_raster = countRaster(sim.World);
    }
    TickCounts counts = countAgents(sim);
    counts.food = m_raster.food;
    counts.trail = m_raster.trail;
    return counts;
}

void TickCounter::Changed(int32_t before, int32_t after) {
    m_raster.food += static_cast<uint64_t>(after == FoodColour) - (before == FoodColour);
    m_raster.trail += static_cast<uint64_t>(isTrail(after)) - isTrail(before);
}

void TickCounter::Filled(const int32_t* before, size_t count, int32_t after) {
    const RasterCounts old = countPixels(before, count);
    m_raster.food += (after == FoodColour ? count : 0) - old.food;
    m_raster.trail += (isTrail(after) ? count : 0) - old.trail;
}

void TickCounter::Rewritten(const TWorld& world) {
    m_raster = countRaster(world);
}

namespace {

// The longest number: 2^64 - 1 has 20 digits.
constexpr size_t NumberMax = 20;
// A row: two numbers, the columns each with its comma, and the newline.
constexpr size_t RowMax = 2 * (NumberMax + 1) + CountColumns.size() * (NumberMax + 1);

// "00" "01" .. "99": two digits at a time.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

size_t DigitCount(uint64_t v) {
    size_t digits = 1;
    while (v >= 100) {
        v /= 100;
        digits += 2;
    }
    return digits + (v >= 10);
}

// Writes v in decimal at `out` (room for NumberMax characters) and returns the end.
char* writeNumber(uint64_t v, char* out) {
    if (v < 10) {
        *out = static_cast<char>('0' + v);
        return out + 1;
    }
    char* const end = out + DigitCount(v);
    char* p = end;
    while (v >= 100) {
        const size_t pair = 2 * static_cast<size_t>(v % 100);
        v /= 100;
        p -= 2;
        p[0] = DigitPairs[pair];
        p[1] = DigitPairs[pair + 1];
    }
    if (v >= 10) {
        p -= 2;
        p[0] = DigitPairs[2 * v];
        p[1] = DigitPairs[2 * v + 1];
    } else {
        *--p = static_cast<char>('0' + v);
    }
    return end;
}

char* writeColumn(uint64_t v, char* out) {
    *out = ',';
    return writeNumber(v, out + 1);
}

char* writeCounts(const TickCounts& counts, char* out) {
    for (const uint64_t v : countValues(counts))
        out = writeColumn(v, out);
    return out;
}

}  // namespace

void appendNumber(uint64_t v, std::string& out) {
    char buffer[NumberMax];
    out.append(buffer, writeNumber(v, buffer));
}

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

void appendCountsRow(uint64_t tick, uint64_t tickCount, const TickCounts& counts,
                     std::string& out) {
    char buffer[RowMax];
    char* end = writeNumber(tick, buffer);
    end = writeColumn(tickCount, end);
    end = writeCounts(counts, end);
    *end++ = '\n';
    out.append(buffer, end);
}

}  // namespace sotrilka::observe
