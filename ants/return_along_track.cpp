// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/return_along_track.h"

namespace sotrilka {

template <typename Writes>
void ReturnAlongTrack(TSimulation& sim, TAnt& ant, int32_t n) {
    TWorld& world = sim.World;
    // To the pixel the neighbours are read around: they stay as read.
    const TNeighbours around = TNeighbours::Of(world, ant.X, ant.Y);
    Writes::Set(world, ant.X, ant.Y, FreeColour);

    // The own track always wins, even with nest ground beside the ant.
    if (const TOffset* track = FirstOf<ReturnScanOrder>(around.Equal(n))) {
        MoveBy(ant, *track);
    } else if (const TOffset* nest =
                   FirstOf<ReturnScanOrder>(around.Within(NestShadeFirst, NestShadeLast))) {
        MoveBy(ant, *nest);
        ant.Steps = 0;
        ant.UnderColour = world.Pixel(ant.X, ant.Y);
    }
    Writes::Set(world, ant.X, ant.Y, n);
}

SOTRILKA_WRITES_ENTRY(void, ReturnAlongTrack, (TSimulation & sim, TAnt& ant, int32_t n),
                      (sim, ant, n));

}  // namespace sotrilka
