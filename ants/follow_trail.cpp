// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/follow_trail.h"

#include "ants/carry_home.h"
#include "ants/take_food.h"

namespace sotrilka {

template <typename Writes>
void FollowTrailToFood(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    Writes::Set(world, ant.X, ant.Y, ant.UnderColour);
    MoveBy(ant, TrailHeadingTable[HeadingIndex(ant.Heading)]);
    const int32_t v = world.Pixel(ant.X, ant.Y);
    // At the head this is the mark that continues the trail beyond it, from which
    // ReachFoodNearby counts down.
    const int32_t sought = PreviousMark(v);
    ant.UnderColour = sought;

    bool lost = false;
    if (const TOffset* mark = FirstNeighbourOf(world, ant.X, ant.Y, FollowMarkScanOrder, sought)) {
        MoveBy(ant, *mark);
    } else if (const TOffset* head =
                   FirstNeighbourOf(world, ant.X, ant.Y, FollowHeadScanOrder, TrailHead)) {
        MoveBy(ant, *head);
        if (!PickUpFood<Writes>(sim, ant) && !ReachFoodNearby<Writes>(sim, ant)) {
            ant.ErasingTrail = true;
            return;
        }
    } else {
        ant.Lost = true;
        lost = true;
    }

    SideStep(sim, ant);
    ant.UnderColour = world.Pixel(ant.X, ant.Y);
    Writes::Set(world, ant.X, ant.Y, n);

    if (lost) {
        CarryHomeAlongTrail<Writes>(sim, ant, n);
        CarryHomeAlongTrail<Writes>(sim, ant, n);
    }
}

void FollowTrailToFood(TSimulation& sim, TAnt& ant, int32_t n) {
    WithWritesOf(sim.World, [&]<typename W>() { return FollowTrailToFood<W>(sim, ant, n); });
}
template void FollowTrailToFood<TPlainWrites>(TSimulation& sim, TAnt& ant, int32_t n);
template void FollowTrailToFood<TWatchedWrites>(TSimulation& sim, TAnt& ant, int32_t n);

}  // namespace sotrilka
