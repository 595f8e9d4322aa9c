// Counts of a run's state after a tick: ants by state, food and trail on the raster,
// guards and predators, and the running totals. Counting only reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
AntState antState(const TAnt& ant, uint16_t actionRadius);

struct TickCounts {
    std::array<uint32_t, AntStateCount> ants{};  // the ants in use, by state
    uint64_t food = 0;                           // food pixels on the raster
    uint64_t trail = 0;                          // pixels holding 251..256
    uint32_t guards = 0;                         // active guards (0 in the ants-only tick)
    uint32_t responding = 0;                     // active guards answering an alarm
    uint32_t predators = 0;                      // active predators (0 in the ants-only tick)
    TTotals totals;
};

TickCounts countTick(const TSimulation& sim);

// The count columns of a row, shared by --stats and --summary.
inline constexpr std::array<std::string_view, 17> CountColumns{
    "exploring",  "returning",      "laying",        "following",        "carrying",   "lost",
    "erasing",    "food",           "trail",         "guards",           "responding", "predators",
    "food_taken", "food_delivered", "guards_killed", "predators_killed", "resets"};

// The food pixels on a raster.
uint64_t countFood(const TWorld& world);

// The values of the columns of CountColumns, in their order.
std::array<uint64_t, CountColumns.size()> countValues(const TickCounts& counts);

// Appends ",<count>" for every column of CountColumns.
void appendCounts(const TickCounts& counts, std::string& out);

// Appends a decimal number, independent of the locale.
void appendNumber(uint64_t v, std::string& out);

}  // namespace sotrilka::observe
