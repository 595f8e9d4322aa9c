// SPDX-License-Identifier: GPL-3.0-or-later
// Walking an exhausted trail home from its head, whitening every pixel stood on.
#pragma once

#include <array>
#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

inline constexpr const std::array<TOffset, 8>& EraseScanOrder = ClockwiseFromUpperLeft;

// The nest-ground scan of the eraser, with the Heading each step into the nest sets:
// one less (mod 8) than a layer or carrier would set for the same step, from 4 for the
// upper left.
inline constexpr std::array<TCodedOffset, 8> ErasingArrivalCodes = WithCodes(EraseScanOrder, 4);

// Whiten the pixel under the ant, then move onto the next higher mark (from the head,
// onto any mark), or into the nest, where the ant explores again. Never draws the ant.
template <typename Writes>
void EraseTrail(TSimulation& sim, TAnt& ant);
// With the writes that the raster's watch asks for (TPlainWrites or TWatchedWrites).
void EraseTrail(TSimulation& sim, TAnt& ant);

}  // namespace sotrilka
