// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/take_food.h"

namespace sotrilka {

namespace {

// Gives an ant one pixel of food and rewrites the trail marks around it. PickUpFood collects the
// neighbours' pixels to find food beside the ant, TakeFoodBeside applies such a find without
// moving the ant, and ReachFoodNearby takes food two pixels away by stepping toward it. Both ways
// of taking set Carrying, change UnderColour and add one to sim.Totals.FoodTaken. ReachFoodNearby
// indexes Bridges on the strength of the compile-time check of OuterRingTable.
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
        // F at (+2, -2) shares just (+1, -1) with the ant, so 1; F at (+2, 0) shares three.
        if (e.BridgeCount != touchingBoth) return false;
        bool moveIsCandidate = false;
        for (size_t i = 0; i < e.BridgeCount; ++i) {
            const TOffset b = e.Bridges[i];
            if (!Adjacent(b.Dx, b.Dy) || !Adjacent(e.Dx - b.Dx, e.Dy - b.Dy)) return false;
            moveIsCandidate = moveIsCandidate || b == e.Move;
        }
        // This also refuses a BridgeCount of 0, so Bridges[BridgeCount - 1] is a valid read for
        // each entry.
        if (!moveIsCandidate) return false;
    }
    return true;
}
static_assert(OuterRingIsConsistent());

}  // namespace

template <typename Writes>
bool TakeFoodBeside(TSimulation& sim, TAnt& ant, const TOffset* food) {
    ant.Carrying = true;
    ant.UnderColour = TrailHead;
    const int32_t fx = ant.X + food->Dx;
    const int32_t fy = ant.Y + food->Dy;
    // Exploring picks the branch here, so it is cleared afterwards.
    if (ant.Exploring) {
        Writes::Set(sim.World, fx, fy, TrailHead);
        ant.LayingTrail = true;
    } else {
        Writes::Set(sim.World, fx, fy, FreeColour);
    }
    ant.Exploring = false;
    ++sim.Totals.FoodTaken;
    return true;
}

template <typename Writes>
bool ReachFoodNearby(TSimulation& sim, TAnt& ant) {
    TWorld& world = sim.World;
    const TOuterRingEntry* food = FirstNeighbourOf(world, ant.X, ant.Y, OuterRingTable, FoodColour);
    if (!food) return false;

    ant.Carrying = true;
    Writes::Set(world, ant.X, ant.Y, ant.UnderColour);
    ant.UnderColour = PreviousMark(ant.UnderColour);

    // The first free candidate before the last one, else the last one, whatever it holds.
    TOffset bridge = food->Bridges[food->BridgeCount - 1u];
    // A BridgeCount of 1 skips the loop; with 3, entries 0 and 1 are tested.
    for (size_t i = 0; i + 1 < food->BridgeCount; ++i) {
        const TOffset b = food->Bridges[i];
        if (world.Pixel(ant.X + b.Dx, ant.Y + b.Dy) == FreeColour) {
            bridge = b;
            break;
        }
    }
    Writes::Set(world, ant.X + bridge.Dx, ant.Y + bridge.Dy, ant.UnderColour);
    Writes::Set(world, ant.X + food->Dx, ant.Y + food->Dy, TrailHead);
    // The bridge and food offsets count from the old position, so both pixels are written before
    // the move.
    MoveBy(ant, food->Move);
    // When the bridge is the move itself, this writes the same mark to the same pixel again.
    Writes::Set(world, ant.X, ant.Y, ant.UnderColour);
    ++sim.Totals.FoodTaken;
    return true;
}

template <typename Writes>
bool PickUpFood(TSimulation& sim, TAnt& ant) {
    return PickUpFood<Writes>(sim, ant, TNeighbours::Of(sim.World, ant.X, ant.Y));
}

SOTRILKA_WRITES_ENTRY(bool, PickUpFood, (TSimulation & sim, TAnt& ant), (sim, ant));
template bool TakeFoodBeside<TPlainWrites>(TSimulation& sim, TAnt& ant, const TOffset* food);
template bool TakeFoodBeside<TWatchedWrites>(TSimulation& sim, TAnt& ant, const TOffset* food);

SOTRILKA_WRITES_ENTRY(bool, ReachFoodNearby, (TSimulation & sim, TAnt& ant), (sim, ant));

}  // namespace sotrilka
