// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/carry_home.h"

namespace sotrilka {

namespace {

static_assert(CodesLeadBack(CarryArrivalCodes));
static_assert(CodesLeadBack(SideStepOrder));

// An arrival sets the code that a side step onto the same neighbour sets.
constexpr bool ArrivalCodesAreSideStepCodes() {
    for (const TCodedOffset& a : CarryArrivalCodes) {
        for (const TCodedOffset& s : SideStepOrder) {
            if (s.Dx == a.Dx && s.Dy == a.Dy && s.Heading != a.Heading) return false;
        }
    }
    return true;
}
static_assert(ArrivalCodesAreSideStepCodes());

}  // namespace

void SideStep(TSimulation& sim, TAnt& ant) {
    if (const TCodedOffset* ground =
            FirstNeighbourOf(sim.World, ant.X, ant.Y, SideStepOrder, FreeColour)) {
        MoveBy(ant, *ground);
        Face(ant, ground->Heading);
    }
}

template <typename Writes>
void CarryHomeAlongTrail(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    Writes::Set(world, ant.X, ant.Y, ant.UnderColour);
    MoveBy(ant, TrailHeadingTable[HeadingIndex(ant.Heading)]);
    const int32_t v = world.Pixel(ant.X, ant.Y);
    ant.UnderColour = v;

    bool arrived = false;
    if (v == TrailHead) {
        // Off the head onto whatever mark lies beside it; the nest is not looked for.
        if (const TOffset* mark =
                FirstNeighbour(world, ant.X, ant.Y, CarryScanOrder, IsTrailMark)) {
            MoveBy(ant, *mark);
        }
    } else {
        const int32_t sought = NextMark(v);
        ant.UnderColour = sought;
        if (const TOffset* mark = FirstNeighbourOf(world, ant.X, ant.Y, CarryScanOrder, sought)) {
            MoveBy(ant, *mark);
        } else if (const TCodedOffset* nest =
                       FirstNeighbour(world, ant.X, ant.Y, CarryArrivalCodes, IsNestGround)) {
            MoveBy(ant, *nest);
            sim.Totals.FoodDelivered += ant.Carrying;
            ant.Carrying = false;
            if (ant.Lost) ant.Exploring = true;
            ant.Lost = false;
            Face(ant, nest->Heading);
            arrived = true;
        }
    }
    if (!arrived) SideStep(sim, ant);

    ant.UnderColour = world.Pixel(ant.X, ant.Y);
    Writes::Set(world, ant.X, ant.Y, n);
}

void CarryHomeAlongTrail(TSimulation& sim, TAnt& ant, int32_t n) {
    WithWritesOf(sim.World, [&]<typename W>() { return CarryHomeAlongTrail<W>(sim, ant, n); });
}
template void CarryHomeAlongTrail<TPlainWrites>(TSimulation& sim, TAnt& ant, int32_t n);
template void CarryHomeAlongTrail<TWatchedWrites>(TSimulation& sim, TAnt& ant, int32_t n);

}  // namespace sotrilka
