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
    predator.Opponent = world.Pixel(predator.X + last.Dx, predator.Y + last.Dy);
}

// Counts the ticks in a row with the same single guard beside the predator; true when
// that guard has been beside it for longer than FightLength and is killed.
template <typename Writes>
SOTRILKA_ALWAYS_INLINE bool Fight(TSimulation& sim, TPredator& predator, int32_t previousOpponent) {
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
SOTRILKA_ALWAYS_INLINE bool Raid(TSimulation& sim, TPredator& predator, const TNeighbours& around) {
    TWorld& world = sim.World;
    const TCodedOffset* d = FirstOf<RaidDirections>(around.Within(NestShadeFirst, NestShadeLast));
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
SOTRILKA_ALWAYS_INLINE void Roam(TSimulation& sim, TPredator& predator, const TNeighbours& around) {
    TWorld& world = sim.World;
    if (around.Inside()) {
        // A step from inside the raster lands inside it: nothing to hold back.
        const TOffset d = RoamHeadingTable[HeadingIndex(predator.Heading)];
        SetBeside<Writes>(world, around, predator.X, predator.Y, 0, 0, predator.UnderColour);
        predator.UnderColour = PixelBeside(world, around, predator.X, predator.Y, d.Dx, d.Dy);
        SetBeside<Writes>(world, around, predator.X, predator.Y, d.Dx, d.Dy, PredatorColour);
        MoveBy(predator, d);
        ShowWorld(sim);
        return;
    }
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
    // Nothing is written before the raid: its scan reads the same neighbours.
    WithNeighbours(sim.World, predator.X, predator.Y,
                   [&](const TNeighbours& around) SOTRILKA_INLINE_LAMBDA {
                       CountGuards(sim.World, predator, around);

                       if (predator.AdjacentGuards >= 2) {
                           predator.Active = false;
                           ++sim.Totals.PredatorsKilled;
                           Writes::Set(sim.World, predator.X, predator.Y, FreeColour);
                           PaintNest(sim);
                           ShowWorld(sim);
                           return;
                       }
                       if (Fight<Writes>(sim, predator, previousOpponent)) return;
                       if (Raid<Writes>(sim, predator, around)) return;
                       Roam<Writes>(sim, predator, around);
                   });
}

SOTRILKA_WRITES_ENTRY(void, PredatorTick, (TSimulation & sim, TPredator& predator),
                      (sim, predator));

}  // namespace sotrilka
