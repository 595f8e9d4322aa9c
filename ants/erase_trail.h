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
template <PixelWrites Writes>
SOTRILKA_NEVER_INLINE void EraseTrail(TSimulation& sim, Writes writes, TAnt& ant) {
    TWorld& world = sim.World;
    // The write below is to the pixel they are read around: they stay as read.
    const TNeighbours around = TNeighbours::Of(world, ant.X, ant.Y);
    ant.UnderColour = around.Centre;
    writes.Set(world, ant.X, ant.Y, FreeColour);

    if (ant.UnderColour == TrailHead) {
        if (const TOffset* mark =
                FirstOf<EraseScanOrder>(around.Within(TrailMarkFirst, TrailMarkLast))) {
            MoveBy(ant, *mark);
        }
        return;
    }

    const int32_t sought = NextMark(ant.UnderColour);
    ant.UnderColour = sought;
    if (const TOffset* mark = FirstOf<EraseScanOrder>(around.Equal(sought))) {
        MoveBy(ant, *mark);
    } else if (const TCodedOffset* nest =
                   FirstOf<ErasingArrivalCodes>(around.Within(NestShadeFirst, NestShadeLast))) {
        ant.UnderColour = world.Pixel(WrapAdd(ant.X, nest->Dx), WrapAdd(ant.Y, nest->Dy));
        MoveBy(ant, *nest);
        Face(ant, nest->Heading);
        ant.ErasingTrail = false;
        ant.Exploring = true;
    }
}

}  // namespace sotrilka
