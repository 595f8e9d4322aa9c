// SPDX-License-Identifier: GPL-3.0-or-later
// The simulation state: the raster, the parameter block, the agent arrays and the
// random source, with the operations that start a world over.
#pragma once

#include <cstdint>

#include "world/agents.h"
#include "world/parameters.h"
#include "world/random.h"
#include "world/raster.h"

namespace sotrilka {

enum class TProgram : uint8_t {
    Full,      // ants, guards and predators
    AntsOnly,  // the tick has no guards phase and no predators phase
};

// Running totals of what happened, for statistics. Only the behaviours that make the
// events write them, and nothing reads them back: they leave every pixel and draw alone.
struct TTotals {
    uint64_t FoodTaken = 0;     // food pixels taken by ants
    uint64_t GuardsKilled = 0;  // guards lost in fights
    uint64_t PredatorsKilled = 0;
    uint64_t PeriodicResets = 0;  // resets made by the tick at the end of a period
    uint64_t FoodDelivered = 0;   // loads of food let go of on nest ground
};

struct TSimulation {
    TWorld World;
    TParameters Params;
    TAnts Ants{};
    TGuards Guards{};
    TPredators Predators{};
    TRandomState RandomState;
    TProgram Program = TProgram::Full;
    TTotals Totals;

    // ShowWorld only counts: a program reads the count after a tick (or after a command
    // that resets) and draws the raster at its next paint, however often it was asked in
    // between. The core never calls a program back.
    uint64_t ShowCount = 0;
};

// The guards in use: slots 0 .. GuardsInUse - 1, drawn in GuardColourBase + slot.
inline int32_t GuardsInUse(const TParameters& params) {
    const int32_t n = params.GuardLimit - GuardColourBase;
    return n < 0 ? 0 : n > GuardSlots ? GuardSlots : n;
}

// The predators in use: slots 0 .. PredatorsInUse - 1.
inline int32_t PredatorsInUse(const TParameters& params) {
    return params.PredatorCount > PredatorSlots ? PredatorSlots : params.PredatorCount;
}

inline void ShowWorld(TSimulation& sim) {
    ++sim.ShowCount;
}

// The nest disc of NestRadius in NestColour around the raster's centre.
void PaintNest(TSimulation& sim);

// Clears agents' paint, seeds every agent in use, paints the nest and shows the world.
void ResetWorld(TSimulation& sim);

// Start-up before the picture is loaded: an empty raster and the default parameters.
void StartUp(TSimulation& sim);

}  // namespace sotrilka
