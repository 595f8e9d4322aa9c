// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/ant_step.h"

#include "ants/carry_home.h"
#include "ants/erase_trail.h"
#include "ants/explore.h"
#include "ants/follow_trail.h"
#include "ants/lay_trail_home.h"
#include "ants/return_along_track.h"
#include "ants/take_food.h"

namespace sotrilka {

namespace {

// Until the food is taken or the step begins, nothing is written beside the ant: every
// test reads the neighbours once read.
template <typename Writes>
void ExploringTick(TSimulation& sim, TAnt& ant, int32_t n) {
    WithNeighbours(sim.World, ant.X, ant.Y, [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
        if (PickUpFood<Writes>(sim, ant, around)) {
            LayTrailHome<Writes>(sim, ant, n);
            return;
        }
        // Ticks, not moves: a blocked tick counts too.
        ant.Steps = static_cast<uint16_t>(ant.Steps + 1);
        if (ant.Steps > sim.Params.ActionRadius) {
            // Reads its own: `around` stays in registers.
            ReturnAlongTrack<Writes>(sim, ant, n);
        } else {
            // The step runs even when the turn has just joined a trail.
            ExploreTurn(sim, ant, around);
            ExploreStep<Writes>(sim, ant, n, around);
        }
    });
}

}  // namespace

template <typename Writes>
void AntStep(TSimulation& sim, TAnt& ant, int32_t n) {
    if (ant.Lost) {
        CarryHomeAlongTrail<Writes>(sim, ant, n);
    } else if (ant.ErasingTrail) {
        EraseTrail<Writes>(sim, ant);
    } else if (ant.LayingTrail) {
        LayTrailHome<Writes>(sim, ant, n);
    } else if (ant.Carrying) {
        CarryHomeAlongTrail<Writes>(sim, ant, n);
    } else if (ant.Exploring) {
        ExploringTick<Writes>(sim, ant, n);
    } else {
        FollowTrailToFood<Writes>(sim, ant, n);
    }
}

SOTRILKA_WRITES_ENTRY(void, AntStep, (TSimulation & sim, TAnt& ant, int32_t n), (sim, ant, n));

}  // namespace sotrilka
