// SPDX-License-Identifier: GPL-3.0-or-later
// Carrying the first load home along the ant's own track, turning the track into a
// trail whose marks count up 251, 252, ... 255, 251, ... from the food toward the nest.
#pragma once

#include <array>
#include <cstdint>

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

// One pixel back along the track of colour n, marking the pixel left with the next
// mark after UnderColour; into the nest when the track ends there (both LayingTrail
// and Carrying cleared). The ant is drawn where it stands.
template <typename Writes>
void LayTrailHome(TSimulation& sim, TAnt& ant, int32_t n);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
void LayTrailHome(TSimulation& sim, TAnt& ant, int32_t n);

}  // namespace sotrilka
