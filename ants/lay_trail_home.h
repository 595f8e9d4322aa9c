// SPDX-License-Identifier: GPL-3.0-or-later
// Carrying the first load home along the ant's own track, turning the track into a
// trail whose marks count up 251, 252, ... 255, 251, ... from the food toward the nest.
#pragma once

#include <array>
#include <cstdint>

#include "ants/carry_home.h"
#include "ants/erase_trail.h"
#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

inline constexpr const std::array<TOffset, 8>& LayingTrackScanOrder = ClockwiseFromUpperLeft;

// The nest-ground scan on arrival, with the Heading each step into the nest sets: the
// trail heading code of the reverse step, so that the follower's first move goes back
// onto the last mark laid.
// From 5 for the upper left.
inline constexpr std::array<TCodedOffset, 8> LayingArrivalCodes =
    WithCodes(LayingTrackScanOrder, 5);

static_assert(CodesLeadBack(LayingArrivalCodes));

// The erasers' arrival codes are one less than the layers'.
constexpr bool ErasingCodesAreOneLessThanLaying() {
    for (size_t i = 0; i < ErasingArrivalCodes.size(); ++i) {
        if (ErasingArrivalCodes[i].Heading != (LayingArrivalCodes[i].Heading + 7) % 8) return false;
    }
    return true;
}
static_assert(ErasingCodesAreOneLessThanLaying());

// One pixel back along the track of colour n, marking the pixel left with the next
// mark after UnderColour; into the nest when the track ends there (both LayingTrail
// and Carrying cleared). The ant is drawn where it stands.
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE void LayTrailHome(TSimulation& sim, Writes writes, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    const auto leaveNextMark = [&] {
        ant.UnderColour = NextMark(ant.UnderColour);
        writes.Set(world, ant.X, ant.Y, ant.UnderColour);
    };
    const TNeighbours around = TNeighbours::Of(world, ant.X, ant.Y);
    if (const TOffset* track = FirstOf<LayingTrackScanOrder>(around.Equal(n))) {
        leaveNextMark();
        MoveBy(ant, *track);
    } else if (const TCodedOffset* nest =
                   FirstOf<LayingArrivalCodes>(around.Within(NestShadeFirst, NestShadeLast))) {
        leaveNextMark();
        ant.UnderColour = world.Pixel(WrapAdd(ant.X, nest->Dx), WrapAdd(ant.Y, nest->Dy));
        MoveBy(ant, *nest);
        Face(ant, nest->Heading);
        ant.LayingTrail = false;
        ant.Carrying = false;
        ++sim.Totals.FoodDelivered;
    }
    writes.Set(world, ant.X, ant.Y, n);
}

}  // namespace sotrilka
