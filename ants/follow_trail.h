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

// What a follower does where no sought mark lies beside it (`around`, read where it
// stepped onto the trail): onto the head to take food beside it or two pixels beyond it,
// and with no food in reach it starts erasing, undrawn on the head; with no head either it
// is lost and walks two carrying steps home in the same tick. Out of line: the follower's
// tick seldom comes here.
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE void FollowOffTheMarks(TSimulation& sim, Writes writes, TAnt& ant, int32_t n,
                                             const TNeighbours& around) {
    TWorld& world = sim.World;
    if (const TOffset* head = FirstOf<FollowHeadScanOrder>(around.Equal(TrailHead))) {
        MoveBy(ant, *head);
        if (!PickUpFood(sim, writes, ant, TNeighbours::Of(world, ant.X, ant.Y)) &&
            !ReachFoodNearby(sim, writes, ant)) {
            ant.ErasingTrail = true;
            return;
        }
        // Read after the food is taken: its pixel may be one of them.
        SideStepAndDrawWhereItStands(world, writes, ant, n);
    } else {
        ant.Lost = true;
        SideStepAndDraw(world, writes, ant, around, n);
        CarryHomeAlongTrail(sim, writes, ant, n);
        CarryHomeAlongTrail(sim, writes, ant, n);
    }
}

// Restore, heading step, then onto the next lower mark (255 after 251 and after the
// head), side-step and be drawn in colour n; without such a mark, FollowOffTheMarks.
//
// Expanded in place where the ants' phase steps its followers; FollowTrailToFood is the
// call.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void FollowInPlace(TSimulation& sim, Writes writes, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    StepOntoTrail(world, writes, ant, [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
        // At the head this is the mark that continues the trail beyond it, from which
        // ReachFoodNearby counts down.
        const int32_t sought = PreviousMark(around.Centre);
        ant.UnderColour = sought;

        if (const TOffset* mark = FirstOf<FollowMarkScanOrder>(around.Equal(sought))) {
            MoveBy(ant, *mark);
            SideStepAndDrawWhereItStands(world, writes, ant, n);
        } else {
            FollowOffTheMarks(sim, writes, ant, n, around);
        }
    });
}

// One follower's tick.
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE void FollowTrailToFood(TSimulation& sim, Writes writes, TAnt& ant,
                                             int32_t n) {
    FollowInPlace(sim, writes, ant, n);
}

}  // namespace sotrilka
