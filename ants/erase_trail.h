// Walking an exhausted trail home from its head, whitening every pixel stood on.
#pragma once

#include <array>
#include <cstdint>

#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

inline constexpr const std::array<TOffset, 8>& EraseScanOrder = ClockwiseFromUpperLeft;

// The nest-ground scan of the eraser, with the Heading each step into the nest sets:
// one less (mod 8) than a layer or carrier would set for the same step.
inline constexpr std::array<TCodedOffset, 8> ErasingArrivalCodes{{
    {-1, -1, 4},
    {0, -1, 5},
    {+1, -1, 6},
    {+1, 0, 7},
    {+1, +1, 0},
    {0, +1, 1},
    {-1, +1, 2},
    {-1, 0, 3},
}};

// Whiten the pixel under the ant, then move onto the next higher mark (from the head,
// onto any mark), or into the nest, where the ant explores again. Never draws the ant.
void EraseTrail(TSimulation& sim, TAnt& ant);

}  // namespace sotrilka
