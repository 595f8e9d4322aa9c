// SPDX-License-Identifier: GPL-3.0-or-later
// The walk home of an ant that has explored for longer than its action radius: back
// along its own track, whitening it, until it steps onto nest ground.
#pragma once

#include <array>
#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Own-track scan, and the nest-ground scan when no track pixel is left beside the ant.
inline constexpr const std::array<TOffset, 8>& ReturnScanOrder = ClockwiseFromUpperLeft;

// One pixel back along the track of colour n, or onto nest ground (Steps := 0).
template <typename Writes>
void ReturnAlongTrack(TSimulation& sim, TAnt& ant, int32_t n);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
void ReturnAlongTrack(TSimulation& sim, TAnt& ant, int32_t n);

}  // namespace sotrilka
