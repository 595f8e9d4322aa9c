#include "predators/predator_tick.h"

#include <array>
#include <limits>

#include "guards/patrol_headings.h"

namespace sotrilka {

namespace {

// The predator's scan, NW N NE E SE S SW W, with the heading a raid step in that
// direction sets.
struct TRaidDirection {
    int8_t Dx;
    int8_t Dy;
    uint8_t Heading;
};

inline constexpr std::array<TRaidDirection, 8> RaidDirections{{
    {-1, -1, 1},
    {0, -1, 2},
    {+1, -1, 3},
    {+1, 0, 4},
    {+1, +1, 5},
    {0, +1, 6},
    {-1, +1, 7},
    {-1, 0, 0},
}};

// One draw to turn clockwise, two otherwise.
void Turn(TSimulation& sim, TPredator& predator) {
    const auto p = static_cast<double>(sim.Params.TurnProbability);
    if (RandomReal(sim.RandomState) > 1.0 - p) {
        predator.Heading = TurnClockwise(predator.Heading);
    } else if (RandomReal(sim.RandomState) < p) {
        predator.Heading = TurnAnticlockwise(predator.Heading);
    }
}

void CountGuards(const TWorld& world, TPredator& predator) {
    for (const TRaidDirection& d : RaidDirections) {
        const int32_t c = world.Pixel(predator.X + d.Dx, predator.Y + d.Dy);
        if (!IsGuardColour(c)) continue;
        ++predator.AdjacentGuards;
        predator.Opponent = c;
    }
}

// Counts the ticks in a row with the same single guard beside the predator; true when
// that guard has been beside it for longer than FightLength and is killed.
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
    sim.World.SetPixel(guard.X, guard.Y, FreeColour);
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

bool Raid(TSimulation& sim, TPredator& predator) {
    TWorld& world = sim.World;
    const TRaidDirection* d =
        FirstNeighbour(world, predator.X, predator.Y, RaidDirections, IsNestGround);
    if (!d) return false;
    predator.Heading = d->Heading;
    world.SetPixel(predator.X, predator.Y, predator.UnderColour);
    // Not drawn inside the nest; the pixel it leaves next is eaten.
    predator.UnderColour = FreeColour;
    predator.X += d->Dx;
    predator.Y += d->Dy;
    LowerTickCount(sim.Params);
    ShowWorld(sim);
    return true;
}

void Roam(TSimulation& sim, TPredator& predator) {
    TWorld& world = sim.World;
    world.SetPixel(predator.X, predator.Y, predator.UnderColour);
    const TOffset d = PatrolStep(predator.Heading);
    predator.X += d.Dx;
    predator.Y += d.Dy;
    // Twice the centre: for an even size that is one column (row) past the raster.
    const int32_t maxX = 2 * (world.Width / 2);
    const int32_t maxY = 2 * (world.Height / 2);
    if (predator.X < 0) ++predator.X;
    if (predator.Y < 0) ++predator.Y;
    if (predator.X > maxX) --predator.X;
    if (predator.Y > maxY) --predator.Y;
    predator.UnderColour = world.Pixel(predator.X, predator.Y);
    world.SetPixel(predator.X, predator.Y, PredatorColour);
    ShowWorld(sim);
}

}  // namespace

void PredatorTick(TSimulation& sim, TPredator& predator) {
    const int32_t previousOpponent = predator.Opponent;
    predator.AdjacentGuards = 0;
    Turn(sim, predator);
    CountGuards(sim.World, predator);

    if (predator.AdjacentGuards >= 2) {
        predator.Active = false;
        ++sim.Totals.PredatorsKilled;
        sim.World.SetPixel(predator.X, predator.Y, FreeColour);
        PaintNest(sim);
        ShowWorld(sim);
        return;
    }
    if (Fight(sim, predator, previousOpponent)) return;
    if (Raid(sim, predator)) return;
    Roam(sim, predator);
}

}  // namespace sotrilka
