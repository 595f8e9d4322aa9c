#include "ants/return_along_track.h"

namespace sotrilka {

void ReturnAlongTrack(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    world.SetPixel(ant.X, ant.Y, FreeColour);

    // The own track always wins, even with nest ground beside the ant.
    if (const TOffset* track = FirstNeighbourOf(world, ant.X, ant.Y, ReturnScanOrder, n)) {
        MoveBy(ant, *track);
    } else if (const TOffset* nest =
                   FirstNeighbour(world, ant.X, ant.Y, ReturnScanOrder, IsNestGround)) {
        MoveBy(ant, *nest);
        ant.Steps = 0;
        ant.UnderColour = world.Pixel(ant.X, ant.Y);
    }
    world.SetPixel(ant.X, ant.Y, n);
}

}  // namespace sotrilka
