// SPDX-License-Identifier: GPL-3.0-or-later
// The exploring walk: a random turn that also joins any trail the ant touches, then
// one step that leaves a track in the ant's colour on free ground.
#pragma once

#include <array>
#include <cstdint>

#include "ants/carry_home.h"
#include "world/grid.h"
#include "world/simulation.h"

namespace sotrilka {

// Explore heading table: code -> step, clockwise on the screen from straight up.
inline constexpr const std::array<TOffset, 8>& ExploreHeadingTable = HeadingSteps;

// The five pixels that must all be free ground for a free-ground step; the target first.
// Orthogonal codes: the row or column ahead plus the two pixels beside the ant;
// diagonal codes: the row ahead and the column ahead.
inline constexpr std::array<std::array<TOffset, 5>, 8> ExploreFrontTable{{
    {{{0, -1}, {-1, 0}, {+1, 0}, {+1, -1}, {-1, -1}}},
    {{{+1, -1}, {-1, -1}, {0, -1}, {+1, 0}, {+1, +1}}},
    {{{+1, 0}, {0, -1}, {0, +1}, {+1, -1}, {+1, +1}}},
    {{{+1, +1}, {+1, -1}, {+1, 0}, {0, +1}, {-1, +1}}},
    {{{0, +1}, {-1, 0}, {+1, 0}, {-1, +1}, {+1, +1}}},
    {{{-1, +1}, {-1, -1}, {-1, 0}, {0, +1}, {+1, +1}}},
    {{{-1, 0}, {0, +1}, {0, -1}, {-1, +1}, {-1, -1}}},
    {{{-1, -1}, {0, -1}, {+1, -1}, {-1, 0}, {-1, +1}}},
}};
static_assert([] {
    for (const auto& front : ExploreFrontTable) {
        if (!WithinReach(front, 1)) return false;
    }
    return true;
}());

// Trail detection scan of ExploreTurn, with the trail heading code it assigns: the code
// whose trail heading step lands on the detected pixel.
inline constexpr const std::array<TCodedOffset, 8>& ExploreTrailDetection =
    CodedClockwiseFromUpperLeft;

// The neighbour bits of each heading's front.
inline constexpr std::array<uint32_t, 8> ExploreFrontBits = [] {
    std::array<uint32_t, 8> bits{};
    for (size_t h = 0; h < bits.size(); ++h)
        bits[h] = NeighbourBits(ExploreFrontTable[h]);
    return bits;
}();

constexpr bool ExploreFrontsLeadWithTheirTarget() {
    for (size_t h = 0; h < 8; ++h) {
        if (ExploreFrontTable[h][0] != ExploreHeadingTable[h]) return false;
    }
    return true;
}
static_assert(ExploreFrontsLeadWithTheirTarget());

constexpr bool DetectionCodesLandOnTheTrail() {
    for (const TCodedOffset& e : ExploreTrailDetection) {
        const TOffset step = TrailHeadingTable[HeadingIndex(e.Heading)];
        if (step.Dx != e.Dx || step.Dy != e.Dy) return false;
    }
    return true;
}
static_assert(DetectionCodesLandOnTheTrail());

// Turns right with probability p = TurnProbability (one draw), else left with
// probability p (a second draw); then, if a neighbour (`around`, as they stand) holds a
// trail value 251..256, heads for it and leaves the exploring state. Reads pixels only.
// `turn`: RandomTurnBounds of TurnProbability (the ants' phase works them out once).
SOTRILKA_ALWAYS_INLINE void ExploreTurn(TSimulation& sim, TAnt& ant, const TNeighbours& around,
                                        const TTurnBounds& turn) {
    TurnWithin(sim.RandomState, turn, ant);
    if (const TCodedOffset* trail =
            FirstOf<ExploreTrailDetection>(around.Within(TrailMarkFirst, TrailHead))) {
        Face(ant, trail->Heading);
        ant.Exploring = false;
    }
}

SOTRILKA_ALWAYS_INLINE void ExploreTurn(TSimulation& sim, TAnt& ant, const TNeighbours& around) {
    ExploreTurn(sim, ant, around, RandomTurnBounds(sim.Params.TurnProbability));
}

// One pixel along the explore heading: onto free ground when the whole front is free
// (leaving a track pixel in colour n), or into and within the nest (leaving none).
// `around`: the ant's neighbours as they stand.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void ExploreStep(TSimulation& sim, Writes writes, TAnt& ant, int32_t n,
                                        const TNeighbours& around) {
    TWorld& world = sim.World;
    const size_t h = HeadingIndex(ant.Heading);
    const TOffset step = ExploreHeadingTable[h];

    const bool frontFree = (around.Equal(FreeColour) & ExploreFrontBits[h]) == ExploreFrontBits[h];
    if (frontFree) {
        SetBeside(world, writes, around, ant.X, ant.Y, 0, 0, n);
        SetBeside(world, writes, around, ant.X, ant.Y, step.Dx, step.Dy, n);
        ant.UnderColour = FreeColour;
        MoveBy(ant, step);
        return;
    }

    const int32_t target = PixelBeside(world, around, ant.X, ant.Y, step.Dx, step.Dy);
    if (IsNestGround(target) || (target == FreeColour && IsNestGround(ant.UnderColour))) {
        SetBeside(world, writes, around, ant.X, ant.Y, 0, 0, ant.UnderColour);
        SetBeside(world, writes, around, ant.X, ant.Y, step.Dx, step.Dy, n);
        ant.UnderColour = target;
        MoveBy(ant, step);
    }
}

}  // namespace sotrilka
