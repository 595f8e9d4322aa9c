// SPDX-License-Identifier: GPL-3.0-or-later
#include "predators/predator_tick.h"

#include <array>
#include <limits>

#include "world/grid.h"

namespace sotrilka {

namespace {

// The predator's scan, NW N NE E SE S SW W, with the heading a raid step in that
// direction sets.
inline constexpr const std::array<TCodedOffset, 8>& RaidDirections = CodedClockwiseFromUpperLeft;

// Predators roam by the guards' patrol heading table.
inline constexpr const std::array<TOffset, 8>& RoamHeadingTable = HeadingSteps;

void CountGuards(const TWorld& world, TPredator& predator) {
    for (const TCodedOffset& d : RaidDirections) {
        const int32_t c = world.Pixel(predator.X + d.Dx, predator.Y + d.Dy);
        if (!IsGuardColour(c)) continue;
        ++predator.AdjacentGuards;
        predator.Opponent = c;
    }
}

// Counts the ticks in a row with the same single guard beside the predator; true when
// that guard has been beside it for longer than FightLength and is killed.
template <typename Writes>
bool Fight(TSimulation& sim, TPredator& predator, int32_t previousOpponent) {
    if (predator.AdjacentGuards == 0) {
        predator.FightTicks = 0;
    } else if (predator.Opponent != previousOpponent) {
        predator.FightTicks = 1;
    } else if (predator.FightTicks < std::numeric_limits<uint16_t>::max()) {
        ++predator.FightTicks;
    }

    if (predator.FightTicks <= sim.Params.FightLength || !IsGuardColour(predator.Opponent)) {
        return false;
    }
    TGuard& guard = sim.Guards[static_cast<size_t>(predator.Opponent - GuardColourBase)];
    guard.Active = false;
    Writes::Set(sim.World, guard.X, guard.Y, FreeColour);
    predator.FightTicks = 0;
    ++sim.Totals.GuardsKilled;
    ShowWorld(sim);
    return true;
}

// Each step into the nest takes the tick counter back, by two where one would leave it
// just short of a repaint or still past the reset period.
void LowerTickCount(TParameters& params) {
    const int32_t tick = params.TickCount;
    const bool twice = tick + 1 == params.NestRedrawPeriod || tick > params.WorldResetPeriod;
    params.TickCount = static_cast<uint16_t>(tick - (twice ? 2 : 1));
}

template <typename Writes>
bool Raid(TSimulation& sim, TPredator& predator) {
    TWorld& world = sim.World;
    const TCodedOffset* d =
        FirstNeighbour(world, predator.X, predator.Y, RaidDirections, IsNestGround);
    if (!d) return false;
    Face(predator, d->Heading);
    Writes::Set(world, predator.X, predator.Y, predator.UnderColour);
    // Not drawn inside the nest; the pixel it leaves next is eaten.
    predator.UnderColour = FreeColour;
    MoveBy(predator, *d);
    LowerTickCount(sim.Params);
    ShowWorld(sim);
    return true;
}

template <typename Writes>
void Roam(TSimulation& sim, TPredator& predator) {
    TWorld& world = sim.World;
    Writes::Set(world, predator.X, predator.Y, predator.UnderColour);
    MoveBy(predator, RoamHeadingTable[HeadingIndex(predator.Heading)]);
    // Twice the centre: for an even size that is one column (row) past the raster.
    const int32_t maxX = 2 * (world.Width / 2);
    const int32_t maxY = 2 * (world.Height / 2);
    if (predator.X < 0) ++predator.X;
    if (predator.Y < 0) ++predator.Y;
    if (predator.X > maxX) --predator.X;
    if (predator.Y > maxY) --predator.Y;
    predator.UnderColour = world.Pixel(predator.X, predator.Y);
    Writes::Set(world, predator.X, predator.Y, PredatorColour);
    ShowWorld(sim);
}

}  // namespace

template <typename Writes>
void PredatorTick(TSimulation& sim, TPredator& predator) {
    const int32_t previousOpponent = predator.Opponent;
    predator.AdjacentGuards = 0;
    RandomTurn(sim.RandomState, sim.Params.TurnProbability, predator);
    CountGuards(sim.World, predator);

    if (predator.AdjacentGuards >= 2) {
        predator.Active = false;
        ++sim.Totals.PredatorsKilled;
        Writes::Set(sim.World, predator.X, predator.Y, FreeColour);
        PaintNest(sim);
        ShowWorld(sim);
        return;
    }
    if (Fight<Writes>(sim, predator, previousOpponent)) return;
    if (Raid<Writes>(sim, predator)) return;
    Roam<Writes>(sim, predator);
}

void PredatorTick(TSimulation& sim, TPredator& predator) {
    WithWritesOf(sim.World, [&]<typename W>() { return PredatorTick<W>(sim, predator); });
}
template void PredatorTick<TPlainWrites>(TSimulation& sim, TPredator& predator);
template void PredatorTick<TWatchedWrites>(TSimulation& sim, TPredator& predator);

}  // namespace sotrilka
