// SPDX-License-Identifier: GPL-3.0-or-later
// Counts of a run's state after a tick: ants by state, food and trail on the raster,
// guards and predators, and the running totals. Counting only reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "observe/decimal.h"
#include "world/simulation.h"

namespace sotrilka::observe {

// The ant states in the order of their columns.
enum class AntState : uint8_t {
    Exploring,
    Returning,
    Laying,
    Following,
    Carrying,
    Lost,
    Erasing,
};
inline constexpr size_t AntStateCount = 7;

// The state an ant's flags make, tested in the order the ant step tests them. An
// exploring ant whose step counter has passed ActionRadius is returning.
constexpr AntState antState(const TAnt& ant, uint16_t actionRadius) {
    if (ant.Lost) return AntState::Lost;
    if (ant.ErasingTrail) return AntState::Erasing;
    if (ant.LayingTrail) return AntState::Laying;
    if (ant.Carrying) return AntState::Carrying;
    if (ant.Exploring) return ant.Steps > actionRadius ? AntState::Returning : AntState::Exploring;
    return AntState::Following;
}

struct TickCounts {
    std::array<uint32_t, AntStateCount> ants{};  // the ants in use, by state
    uint64_t food = 0;                           // food pixels on the raster
    uint64_t trail = 0;                          // pixels holding 251..256
    uint32_t guards = 0;                         // active guards (0 in the ants-only tick)
    uint32_t responding = 0;                     // active guards answering an alarm
    uint32_t predators = 0;                      // active predators (0 in the ants-only tick)
    TTotals totals;
};

// Counts everything afresh, the raster pixel by pixel.
TickCounts countTick(const TSimulation& sim);

// The food and trail pixels of a raster.
struct RasterCounts {
    uint64_t food = 0;
    uint64_t trail = 0;
    friend bool operator==(const RasterCounts&, const RasterCounts&) = default;
};
RasterCounts countRaster(const TWorld& world);

// The counts of countTick at the cost of the pixels written: attached to the raster as
// its watch, it keeps the raster's counts up to date as the tick writes them, and
// counts only the agents at each call. It attaches itself at its first count (or again
// when the raster lost its watch to an assignment) and detaches when it goes, so it
// must not outlive the simulation it counts.
class TickCounter final : public TPixelWatch {
  public:
    TickCounter();
    TickCounter(const TickCounter&) = delete;
    TickCounter& operator=(const TickCounter&) = delete;
    ~TickCounter();

    // Equal to countTick(sim), always.
    TickCounts count(TSimulation& sim);
    // Equal to rasterHash(sim.World) (observe/trace.h), always. The first call makes the
    // counter keep the hash from then on, as the raster changes.
    uint64_t rasterHash(TSimulation& sim);
    void detach();

  protected:
    void ChangesLogged(const TPixelChange* changes, size_t count) override;
    void RasterRewritten(const TWorld& world) override;
    void ClearedByReset(const TWorld& world) override;

  private:
    void attach(TSimulation& sim);

    TWorld* world_ = nullptr;
    RasterCounts raster_;
    bool counting_ = false;  // raster_ is kept: a count was asked for since attaching
};

// The count columns of a row, shared by --stats and --summary.
inline constexpr std::array<std::string_view, 17> CountColumns{
    "exploring",  "returning",      "laying",        "following",        "carrying",   "lost",
    "erasing",    "food",           "trail",         "guards",           "responding", "predators",
    "food_taken", "food_delivered", "guards_killed", "predators_killed", "resets"};

// The values of the columns of CountColumns, in their order.
std::array<uint64_t, CountColumns.size()> countValues(const TickCounts& counts);

// Appends ",<count>" for every column of CountColumns.
void appendCounts(const TickCounts& counts, std::string& out);

// Appends the rows of --stats: "<tick>,<tickCount>" and the counts, then a newline. One
// append of a row formatted in place, for a row after every tick. From one row to the
// next most columns keep their values: the ants' and the guards', predators' and totals'
// columns are formatted only when one of their group changed, and copied otherwise.
class CountsRowWriter {
  public:
    void append(uint64_t tick, uint64_t tickCount, const TickCounts& counts, std::string& out);

  private:
    // A group of columns as last formatted: their values and their text.
    template <size_t N>
    struct Group {
        bool valid = false;
        std::array<uint64_t, N> values{};
        std::array<char, N*(1 + DecimalMax)> text{};  // "," and the digits of each column
        size_t length = 0;
    };
    Group<7> ants_;
    Group<8> rest_;
};

}  // namespace sotrilka::observe
