// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/scenarios.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bmp24.h"
#include "world/random.h"
#include "world/settings.h"

namespace sotrilka::bench {

namespace {

// Builds simulations that are ready to tick and predicts how many agent steps their next tick
// makes. MakeScenario starts a simulation up, gives it a world read from a bitmap or generated,
// sets the counts and the program, and only then resets it, so that the reset works on the final
// setup. These names are indexed by the value of TScenario, so their order must follow the enum.
constexpr std::array<std::string_view, 4> ScenarioNames{"default", "max_counts", "max_counts_4096",
                                                        "ants_only"};

// Nothing is clipped: the block must lie wholly inside the raster. With width 100, x0 5 and y0 2,
// the first row starts at index 205.
void PaintBlock(std::vector<int32_t>& px, int32_t width, int32_t x0, int32_t y0, int32_t w,
                int32_t h, int32_t colour) {
    for (int32_t y = y0; y < y0 + h; ++y)
        std::fill_n(px.begin() + static_cast<ptrdiff_t>(y) * width + x0, w, colour);
}

}  // namespace

std::string_view NameOf(TScenario scenario) {
    return ScenarioNames[static_cast<size_t>(scenario)];
}

// The match is exact, and the index found is the enum value: "ants_only" at 3 gives AntsOnly.
std::optional<TScenario> ScenarioNamed(std::string_view name) {
    for (size_t i = 0; i < ScenarioNames.size(); ++i) {
        if (ScenarioNames[i] == name) return static_cast<TScenario>(i);
    }
    return std::nullopt;
}

void LoadDefaultWorld(TWorld& world) {
    const std::string file = std::string(SOTRILKA_ASSETS_DIR) + "/prostredi1.bmp";
    if (auto error = LoadBmp24(file, world)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error->c_str());
        std::exit(2);
    }
}

void GenerateWorld(TWorld& world, int32_t width, int32_t height) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<int32_t> px;
    // Reserving allocates without writing the pixels, and the later assign fits this capacity, so
    // the advised buffer is the one filled.
    px.reserve(n);
    // With SOTRILKA_BENCH_HUGE_PAGES=1 the raster asks for transparent huge pages before its
    // first touch (the kernel's "madvise" mode), to measure what the TLB misses cost.
    if (const char* huge = std::getenv("SOTRILKA_BENCH_HUGE_PAGES"); huge && huge[0] == '1') {
        const auto at = reinterpret_cast<uintptr_t>(px.data());
        constexpr uintptr_t Huge = uintptr_t{2} << 20;
        // Rounding the start up and the end down keeps whole 2 MiB pages only. A 64 MiB raster
        // starting 1 MiB past a boundary gets 31 of them.
        const uintptr_t from = (at + Huge - 1) & ~(Huge - 1);
        const uintptr_t to = (at + n * sizeof(int32_t)) & ~(Huge - 1);
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    px.assign(n, FreeColour);
    // About the default world's mix: 1.3 % food, 3.6 % obstacles.
    TRandomState layout{20240601u};
    const int64_t area = int64_t{width} * height;
    const int32_t cx = width / 2, cy = height / 2;
    // Both sides of the world must exceed `side`, or the unsigned bounds wrap. Skipped blocks are
    // not drawn again and blocks may overlap, so `count` is an upper limit.
    auto place = [&](int64_t count, int32_t side, int32_t colour) {
        for (int64_t i = 0; i < count; ++i) {
            const auto x =
                static_cast<int32_t>(Random(layout, static_cast<uint32_t>(width - side)));
            const auto y =
                static_cast<int32_t>(Random(layout, static_cast<uint32_t>(height - side)));
            // Room for the largest nest (radius 100) and its alarm rings.
            if (std::abs(x + side / 2 - cx) < 120 && std::abs(y + side / 2 - cy) < 120) continue;
            PaintBlock(px, width, x, y, side, side, colour);
        }
    };
    // Pixels wanted over pixels per block: 4096 x 4096 gives 3407 food blocks, then 2359 grey
    // ones, which cover food where they meet.
    place(area * 13 / 1000 / 64, 8, FoodColour);
    place(area * 36 / 1000 / 256, 16, 0x808080);
    world.Assign(width, height, std::move(px));
}

void ApplyMaxCounts(TParameters& params) {
    ApplySetting(params, TSettingId::AntCount, 255);
    ApplySetting(params, TSettingId::GuardCount, 100);
    ApplySetting(params, TSettingId::PredatorCount, 100);
}

TSimulation MakeScenario(TScenario scenario) {
    TSimulation sim;
    StartUp(sim);
    if (scenario == TScenario::MaxCountsLarge) {
        GenerateWorld(sim.World, 4096, 4096);
    } else {
        LoadDefaultWorld(sim.World);
    }
    if (scenario != TScenario::Default) ApplyMaxCounts(sim.Params);
    if (scenario == TScenario::AntsOnly) sim.Program = TProgram::AntsOnly;
    ResetWorld(sim);
    sim.Params.Running = true;
    return sim;
}

int64_t AgentStepsOfNextTick(const TSimulation& sim) {
    const TParameters& params = sim.Params;
    if (!params.Running) return 0;
    int64_t steps = params.AntCount;
    if (sim.Program == TProgram::AntsOnly) return steps;
    // GuardLimit is a colour, so its distance from the base colour is the number of guards.
    const int32_t guards = std::clamp(params.GuardLimit - GuardColourBase, 0, GuardSlots);
    const int predators = std::min<int>(params.PredatorCount, PredatorSlots);
    if (NextTickResets(sim)) return steps + guards + predators;
    for (int32_t k = 0; k < guards; ++k)
        steps += sim.Guards[k].Active;
    for (int p = 0; p < predators; ++p)
        steps += sim.Predators[p].Active;
    return steps;
}

}  // namespace sotrilka::bench
