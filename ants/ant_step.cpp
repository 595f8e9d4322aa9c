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

void ExploringTick(TSimulation& sim, TAnt& ant, int32_t n) {
    if (PickUpFood(sim, ant)) {
        LayTrailHome(sim, ant, n);
        return;
    }
    // Ticks, not moves: a blocked tick counts too.
    ant.Steps = static_cast<uint16_t>(ant.Steps + 1);
    if (ant.Steps > sim.Params.ActionRadius) {
        ReturnAlongTrack(sim, ant, n);
    } else {
        // The step runs even when the turn has just joined a trail.
        ExploreTurn(sim, ant);
        ExploreStep(sim, ant, n);
    }
}

}  // namespace

void AntStep(TSimulation& sim, TAnt& ant, int32_t n) {
    if (ant.Lost) {
        CarryHomeAlongTrail(sim, ant, n);
    } else if (ant.ErasingTrail) {
        EraseTrail(sim, ant);
    } else if (ant.LayingTrail) {
        LayTrailHome(sim, ant, n);
    } else if (ant.Carrying) {
        CarryHomeAlongTrail(sim, ant, n);
    } else if (ant.Exploring) {
        ExploringTick(sim, ant, n);
    } else {
        FollowTrailToFood(sim, ant, n);
    }
}

}  // namespace sotrilka
