// SPDX-License-Identifier: GPL-3.0-or-later
// The worlds and parameter sets that the benchmarks and the callgrind driver run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "world/simulation.h"

namespace sotrilka::bench {

enum class TScenario : uint8_t {
    Default,         // shipped default world, default parameters, full program
    MaxCounts,       // shipped default world, 255 ants, 100 guards, 100 predators
    MaxCountsLarge,  // the same counts on a generated 4096 x 4096 world
    AntsOnly,        // shipped default world, 255 ants, ants-only program
};

std::string_view NameOf(TScenario scenario);
std::optional<TScenario> ScenarioNamed(std::string_view name);

// The shipped default world, read without a window toolkit. Aborts with a message when
// the file is missing: every figure depends on it.
void LoadDefaultWorld(TWorld& world);

// White ground with scattered food patches and grey blocks, the middle kept clear for
// the nest. Always the same picture for the same size.
void GenerateWorld(TWorld& world, int32_t width, int32_t height);

void ApplyMaxCounts(TParameters& params);

// Started up, world loaded, counts applied, reset, running.
TSimulation MakeScenario(TScenario scenario);

// The agent steps the next SimulationTick will make, read before it runs. A tick that
// resets the world steps every guard and predator in use, since the reset revives them.
int64_t AgentStepsOfNextTick(const TSimulation& sim);

// Whether the next SimulationTick begins with a periodic reset.
inline bool NextTickResets(const TSimulation& sim) {
    return sim.Params.TickCount > sim.Params.WorldResetPeriod;
}

}  // namespace sotrilka::bench
