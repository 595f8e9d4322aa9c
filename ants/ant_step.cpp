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
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void ExploringTick(TSimulation& sim, Writes writes, TAnt& ant, int32_t n,
                                          const TTurnBounds& turn) {
    WithNeighbours(sim.World, ant.X, ant.Y, [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
        if (PickUpFood(sim, writes, ant, around)) {
            LayTrailHome(sim, writes, ant, n);
            return;
        }
        // Ticks, not moves: a blocked tick counts too.
        ant.Steps = static_cast<uint16_t>(ant.Steps + 1);
        if (ant.Steps > sim.Params.ActionRadius) {
            ReturnAlongTrack(sim, writes, ant, n, around);
        } else {
            // The step runs even when the turn has just joined a trail.
            ExploreTurn(sim, ant, around, turn);
            ExploreStep(sim, writes, ant, n, around);
        }
    });
}

// The flags of an ant that only explores or only carries: the two states most ants are in.
constexpr uint32_t OnlyExploring = AntFlagsWord(false, true, false, false);
constexpr uint32_t OnlyCarrying = AntFlagsWord(true, false, false, false);

// Any ant: one behaviour, chosen from the flags in order (AntStep).
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE void OtherStep(TSimulation& sim, Writes writes, TAnt& ant, int32_t n) {
    if (ant.Lost) {
        CarryHomeAlongTrail(sim, writes, ant, n);
    } else if (ant.ErasingTrail) {
        EraseTrail(sim, writes, ant);
    } else if (ant.LayingTrail) {
        LayTrailHome(sim, writes, ant, n);
    } else if (ant.Carrying) {
        CarryHomeAlongTrail(sim, writes, ant, n);
    } else if (ant.Exploring) {
        ExploringTick(sim, writes, ant, n, RandomTurnBounds(sim.Params.TurnProbability));
    } else {
        FollowTrailToFood(sim, writes, ant, n);
    }
}

// AntStep, expanded in place: in the ants' phase, the explorers', carriers' and followers'
// ticks are not calls. The states most ants are in come first, each as OtherStep would
// choose it.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void StepInPlace(TSimulation& sim, Writes writes, TAnt& ant, int32_t n,
                                        const TTurnBounds& turn) {
    const uint32_t flags = AntFlagsWord(ant);
    const bool lost = ant.Lost;
    if (!lost && flags == OnlyExploring) return ExploringTick(sim, writes, ant, n, turn);
    if (lost || flags == OnlyCarrying) return CarryHomeInPlace(sim, writes, ant, n);
    if (flags == 0) return FollowInPlace(sim, writes, ant, n);
    OtherStep(sim, writes, ant, n);
}

}  // namespace

template <PixelWrites Writes>
void AntStep(TSimulation& sim, Writes writes, TAnt& ant, int32_t n) {
    StepInPlace(sim, writes, ant, n, RandomTurnBounds(sim.Params.TurnProbability));
}

template <PixelWrites Writes>
void AntSteps(TSimulation& sim, Writes writes, int32_t count) {
    // No ant's step changes the parameters.
    const TTurnBounds turn = RandomTurnBounds(sim.Params.TurnProbability);
    for (int32_t n = 1; n <= count; ++n)
        StepInPlace(sim, writes, sim.Ants[static_cast<size_t>(n - 1)], n, turn);
}

// For the tick, in its own library.
template void AntStep(TSimulation& sim, TPlainWrites writes, TAnt& ant, int32_t n);
template void AntStep(TSimulation& sim, TWatchedWrites writes, TAnt& ant, int32_t n);
template void AntSteps(TSimulation& sim, TPlainWrites writes, int32_t count);
template void AntSteps(TSimulation& sim, TWatchedWrites writes, int32_t count);

}  // namespace sotrilka
