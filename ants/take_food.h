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

constexpr bool Adjacent(int dx, int dy) {
    return (dx != 0 || dy != 0) && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

// The candidates are exactly the pixels touching both the ant and F, and the move is one
// of them.
constexpr bool OuterRingIsConsistent() {
    for (const TOuterRingEntry& e : OuterRingTable) {
        int touchingBoth = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                touchingBoth += Adjacent(dx, dy) && Adjacent(e.Dx - dx, e.Dy - dy);
        }
        if (e.BridgeCount != touchingBoth) return false;
        bool moveIsCandidate = false;
        for (size_t i = 0; i < e.BridgeCount; ++i) {
            const TOffset b = e.Bridges[i];
            if (!Adjacent(b.Dx, b.Dy) || !Adjacent(e.Dx - b.Dx, e.Dy - b.Dy)) return false;
            moveIsCandidate = moveIsCandidate || b == e.Move;
        }
        if (!moveIsCandidate) return false;
    }
    return true;
}
static_assert(OuterRingIsConsistent());

// Takes the food at `food` beside the ant as PickUpFood does; true.
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE bool TakeFoodBeside(TSimulation& sim, Writes writes, TAnt& ant,
                                          const TOffset* food) {
    ant.Carrying = true;
    ant.UnderColour = TrailHead;
    const int32_t fx = WrapAdd(ant.X, food->Dx);
    const int32_t fy = WrapAdd(ant.Y, food->Dy);
    if (ant.Exploring) {
        writes.Set(sim.World, fx, fy, TrailHead);
        ant.LayingTrail = true;
    } else {
        writes.Set(sim.World, fx, fy, FreeColour);
    }
    ant.Exploring = false;
    ++sim.Totals.FoodTaken;
    return true;
}

// Food beside the ant is taken: Carrying set, UnderColour := 256, Exploring cleared.
// An exploring ant leaves the trail head 256 there and starts laying; any other ant
// eats it (free ground). The ant does not move. False: nothing changed. `around`: the
// ant's neighbours as they stand.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE bool PickUpFood(TSimulation& sim, Writes writes, TAnt& ant,
                                       const TNeighbours& around) {
    const TOffset* food = FirstOf<PickUpScanOrder>(around.Equal(FoodColour));
    return food && TakeFoodBeside(sim, writes, ant, food);
}

// Food on the outer ring is taken from the trail head the ant stands on: the old head
// becomes the mark UnderColour, the bridge pixel and the ant's new pixel the next lower
// mark (now in UnderColour), the food the new head. Sets Carrying; the ant is not drawn.
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE bool ReachFoodNearby(TSimulation& sim, Writes writes, TAnt& ant) {
    TWorld& world = sim.World;
    const TOuterRingEntry* food = FirstNeighbourOf(world, ant.X, ant.Y, OuterRingTable, FoodColour);
    if (!food) return false;

    ant.Carrying = true;
    writes.Set(world, ant.X, ant.Y, ant.UnderColour);
    ant.UnderColour = PreviousMark(ant.UnderColour);

    // The first free candidate before the last one, else the last one, whatever it holds.
    TOffset bridge = food->Bridges[food->BridgeCount - 1u];
    for (size_t i = 0; i + 1 < food->BridgeCount; ++i) {
        const TOffset b = food->Bridges[i];
        if (world.Pixel(WrapAdd(ant.X, b.Dx), WrapAdd(ant.Y, b.Dy)) == FreeColour) {
            bridge = b;
            break;
        }
    }
    writes.Set(world, WrapAdd(ant.X, bridge.Dx), WrapAdd(ant.Y, bridge.Dy), ant.UnderColour);
    writes.Set(world, WrapAdd(ant.X, food->Dx), WrapAdd(ant.Y, food->Dy), TrailHead);
    MoveBy(ant, food->Move);
    writes.Set(world, ant.X, ant.Y, ant.UnderColour);
    ++sim.Totals.FoodTaken;
    return true;
}

}  // namespace sotrilka
