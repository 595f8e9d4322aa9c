// SPDX-License-Identifier: GPL-3.0-or-later
// Taking one pixel of food: from beside the ant, or from two pixels away at a trail's
// head, extending the trail to it.
#pragma once

#include <array>
#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

inline constexpr const std::array<TOffset, 8>& PickUpScanOrder = ClockwiseFromUpperLeft;

// One food pixel F of the outer ring (distance two), the pixels adjacent both to the ant
// and to F that may carry the bridge mark, and the ant's move toward F.
struct TOuterRingEntry {
    int8_t Dx;  // F
    int8_t Dy;
    uint8_t BridgeCount;
    std::array<TOffset, 3> Bridges;  // in order; the last one is taken unread
    TOffset Move;
    static constexpr int32_t Reach = 2;  // F is two pixels away
};

// Clockwise from the upper left corner.
inline constexpr std::array<TOuterRingEntry, 16> OuterRingTable{{
    {-2, -2, 1, {{{-1, -1}}}, {-1, -1}},
    {-1, -2, 2, {{{-1, -1}, {0, -1}}}, {-1, -1}},
    {0, -2, 3, {{{-1, -1}, {0, -1}, {+1, -1}}}, {0, -1}},
    {+1, -2, 2, {{{0, -1}, {+1, -1}}}, {+1, -1}},
    {+2, -2, 1, {{{+1, -1}}}, {+1, -1}},
    {+2, -1, 2, {{{+1, -1}, {+1, 0}}}, {+1, -1}},
    {+2, 0, 3, {{{+1, -1}, {+1, 0}, {+1, +1}}}, {+1, 0}},
    {+2, +1, 2, {{{+1, 0}, {+1, +1}}}, {+1, +1}},
    {+2, +2, 1, {{{+1, +1}}}, {+1, +1}},
    {+1, +2, 2, {{{+1, +1}, {0, +1}}}, {0, +1}},
    {0, +2, 3, {{{+1, +1}, {0, +1}, {-1, +1}}}, {0, +1}},
    {-1, +2, 2, {{{0, +1}, {-1, +1}}}, {0, +1}},
    {-2, +2, 1, {{{-1, +1}}}, {-1, +1}},
    {-2, +1, 2, {{{-1, +1}, {-1, 0}}}, {-1, +1}},
    {-2, 0, 3, {{{-1, +1}, {-1, 0}, {-1, -1}}}, {-1, 0}},
    {-2, -1, 2, {{{-1, 0}, {-1, -1}}}, {-1, 0}},
}};
static_assert(WithinReach(OuterRingTable, ReachOf<TOuterRingEntry>()));

// Food beside the ant is taken: Carrying set, UnderColour := 256, Exploring cleared.
// An exploring ant leaves the trail head 256 there and starts laying; any other ant
// eats it (free ground). The ant does not move. False: nothing changed.
template <typename Writes>
bool PickUpFood(TSimulation& sim, TAnt& ant);
// Takes the food at `food` beside the ant as PickUpFood does; true.
template <typename Writes>
bool TakeFoodBeside(TSimulation& sim, TAnt& ant, const TOffset* food);
// PickUpFood with the ant's neighbours as they stand.
template <typename Writes>
SOTRILKA_ALWAYS_INLINE bool PickUpFood(TSimulation& sim, TAnt& ant, const TNeighbours& around) {
    const TOffset* food = FirstOf<PickUpScanOrder>(around.Equal(FoodColour));
    return food && TakeFoodBeside<Writes>(sim, ant, food);
}
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
bool PickUpFood(TSimulation& sim, TAnt& ant);

// Food on the outer ring is taken from the trail head the ant stands on: the old head
// becomes the mark UnderColour, the bridge pixel and the ant's new pixel the next lower
// mark (now in UnderColour), the food the new head. Sets Carrying; the ant is not drawn.
template <typename Writes>
bool ReachFoodNearby(TSimulation& sim, TAnt& ant);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
bool ReachFoodNearby(TSimulation& sim, TAnt& ant);

}  // namespace sotrilka
