#include "ants/lay_trail_home.h"

#include "ants/carry_home.h"

namespace sotrilka {

namespace {

static_assert(CodesLeadBack(LayingArrivalCodes));

void LeaveNextMark(TWorld& world, TAnt& ant) {
    ant.UnderColour = NextMark(ant.UnderColour);
    world.SetPixel(ant.X, ant.Y, ant.UnderColour);
}

}  // namespace

void LayTrailHome(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    if (const TOffset* track = FirstNeighbourOf(world, ant.X, ant.Y, LayingTrackScanOrder, n)) {
        LeaveNextMark(world, ant);
        MoveBy(ant, *track);
    } else if (const TCodedOffset* nest =
                   FirstNeighbour(world, ant.X, ant.Y, LayingArrivalCodes, IsNestGround)) {
        LeaveNextMark(world, ant);
        ant.UnderColour = world.Pixel(ant.X + nest->Dx, ant.Y + nest->Dy);
        MoveBy(ant, *nest);
        Face(ant, nest->Heading);
        ant.LayingTrail = false;
        ant.Carrying = false;
        ++sim.Totals.FoodDelivered;
    }
    world.SetPixel(ant.X, ant.Y, n);
}

}  // namespace sotrilka
