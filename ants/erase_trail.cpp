// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/erase_trail.h"

#include "ants/lay_trail_home.h"

namespace sotrilka {

namespace {

// Each call whitens the pixel under an erasing ant and moves it one mark toward the nest. On nest
// ground ErasingTrail gives way to Exploring; with neither the sought mark nor nest ground beside
// it, the ant stays and keeps erasing. The check ties its arrival codes to those of the laying
// ant.
constexpr bool OneLessThanLaying() {
    for (size_t i = 0; i < ErasingArrivalCodes.size(); ++i) {
        // Adding 7 mod 8 subtracts one without going negative: 5 gives 12 mod 8 = 4.
        if (ErasingArrivalCodes[i].Heading != (LayingArrivalCodes[i].Heading + 7) % 8) return false;
    }
    return true;
}
static_assert(OneLessThanLaying());

}  // namespace

template <typename Writes>
void EraseTrail(TSimulation& sim, TAnt& ant) {
    TWorld& world = sim.World;
    // The write below is to the pixel they are read around: they stay as read.
    const TNeighbours around = TNeighbours::Of(world, ant.X, ant.Y);
    ant.UnderColour = around.Centre;
    Writes::Set(world, ant.X, ant.Y, FreeColour);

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
        // The nest shade replaces the mark in UnderColour, because the exploring step writes
        // UnderColour back when it leaves this pixel.
        ant.UnderColour = world.Pixel(ant.X + nest->Dx, ant.Y + nest->Dy);
        MoveBy(ant, *nest);
        Face(ant, nest->Heading);
        ant.ErasingTrail = false;
        ant.Exploring = true;
    }
}

SOTRILKA_WRITES_ENTRY(void, EraseTrail, (TSimulation & sim, TAnt& ant), (sim, ant));

}  // namespace sotrilka
