// SPDX-License-Identifier: GPL-3.0-or-later
// sotrilka_tick_driver <scenario> <ticks> [--no-resets] [--hash-every K] [--stats]
//
// Runs the ticks of one scenario (default, max_counts, max_counts_4096, ants_only) and
// prints how many agent steps they made. Under callgrind (--collect-atstart=no) only
// the ticks are counted, not loading and seeding; with --no-resets the ticks that begin
// with a periodic reset are left out of the count as well. --hash-every prints a hash
// of the raster and the random state every K ticks, to compare two builds. --stats counts
// after every tick and formats the row as --stats does (counted with the tick).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/scenarios.h"
#include "observe/statistics.h"
#include "tick/tick.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SOTRILKA_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define SOTRILKA_COLLECT() ((void)0)
#endif

namespace {

uint64_t Hash(const sotrilka::TSimulation& sim) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (int32_t v : sim.World.Pixels)
        mix(static_cast<uint32_t>(v));
    mix(sim.RandomState.S);
    mix(sim.Params.TickCount);
    return h;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: sotrilka_tick_driver default|max_counts|max_counts_4096|ants_only "
                 "<ticks> [--no-resets] [--hash-every K] [--stats]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace sotrilka;
    if (argc < 3) return Usage();
    const auto scenario = bench::ScenarioNamed(argv[1]);
    const long ticks = std::strtol(argv[2], nullptr, 10);
    if (!scenario || ticks <= 0) return Usage();
    bool skipResets = false;
    bool stats = false;
    long hashEvery = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--no-resets") {
            skipResets = true;
        } else if (a == "--stats") {
            stats = true;
        } else if (a == "--hash-every" && i + 1 < argc) {
            hashEvery = std::strtol(argv[++i], nullptr, 10);
        } else {
            return Usage();
        }
    }

    TSimulation sim = bench::MakeScenario(*scenario);
    observe::TickCounter counter;
    observe::CountsRowWriter rowWriter;
    std::string rows;
    uint64_t written = 0;
    int64_t steps = 0, countedSteps = 0, countedTicks = 0, resets = 0;
    for (long t = 1; t <= ticks; ++t) {
        const bool resetTick = bench::NextTickResets(sim);
        const int64_t s = bench::AgentStepsOfNextTick(sim);
        const bool counted = !(skipResets && resetTick);
        if (counted) SOTRILKA_COLLECT();
        SimulationTick(sim);
        if (stats) {
            rowWriter.append(static_cast<uint64_t>(t), sim.Params.TickCount, counter.count(sim),
                             rows);
            if (rows.size() > (1 << 15)) {
                written += rows.size();
                rows.clear();
            }
        }
        if (counted) SOTRILKA_COLLECT();
        steps += s;
        resets += resetTick;
        if (counted) {
            countedSteps += s;
            ++countedTicks;
        }
        if (hashEvery > 0 && t % hashEvery == 0)
            std::printf("tick %ld hash %016llx\n", t, static_cast<unsigned long long>(Hash(sim)));
    }
    std::printf(
        "scenario %s ticks %ld resets %lld agent_steps %lld counted_ticks %lld "
        "counted_steps %lld row_bytes %llu\n",
        argv[1], ticks, static_cast<long long>(resets), static_cast<long long>(steps),
        static_cast<long long>(countedTicks), static_cast<long long>(countedSteps),
        static_cast<unsigned long long>(written + rows.size()));
    return 0;
}
