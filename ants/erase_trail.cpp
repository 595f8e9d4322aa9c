// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/erase_trail.h"

#include "ants/lay_trail_home.h"

namespace sotrilka {

namespace {

constexpr bool OneLessThanLaying() {
    for (size_t i = 0; i < ErasingArrivalCodes.size(); ++i) {
        if (ErasingArrivalCodes[i].Heading != (LayingArrivalCodes[i].Heading + 7) % 8) return false;
    }
    return true;
}
static_assert(OneLessThanLaying());

}  // namespace

template <typename Writes>
void EraseTrail(TSimulation& sim, TAnt& ant) {
    TWorld& world = sim.World;
    ant.UnderColour = world.Pixel(ant.X, ant.Y);
    Writes::Set(world, ant.X, ant.Y, FreeColour);

    if (ant.UnderColour == TrailHead) {
        if (const TOffset* mark =
                FirstNeighbour(world, ant.X, ant.Y, EraseScanOrder, IsTrailMark)) {
            MoveBy(ant, *mark);
        }
        return;
    }

    const int32_t sought = NextMark(ant.UnderColour);
    ant.UnderColour = sought;
    if (const TOffset* mark = FirstNeighbourOf(world, ant.X, ant.Y, EraseScanOrder, sought)) {
        MoveBy(ant, *mark);
    } else if (const TCodedOffset* nest =
                   FirstNeighbour(world, ant.X, ant.Y, ErasingArrivalCodes, IsNestGround)) {
        ant.UnderColour = world.Pixel(ant.X + nest->Dx, ant.Y + nest->Dy);
        MoveBy(ant, *nest);
        Face(ant, nest->Heading);
        ant.ErasingTrail = false;
        ant.Exploring = true;
    }
}

void EraseTrail(TSimulation& sim, TAnt& ant) {
    WithWritesOf(sim.World, [&]<typename W>() { return EraseTrail<W>(sim, ant); });
}
template void EraseTrail<TPlainWrites>(TSimulation& sim, TAnt& ant);
template void EraseTrail<TWatchedWrites>(TSimulation& sim, TAnt& ant);

}  // namespace sotrilka
