// SPDX-License-Identifier: GPL-3.0-or-later
// Walking out along a trail toward the next lower mark, taking food at its head.
#pragma once

#include <array>
#include <cstdint>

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
template <typename Writes>
void FollowTrailToFood(TSimulation& sim, TAnt& ant, int32_t n);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
void FollowTrailToFood(TSimulation& sim, TAnt& ant, int32_t n);

}  // namespace sotrilka
