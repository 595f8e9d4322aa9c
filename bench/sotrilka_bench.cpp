// SPDX-License-Identifier: GPL-3.0-or-later
// Google Benchmark scenarios for the tick, the world reset and the alarm.
// Every tick benchmark runs a fixed number of ticks from a fresh world, so each
// repetition crosses the same periodic resets; ticks with and without a reset are
// timed apart in the counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/scenarios.h"
#include "guards/guard_watch.h"
#include "tick/tick.h"
#include "world/settings.h"

namespace sotrilka::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void RunTicks(benchmark::State& state, TScenario scenario) {
    TSimulation sim = MakeScenario(scenario);
    int64_t steps = 0, plainTicks = 0, resetTicks = 0;
    Clock::duration plainTime{}, resetTime{};
    Clock::time_point segment = Clock::now();
    // The clock is read only at the boundaries of reset ticks, not in every tick.
    for (auto _ : state) {
        const bool resets = NextTickResets(sim);
        steps += AgentStepsOfNextTick(sim);
        if (resets) {
            const Clock::time_point start = Clock::now();
            plainTime += start - segment;
            SimulationTick(sim);
            segment = Clock::now();
            resetTime += segment - start;
            ++resetTicks;
        } else {
            SimulationTick(sim);
            ++plainTicks;
        }
    }
    plainTime += Clock::now() - segment;
    benchmark::DoNotOptimize(sim.World.Pixels.data());

    if (resetTicks == 0) state.SkipWithError("ran no periodic reset: raise the tick count");
    state.counters["agent_steps/s"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["steps/tick"] =
        static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["resets"] = static_cast<double>(resetTicks);
    state.counters["us/tick_no_reset"] = Micros(plainTime) / static_cast<double>(plainTicks);
    state.counters["us/tick_with_reset"] =
        resetTicks ? Micros(resetTime) / static_cast<double>(resetTicks) : 0.0;
}

void BM_TickDefault(benchmark::State& state) {
    RunTicks(state, TScenario::Default);
}
void BM_TickMaxCounts(benchmark::State& state) {
    RunTicks(state, TScenario::MaxCounts);
}
void BM_TickMaxCounts4096(benchmark::State& state) {
    RunTicks(state, TScenario::MaxCountsLarge);
}
void BM_TickAntsOnly(benchmark::State& state) {
    RunTicks(state, TScenario::AntsOnly);
}

// Enough ticks to cross several resets (WorldResetPeriod 1000) in every repetition.
BENCHMARK(BM_TickDefault)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_TickMaxCounts)->Unit(benchmark::kMicrosecond)->Iterations(10000);
BENCHMARK(BM_TickMaxCounts4096)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_TickAntsOnly)->Unit(benchmark::kMicrosecond)->Iterations(10000);

// Scenario 3 against scenario 2 on a shared machine: the two worlds take turns in blocks
// of ticks, so that both see the same load, and only ticks without a reset are timed.
void BM_TickSizeRatio(benchmark::State& state) {
    TSimulation small = MakeScenario(TScenario::MaxCounts);
    TSimulation large = MakeScenario(TScenario::MaxCountsLarge);
    Clock::duration smallTime{}, largeTime{};
    int64_t smallTicks = 0, largeTicks = 0;
    auto block = [](TSimulation& sim, Clock::duration& time, int64_t& ticks) {
        for (int i = 0; i < 250; ++i) {
            if (NextTickResets(sim)) {
                SimulationTick(sim);
                continue;
            }
            const Clock::time_point start = Clock::now();
            SimulationTick(sim);
            time += Clock::now() - start;
            ++ticks;
        }
    };
    for (auto _ : state) {
        block(small, smallTime, smallTicks);
        block(large, largeTime, largeTicks);
    }
    const double smallUs = Micros(smallTime) / static_cast<double>(smallTicks);
    const double largeUs = Micros(largeTime) / static_cast<double>(largeTicks);
    state.counters["us/tick_default"] = smallUs;
    state.counters["us/tick_4096"] = largeUs;
    state.counters["ratio"] = largeUs / smallUs;
}
// 20 blocks of 250 ticks on each world: five periodic resets each.
BENCHMARK(BM_TickSizeRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

// A reset after a stretch of running, so that the clearing pass has paint to wipe.
void RunReset(benchmark::State& state, TScenario scenario) {
    TSimulation sim = MakeScenario(scenario);
    for (int i = 0; i < 500; ++i)
        SimulationTick(sim);
    for (auto _ : state) {
        ResetWorld(sim);
        benchmark::DoNotOptimize(sim.World.Pixels.data());
    }
    state.counters["agents_seeded/s"] = benchmark::Counter(
        static_cast<double>(AgentStepsOfNextTick(sim)) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["pixels"] = static_cast<double>(sim.World.Pixels.size());
}

void BM_ResetDefault(benchmark::State& state) {
    RunReset(state, TScenario::Default);
}
void BM_ResetMaxCounts4096(benchmark::State& state) {
    RunReset(state, TScenario::MaxCountsLarge);
}
BENCHMARK(BM_ResetDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResetMaxCounts4096)->Unit(benchmark::kMillisecond);

// One guard at the nest centre with a predator to its right, on the default world.
struct TAlarmScene {
    TSimulation Sim;
    TGuard Guard;
};

TAlarmScene MakeAlarmScene(int nestRadius) {
    TAlarmScene scene{MakeScenario(TScenario::Default), {}};
    TSimulation& sim = scene.Sim;
    ApplySetting(sim.Params, TSettingId::NestRadius, nestRadius);
    ResetWorld(sim);
    scene.Guard = sim.Guards[0];
    scene.Guard.X = sim.World.Width / 2;
    scene.Guard.Y = sim.World.Height / 2;
    return scene;
}

void PaintFreshNest(TAlarmScene& scene) {
    PaintNest(scene.Sim);
    scene.Sim.World.SetPixel(scene.Guard.X, scene.Guard.Y, GuardColourBase);
    scene.Sim.World.SetPixel(scene.Guard.X + 1, scene.Guard.Y, PredatorColour);
}

// The guard's watch, as its step makes it.
bool Watch(TAlarmScene& scene) {
    TSimulation& sim = scene.Sim;
    TGuard& guard = scene.Guard;
    return WithWritesOf(sim.World, [&](auto writes) {
        return GuardWatch(sim, writes, guard, TNeighbours::Of(sim.World, guard.X, guard.Y));
    });
}

// Every alarm paints its rings over plain nest floor; the repaint between alarms is
// not timed.
void BM_AlarmFresh(benchmark::State& state) {
    TAlarmScene scene = MakeAlarmScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PaintFreshNest(scene);
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(Watch(scene));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["alarms/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AlarmFresh)->Arg(25)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The guard raises the alarm again with the predator still beside it: the rings are
// already shaded, so it only reads.
void BM_AlarmRepeated(benchmark::State& state) {
    TAlarmScene scene = MakeAlarmScene(static_cast<int>(state.range(0)));
    PaintFreshNest(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(Watch(scene));
    state.counters["alarms/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AlarmRepeated)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace sotrilka::bench

// Five repetitions of everything with their median, as `make bench` reports them;
// arguments given on the command line come later and so take precedence.
int main(int argc, char** argv) {
    std::vector<std::string> defaults{"--benchmark_repetitions=5",
                                      "--benchmark_display_aggregates_only=true"};
    std::vector<char*> args{argv[0]};
    for (std::string& d : defaults)
        args.push_back(d.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
