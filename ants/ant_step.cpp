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

template <typename Writes>
void ExploringTick(TSimulation& sim, TAnt& ant, int32_t n) {
    if (PickUpFood<Writes>(sim, ant)) {
        LayTrailHome<Writes>(sim, ant, n);
        return;
    }
    // Ticks, not moves: a blocked tick counts too.
    ant.Steps = static_cast<uint16_t>(ant.Steps + 1);
    if (ant.Steps > sim.Params.ActionRadius) {
        ReturnAlongTrack<Writes>(sim, ant, n);
    } else {
        // The step runs even when the turn has just joined a trail.
        ExploreTurn(sim, ant);
        ExploreStep<Writes>(sim, ant, n);
    }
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

void AntStep(TSimulation& sim, TAnt& ant, int32_t n) {
    WithWritesOf(sim.World, [&]<typename W>() { return AntStep<W>(sim, ant, n); });
}
template void AntStep<TPlainWrites>(TSimulation& sim, TAnt& ant, int32_t n);
template void AntStep<TWatchedWrites>(TSimulation& sim, TAnt& ant, int32_t n);

}  // namespace sotrilka
