// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/lay_trail_home.h"

#include "ants/carry_home.h"

namespace sotrilka {

namespace {

// Takes a laying ant one pixel back along the track in its colour, turning the pixel it leaves
// into a trail mark. Where no track is left but nest ground is near, it delivers the food and
// stops laying; with neither, it is redrawn in place.
static_assert(CodesLeadBack(LayingArrivalCodes));

template <typename Writes>
void LeaveNextMark(TWorld& world, TAnt& ant) {
    // UnderColour is the mark counter while laying: 254 leaves 255, and 255 leaves 251.
    ant.UnderColour = NextMark(ant.UnderColour);
    Writes::Set(world, ant.X, ant.Y, ant.UnderColour);
}

}  // namespace

template <typename Writes>
void LayTrailHome(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    const TNeighbours around = TNeighbours::Of(world, ant.X, ant.Y);
    if (const TOffset* track = FirstOf<LayingTrackScanOrder>(around.Equal(n))) {
        // Must precede the move: it overwrites the ant's own colour, which the next scan would
        // otherwise take for track.
        LeaveNextMark<Writes>(world, ant);
        MoveBy(ant, *track);
    } else if (const TCodedOffset* nest =
                   FirstOf<LayingArrivalCodes>(around.Within(NestShadeFirst, NestShadeLast))) {
        LeaveNextMark<Writes>(world, ant);
        ant.UnderColour = world.Pixel(ant.X + nest->Dx, ant.Y + nest->Dy);
        MoveBy(ant, *nest);
        Face(ant, nest->Heading);
        ant.LayingTrail = false;
        ant.Carrying = false;
        ++sim.Totals.FoodDelivered;
    }
    Writes::Set(world, ant.X, ant.Y, n);
}

SOTRILKA_WRITES_ENTRY(void, LayTrailHome, (TSimulation & sim, TAnt& ant, int32_t n), (sim, ant, n));

}  // namespace sotrilka
