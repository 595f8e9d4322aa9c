// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/explore.h"

#include "ants/carry_home.h"

namespace sotrilka {

namespace {

// Checks at compile time that the exploring tables agree, and provides forms of the turn and step
// that read the neighbours themselves.
constexpr bool FrontsLeadWithTheirTarget() {
    for (size_t h = 0; h < 8; ++h) {
        if (ExploreFrontTable[h][0] != ExploreHeadingTable[h]) return false;
    }
    return true;
}
static_assert(FrontsLeadWithTheirTarget());

constexpr bool DetectionCodesLandOnTheTrail() {
    for (const TCodedOffset& e : ExploreTrailDetection) {
        // A trail at the upper left needs code 1, because trail heading 1 steps by (-1, -1).
        const TOffset step = TrailHeadingTable[HeadingIndex(e.Heading)];
        if (step.Dx != e.Dx || step.Dy != e.Dy) return false;
    }
    return true;
}
static_assert(DetectionCodesLandOnTheTrail());

}  // namespace

void ExploreTurn(TSimulation& sim, TAnt& ant) {
    ExploreTurn(sim, ant, TNeighbours::Of(sim.World, ant.X, ant.Y));
}

SOTRILKA_NEIGHBOURS_ENTRY(void, ExploreStep, (TSimulation & sim, TAnt& ant, int32_t n),
                          (sim, ant, n), ant);

}  // namespace sotrilka
