// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/ant_step.h"

#include <bit>
#include <cstddef>
#include <cstring>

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
            ReturnAlongTrack<Writes>(sim, ant, n, around);
        } else {
            // The step runs even when the turn has just joined a trail.
            ExploreTurn(sim, ant, around);
            ExploreStep<Writes>(sim, ant, n, around);
        }
    });
}

// The flags Carrying, Exploring, LayingTrail and ErasingTrail read as one word, and the
// word of an ant that only explores or only carries: the two states most ants are in.
static_assert(offsetof(TAnt, Exploring) == offsetof(TAnt, Carrying) + 1 &&
              offsetof(TAnt, LayingTrail) == offsetof(TAnt, Carrying) + 2 &&
              offsetof(TAnt, ErasingTrail) == offsetof(TAnt, Carrying) + 3 && sizeof(bool) == 1);
constexpr uint32_t FlagsWord(bool carrying, bool exploring) {
    // Carrying is the first byte in memory, Exploring the second.
    if constexpr (std::endian::native == std::endian::little) {
        return uint32_t{carrying} | uint32_t{exploring} << 8;
    } else {
        return uint32_t{carrying} << 24 | uint32_t{exploring} << 16;
    }
}
constexpr uint32_t OnlyExploring = FlagsWord(false, true);
constexpr uint32_t OnlyCarrying = FlagsWord(true, false);

uint32_t FlagsOf(const TAnt& ant) {
    uint32_t flags = 0;
    std::memcpy(&flags, &ant.Carrying, sizeof flags);
    return flags;
}

}  // namespace

template <typename Writes>
void AntStep(TSimulation& sim, TAnt& ant, int32_t n) {
    if (!ant.Lost) {
        const uint32_t flags = FlagsOf(ant);
        if (flags == OnlyExploring) return ExploringTick<Writes>(sim, ant, n);
        if (flags == OnlyCarrying) return CarryHomeAlongTrail<Writes>(sim, ant, n);
    }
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
