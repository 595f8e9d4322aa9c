// SPDX-License-Identifier: GPL-3.0-or-later
// Every agent procedure takes its write policy as a value. A behaviour test runs each of
// its cases with both (ForBothWrites), calling the procedures through WithWrites: plain
// writes on an unwatched world, or watched writes with a counting watch attached for the
// call, whose counts must then be the raster's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "world/grid.h"
#include "world/raster.h"
#include "world/simulation.h"

namespace sotrilka::test {

enum class TWritesWay : uint8_t { Plain, Watched };

// How many pixels hold each value, kept up from the changes it is told of.
class TCountingWatch final : public TPixelWatch {
  public:
    explicit TCountingWatch(const TWorld& world) : Counts(CountOf(world)) {}

    static std::map<int32_t, int64_t> CountOf(const TWorld& world) {
        std::map<int32_t, int64_t> counts;
        for (const int32_t v : world.Pixels)
            ++counts[v];
        return counts;
    }

    std::map<int32_t, int64_t> Counts;

  private:
    void ChangesLogged(const TPixelChange* changes, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            if (--Counts[ChangeBefore(changes[i])] == 0) Counts.erase(ChangeBefore(changes[i]));
            ++Counts[ChangeAfter(changes[i])];
        }
    }
    void RasterRewritten(const TWorld& world) override { Counts = CountOf(world); }
};

// Attaches a counting watch to a world for its lifetime, and checks it at the end.
class TWatchedCall {
  public:
    explicit TWatchedCall(TWorld& world) : m_world(world), m_watch(world) {
        m_world.SetWatch(&m_watch);
    }
    TWatchedCall(const TWatchedCall&) = delete;
    TWatchedCall& operator=(const TWatchedCall&) = delete;
    ~TWatchedCall() {
        m_watch.FlushLog();
        m_world.SetWatch(nullptr);
        EXPECT_EQ(m_watch.Counts, TCountingWatch::CountOf(m_world))
            << "the watch was not told of every change";
    }

  private:
    TWorld& m_world;
    TCountingWatch m_watch;
};

// run(way) for each way of writing.
template <typename Case>
void ForBothWrites(Case&& run) {
    for (const TWritesWay way : {TWritesWay::Plain, TWritesWay::Watched}) {
        SCOPED_TRACE(way == TWritesWay::Plain ? "plain writes" : "watched writes");
        run(way);
    }
}

// f(writes) with the writes of `way` for the simulation's world.
template <typename F>
decltype(auto) WithWrites(TWritesWay way, TSimulation& sim, F&& f) {
    EXPECT_EQ(sim.World.Watch(), nullptr);
    std::optional<TWatchedCall> watched;
    if (way == TWritesWay::Watched) watched.emplace(sim.World);
    return WithWritesOf(sim.World, std::forward<F>(f));
}

// The neighbours of an agent as they stand, for the procedures that take them.
template <typename Agent>
TNeighbours NeighboursOf(const TSimulation& sim, const Agent& agent) {
    return TNeighbours::Of(sim.World, agent.X, agent.Y);
}

}  // namespace sotrilka::test
