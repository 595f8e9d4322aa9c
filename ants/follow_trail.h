// SPDX-License-Identifier: GPL-3.0-or-later
// Walking out along a trail toward the next lower mark, taking food at its head.
#pragma once

#include <array>
#include <cstdint>

#include "ants/carry_home.h"
#include "ants/take_food.h"
#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// The mark scan: counter-clockwise from the left, unlike every other trail scan.
inline constexpr std::array<TOffset, 8> FollowMarkScanOrder{{
    {-1, 0},
    {-1, +1},
    {0, +1},
    {+1, +1},
    {+1, 0},
    {+1, -1},
    {0, -1},
    {-1, -1},
}};
static_assert(WithinReach(FollowMarkScanOrder, 1));

// The head scan when no sought mark lies beside the ant.
inline constexpr const std::array<TOffset, 8>& FollowHeadScanOrder = ClockwiseFromUpperLeft;

// Restore, heading step, then onto the next lower mark (255 after 251 and after the
// head), or onto the head to take food beside it or two pixels beyond it. With no food
// in reach the ant starts erasing, undrawn on the head. With neither mark nor head it
// is lost and walks two carrying steps home in the same tick. Otherwise it side-steps
// and is drawn in colour n.
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE void FollowTrailToFood(TSimulation& sim, Writes writes, TAnt& ant,
                                             int32_t n) {
    TWorld& world = sim.World;
    const auto sideStepAndDraw = [&] {
        WithNeighbours(world, ant.X, ant.Y, [&](const TNeighbours& there) SOTRILKA_INLINE_LAMBDA {
            SideStepAndDraw(world, writes, ant, there, n);
        });
    };
    StepOntoTrail(world, writes, ant, [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
        // At the head this is the mark that continues the trail beyond it, from which
        // ReachFoodNearby counts down.
        const int32_t sought = PreviousMark(around.Centre);
        ant.UnderColour = sought;

        if (const TOffset* mark = FirstOf<FollowMarkScanOrder>(around.Equal(sought))) {
            MoveBy(ant, *mark);
            sideStepAndDraw();
        } else if (const TOffset* head = FirstOf<FollowHeadScanOrder>(around.Equal(TrailHead))) {
            MoveBy(ant, *head);
            if (!PickUpFood(sim, writes, ant, TNeighbours::Of(world, ant.X, ant.Y)) &&
                !ReachFoodNearby(sim, writes, ant)) {
                ant.ErasingTrail = true;
                return;
            }
            // Read after the food is taken: its pixel may be one of them.
            sideStepAndDraw();
        } else {
            ant.Lost = true;
            SideStepAndDraw(world, writes, ant, around, n);
            CarryHomeAlongTrail(sim, writes, ant, n);
            CarryHomeAlongTrail(sim, writes, ant, n);
        }
    });
}

}  // namespace sotrilka
