#include "observe/statistics.h"

#include <algorithm>
#include <charconv>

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

RasterCounts countRaster(const TWorld& world) {
    // Counted in blocks with 32-bit sums, which the compiler turns into vector code.
    uint64_t food = 0;
    uint64_t trail = 0;
    const int32_t* pixels = world.Pixels.data();
    const size_t size = world.Pixels.size();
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

void TickCounter::Rewritten(const TWorld& world) {
    m_raster = countRaster(world);
}

void appendNumber(uint64_t v, std::string& out) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

std::array<uint64_t, CountColumns.size()> countValues(const TickCounts& c) {
    const TTotals& t = c.totals;
    return {c.ants[0],         c.ants[1],       c.ants[2],   c.ants[3],       c.ants[4],
            c.ants[5],         c.ants[6],       c.food,      c.trail,         c.guards,
            c.responding,      c.predators,     t.FoodTaken, t.FoodDelivered, t.GuardsKilled,
            t.PredatorsKilled, t.PeriodicResets};
}

void appendCounts(const TickCounts& counts, std::string& out) {
    for (const uint64_t v : countValues(counts)) {
        out.push_back(',');
        appendNumber(v, out);
    }
}

}  // namespace sotrilka::observe
