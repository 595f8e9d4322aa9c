// SPDX-License-Identifier: GPL-3.0-or-later
#include "predators/predator_tick.h"

#include <array>
#include <bit>
#include <limits>

#include "world/grid.h"

namespace sotrilka {

namespace {

// The predator's scan, NW N NE E SE S SW W, with the heading a raid step in that
// direction sets.
inline constexpr const std::array<TCodedOffset, 8>& RaidDirections = CodedClockwiseFromUpperLeft;

// Predators roam by the guards' patrol heading table.
inline constexpr const std::array<TOffset, 8>& RoamHeadingTable = HeadingSteps;

// The last guard in scan order is the opponent.
SOTRILKA_ALWAYS_INLINE void CountGuards(const TWorld& world, TPredator& predator,
                                        const TNeighbours& around) {
    const uint32_t guards = around.Within(GuardColourBase, GuardColourLast);
    if (guards == 0) return;
    static_assert(ClockwiseRotationOf(RaidDirections) == 0);
    predator.AdjacentGuards = static_cast<uint8_t>(predator.AdjacentGuards + std::popcount(guards));
    const TCodedOffset& last = RaidDirections[static_cast<size_t>(31 - std::countl_zero(guards))];
    predator.Opponent = world.Pixel(WrapAdd(predator.X, last.Dx), WrapAdd(predator.Y, last.Dy));
}

// Counts the ticks in a row with the same single guard beside the predator; true when
// that guard has been beside it for longer than FightLength and is killed.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE bool Fight(TSimulation& sim, Writes writes, TPredator& predator,
                                  int32_t previousOpponent) {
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
    writes.Set(sim.World, guard.X, guard.Y, FreeColour);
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

template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE bool Raid(TSimulation& sim, Writes writes, TPredator& predator,
                                 const TNeighbours& around) {
    TWorld& world = sim.World;
    const TCodedOffset* d = FirstOf<RaidDirections>(around.Within(NestShadeFirst, NestShadeLast));
    if (!d) return false;
    Face(predator, d->Heading);
    writes.Set(world, predator.X, predator.Y, predator.UnderColour);
    // Not drawn inside the nest; the pixel it leaves next is eaten.
    predator.UnderColour = FreeColour;
    MoveBy(predator, *d);
    LowerTickCount(sim.Params);
    ShowWorld(sim);
    return true;
}

template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void Roam(TSimulation& sim, Writes writes, TPredator& predator,
                                 const TNeighbours& around) {
    TWorld& world = sim.World;
    TOffset d = RoamHeadingTable[HeadingIndex(predator.Heading)];
    // A step from inside the raster lands inside it. Near the edge the predator stays
    // within twice the centre: for an even size that is one column (row) past the raster.
    if (!around.Inside()) {
        const int32_t maxX = 2 * (world.Width / 2);
        const int32_t maxY = 2 * (world.Height / 2);
        const int32_t x = WrapAdd(predator.X, d.Dx);
        const int32_t y = WrapAdd(predator.Y, d.Dy);
        d.Dx = static_cast<int8_t>(d.Dx + (x < 0) - (x > maxX));
        d.Dy = static_cast<int8_t>(d.Dy + (y < 0) - (y > maxY));
    }
    SetBeside(world, writes, around, predator.X, predator.Y, 0, 0, predator.UnderColour);
    predator.UnderColour = PixelBeside(world, around, predator.X, predator.Y, d.Dx, d.Dy);
    SetBeside(world, writes, around, predator.X, predator.Y, d.Dx, d.Dy, PredatorColour);
    MoveBy(predator, d);
    ShowWorld(sim);
}

// PredatorTick, expanded in place in the predators' phase.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void TickInPlace(TSimulation& sim, Writes writes, TPredator& predator,
                                        const TTurnBounds& turn) {
    const int32_t previousOpponent = predator.Opponent;
    predator.AdjacentGuards = 0;
    TurnWithin(sim.RandomState, turn, predator);
    // Nothing is written before the raid: its scan reads the same neighbours.
    WithNeighbours(sim.World, predator.X, predator.Y,
                   [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
                       CountGuards(sim.World, predator, around);

                       if (predator.AdjacentGuards >= 2) {
                           predator.Active = false;
                           ++sim.Totals.PredatorsKilled;
                           writes.Set(sim.World, predator.X, predator.Y, FreeColour);
                           PaintNest(sim);
                           ShowWorld(sim);
                           return;
                       }
                       if (Fight(sim, writes, predator, previousOpponent)) return;
                       if (Raid(sim, writes, predator, around)) return;
                       Roam(sim, writes, predator, around);
                   });
}

}  // namespace

template <PixelWrites Writes>
void PredatorTick(TSimulation& sim, Writes writes, TPredator& predator) {
    TickInPlace(sim, writes, predator, RandomTurnBounds(sim.Params.TurnProbability));
}

template <PixelWrites Writes>
void PredatorTicks(TSimulation& sim, Writes writes, int32_t count) {
    // A predator's tick changes the parameters' TickCount only.
    const TTurnBounds turn = RandomTurnBounds(sim.Params.TurnProbability);
    for (int32_t p = 0; p < count; ++p) {
        TPredator& predator = sim.Predators[static_cast<size_t>(p)];
        if (predator.Active) TickInPlace(sim, writes, predator, turn);
    }
}

// For the tick, in its own library.
template void PredatorTick(TSimulation& sim, TPlainWrites writes, TPredator& predator);
template void PredatorTick(TSimulation& sim, TWatchedWrites writes, TPredator& predator);
template void PredatorTicks(TSimulation& sim, TPlainWrites writes, int32_t count);
template void PredatorTicks(TSimulation& sim, TWatchedWrites writes, int32_t count);

}  // namespace sotrilka
