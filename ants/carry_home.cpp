#include "ants/carry_home.h"

namespace sotrilka {

namespace {

static_assert(SameOffsets(CarryArrivalCodes, CarryScanOrder));
static_assert(CodesLeadBack(CarryArrivalCodes));
static_assert(CodesLeadBack(SideStepOrder));

}  // namespace

void SideStep(TSimulation& sim, TAnt& ant) {
    if (const TCodedOffset* ground = FirstNeighbour(sim.World, ant.X, ant.Y, SideStepOrder,
                                                    [](int32_t v) { return v == FreeColour; })) {
        MoveBy(ant, *ground);
        Face(ant, ground->Heading);
    }
}

void CarryHomeAlongTrail(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    world.SetPixel(ant.X, ant.Y, ant.UnderColour);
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
        if (const TOffset* mark = FirstNeighbour(world, ant.X, ant.Y, CarryScanOrder,
                                                 [sought](int32_t w) { return w == sought; })) {
            MoveBy(ant, *mark);
        } else if (const TCodedOffset* nest =
                       FirstNeighbour(world, ant.X, ant.Y, CarryArrivalCodes, IsNestGround)) {
            MoveBy(ant, *nest);
            ant.Carrying = false;
            if (ant.Lost) ant.Exploring = true;
            ant.Lost = false;
            Face(ant, nest->Heading);
            arrived = true;
        }
    }
    if (!arrived) SideStep(sim, ant);

    ant.UnderColour = world.Pixel(ant.X, ant.Y);
    world.SetPixel(ant.X, ant.Y, n);
}

}  // namespace sotrilka
