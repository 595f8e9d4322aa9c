// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/explore.h"

#include "ants/carry_home.h"

namespace sotrilka {

namespace {

constexpr bool FrontsLeadWithTheirTarget() {
    for (size_t h = 0; h < 8; ++h) {
        if (ExploreFrontTable[h][0] != ExploreHeadingTable[h]) return false;
    }
    return true;
}
static_assert(FrontsLeadWithTheirTarget());

constexpr bool DetectionCodesLandOnTheTrail() {
    for (const TCodedOffset& e : ExploreTrailDetection) {
        const TOffset step = TrailHeadingTable[HeadingIndex(e.Heading)];
        if (step.Dx != e.Dx || step.Dy != e.Dy) return false;
    }
    return true;
}
static_assert(DetectionCodesLandOnTheTrail());

// The neighbour bits of each heading's front.
constexpr std::array<uint32_t, 8> FrontBits = [] {
    std::array<uint32_t, 8> bits{};
    for (size_t h = 0; h < bits.size(); ++h)
        bits[h] = NeighbourBits(ExploreFrontTable[h]);
    return bits;
}();

}  // namespace

void ExploreTurn(TSimulation& sim, TAnt& ant, const TNeighbours& around) {
    RandomTurn(sim.RandomState, sim.Params.TurnProbability, ant);
    if (const TCodedOffset* trail =
            FirstOf<ExploreTrailDetection>(around.Within(TrailMarkFirst, TrailHead))) {
        Face(ant, trail->Heading);
        ant.Exploring = false;
    }
}

void ExploreTurn(TSimulation& sim, TAnt& ant) {
    ExploreTurn(sim, ant, TNeighbours::Of(sim.World, ant.X, ant.Y));
}

template <typename Writes>
void ExploreStep(TSimulation& sim, TAnt& ant, int32_t n, const TNeighbours& around) {
    TWorld& world = sim.World;
    const size_t h = HeadingIndex(ant.Heading);
    const TOffset step = ExploreHeadingTable[h];

    const bool frontFree = (around.Equal(FreeColour) & FrontBits[h]) == FrontBits[h];
    if (frontFree) {
        Writes::Set(world, ant.X, ant.Y, n);
        ant.UnderColour = FreeColour;
        MoveBy(ant, step);
        Writes::Set(world, ant.X, ant.Y, n);
        return;
    }

    const int32_t target = world.Pixel(ant.X + step.Dx, ant.Y + step.Dy);
    if (IsNestGround(target) || (target == FreeColour && IsNestGround(ant.UnderColour))) {
        Writes::Set(world, ant.X, ant.Y, ant.UnderColour);
        MoveBy(ant, step);
        ant.UnderColour = target;
        Writes::Set(world, ant.X, ant.Y, n);
    }
}

template <typename Writes>
void ExploreStep(TSimulation& sim, TAnt& ant, int32_t n) {
    ExploreStep<Writes>(sim, ant, n, TNeighbours::Of(sim.World, ant.X, ant.Y));
}

void ExploreStep(TSimulation& sim, TAnt& ant, int32_t n) {
    WithWritesOf(sim.World, [&]<typename W>() { return ExploreStep<W>(sim, ant, n); });
}
template void ExploreStep<TPlainWrites>(TSimulation& sim, TAnt& ant, int32_t n);
template void ExploreStep<TWatchedWrites>(TSimulation& sim, TAnt& ant, int32_t n);
template void ExploreStep<TPlainWrites>(TSimulation& sim, TAnt& ant, int32_t n,
                                        const TNeighbours& around);
template void ExploreStep<TWatchedWrites>(TSimulation& sim, TAnt& ant, int32_t n,
                                          const TNeighbours& around);

}  // namespace sotrilka
