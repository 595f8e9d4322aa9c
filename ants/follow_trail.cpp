// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/follow_trail.h"

#include "ants/carry_home.h"
#include "ants/take_food.h"

namespace sotrilka {

template <typename Writes>
void FollowTrailToFood(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    StepOntoTrail<Writes>(world, ant, [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
        // At the head this is the mark that continues the trail beyond it, from which
        // ReachFoodNearby counts down.
        const int32_t sought = PreviousMark(around.Centre);
        ant.UnderColour = sought;

        if (const TOffset* mark = FirstOf<FollowMarkScanOrder>(around.Equal(sought))) {
            MoveBy(ant, *mark);
            WithNeighbours(world, ant.X, ant.Y,
                           [&](const TNeighbours& there) SOTRILKA_INLINE_LAMBDA {
                               SideStepAndDraw<Writes>(world, ant, there, n);
                           });
        } else if (const TOffset* head = FirstOf<FollowHeadScanOrder>(around.Equal(TrailHead))) {
            MoveBy(ant, *head);
            if (!PickUpFood<Writes>(sim, ant) && !ReachFoodNearby<Writes>(sim, ant)) {
                ant.ErasingTrail = true;
                return;
            }
            // Read after the food is taken: its pixel may be one of them.
            WithNeighbours(world, ant.X, ant.Y,
                           [&](const TNeighbours& there) SOTRILKA_INLINE_LAMBDA {
                               SideStepAndDraw<Writes>(world, ant, there, n);
                           });
        } else {
            ant.Lost = true;
            SideStepAndDraw<Writes>(world, ant, around, n);
            CarryHomeAlongTrail<Writes>(sim, ant, n);
            CarryHomeAlongTrail<Writes>(sim, ant, n);
        }
    });
}

SOTRILKA_WRITES_ENTRY(void, FollowTrailToFood, (TSimulation & sim, TAnt& ant, int32_t n),
                      (sim, ant, n));

}  // namespace sotrilka
