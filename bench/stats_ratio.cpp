// SPDX-License-Identifier: GPL-3.0-or-later
// sotrilka_stats_ratio [ticks]
//
// What counting costs a run, measured in one process so that every way sees the same
// load: plain ticks, ticks with a row of counts after each as --stats writes it (counts
// kept from the writes, and counted afresh as before), and a sweep of 100 runs with a
// summary row each. Medians of 5 alternating rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/scenarios.h"
#include "observe/decimal.h"
#include "observe/statistics.h"
#include "tick/tick.h"

namespace {

using namespace sotrilka;
using Clock = std::chrono::steady_clock;

enum class TWay { Plain, Kept, Recount };

// Seconds for `ticks` ticks of a fresh scenario; the rows go to a buffer emptied as a
// file's would be.
double Run(bench::TScenario scenario, long ticks, TWay way, uint64_t& sink) {
    TSimulation sim = bench::MakeScenario(scenario);
    observe::TickCounter counter;
    observe::CountsRowWriter rows;
    std::string buffer;
    buffer.reserve(1 << 16);
    const auto t0 = Clock::now();
    for (long i = 1; i <= ticks; ++i) {
        SimulationTick(sim);
        if (way == TWay::Plain) continue;
        const observe::TickCounts counts =
            way == TWay::Kept ? counter.count(sim) : observe::countTick(sim);
        rows.append(static_cast<uint64_t>(i), sim.Params.TickCount, counts, buffer);
        if (buffer.size() > (1 << 15)) {
            sink += buffer.size();
            buffer.clear();
        }
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    sink += buffer.size() + sim.RandomState.S;
    return s;
}

// Each run of the sweep turns a little differently, as a swept setting would make it.
void ApplySettingTurn(TSimulation& sim, int run) {
    sim.Params.TurnProbability = static_cast<float>(run % 20) / 100.0f;
}

// 100 runs of `ticks` each, with the counts of every tick kept and a summary row at
// the end of each run.
double Sweep(long ticks, bool counting, uint64_t& sink) {
    const auto t0 = Clock::now();
    std::string summaries;
    for (int run = 0; run < 100; ++run) {
        TSimulation sim = bench::MakeScenario(bench::TScenario::Default);
        ApplySettingTurn(sim, run);
        observe::TickCounter counter;
        for (long i = 1; i <= ticks; ++i) {
            SimulationTick(sim);
            if (counting) sink += counter.count(sim).food;
        }
        observe::appendDecimal(static_cast<uint64_t>(run), summaries);
        if (counting) observe::appendCounts(counter.count(sim), summaries);
        summaries.push_back('\n');
    }
    sink += summaries.size();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    uint64_t sink = 0;
    for (const auto scenario : {bench::TScenario::Default, bench::TScenario::MaxCounts}) {
        std::vector<double> plain, kept, recount;
        for (int round = 0; round < 5; ++round) {
            plain.push_back(Run(scenario, ticks, TWay::Plain, sink));
            kept.push_back(Run(scenario, ticks, TWay::Kept, sink));
            recount.push_back(Run(scenario, ticks, TWay::Recount, sink));
        }
        const double p = Median(plain), k = Median(kept), r = Median(recount);
        std::printf(
            "%-10s %ld ticks: plain %.4f s, kept counts %.4f s (ratio %.2f), "
            "recount %.4f s (ratio %.2f)\n",
            std::string(bench::NameOf(scenario)).c_str(), ticks, p, k, k / p, r, r / p);
    }
    std::vector<double> plainSweep, countedSweep;
    for (int round = 0; round < 5; ++round) {
        plainSweep.push_back(Sweep(2000, false, sink));
        countedSweep.push_back(Sweep(2000, true, sink));
    }
    const double p = Median(plainSweep), c = Median(countedSweep);
    std::printf(
        "sweep 100 x 2000 ticks: plain %.3f s, counted with summaries %.3f s (ratio %.2f)\n", p, c,
        c / p);
    return sink == 42 ? 1 : 0;
}
