// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the ant behaviour tests: ant records in one line, a readable dump of
// a record, control over the random source's next draws, and the ants' procedures called
// with either write policy.
#pragma once

#include <cstdint>
#include <string>

#include "ants/ant_step.h"
#include "ants/carry_home.h"
#include "ants/erase_trail.h"
#include "ants/explore.h"
#include "ants/follow_trail.h"
#include "ants/lay_trail_home.h"
#include "ants/return_along_track.h"
#include "ants/take_food.h"
#include "tests/support/both_writes.h"
#include "tests/support/random_draws.h"
#include "tests/support/raster_text.h"
#include "world/agents.h"
#include "world/random.h"

namespace sotrilka::test {

// An ant at (x, y) with no flag set (the following state), or with just `flag` set.
inline TAnt Ant(int32_t x, int32_t y, int heading, int32_t under, bool TAnt::*flag = nullptr) {
    TAnt ant;
    ant.X = x;
    ant.Y = y;
    ant.Heading = static_cast<int8_t>(heading);
    ant.UnderColour = under;
    if (flag) ant.*flag = true;
    return ant;
}

// An ant exploring, `steps` steps into its walk.
inline TAnt Explorer(int32_t x, int32_t y, int heading, int32_t under, uint16_t steps = 0) {
    TAnt ant = Ant(x, y, heading, under, &TAnt::Exploring);
    ant.Steps = steps;
    return ant;
}

// Free ground all round, 7 x 7.
inline TSimulation OpenGround() {
    return MakeSimulation(
        {".......", ".......", ".......", ".......", ".......", ".......", "......."});
}

// An ant carrying food home.
inline TAnt Carrier(int32_t x, int32_t y, int heading, int32_t under) {
    return Ant(x, y, heading, under, &TAnt::Carrying);
}

inline std::string Describe(const TAnt& a) {
    std::string s = "(" + std::to_string(a.X) + ", " + std::to_string(a.Y) + ") heading " +
                    std::to_string(a.Heading) + " under " + std::to_string(a.UnderColour) +
                    " steps " + std::to_string(a.Steps);
    if (a.Carrying) s += " Carrying";
    if (a.Exploring) s += " Exploring";
    if (a.LayingTrail) s += " LayingTrail";
    if (a.ErasingTrail) s += " ErasingTrail";
    if (a.Lost) s += " Lost";
    return s;
}

// Compares whole records and prints both on failure.
#define EXPECT_ANT(actual, expected) \
    EXPECT_EQ(::sotrilka::test::Describe(actual), ::sotrilka::test::Describe(expected))

// The state after k more draws of either kind.
inline uint32_t AfterDraws(TRandomState r, int k) {
    return StateAfterDraws(r.S, k);
}

// The ants' procedures as their tick calls them, with the writes of `way`; those that
// take the ant's neighbours get them as they stand.
inline void ExploreStep(TWritesWay way, TSimulation& sim, TAnt& ant, int32_t n) {
    WithWrites(way, sim, [&](auto writes) {
        sotrilka::ExploreStep(sim, writes, ant, n, NeighboursOf(sim, ant));
    });
}
inline bool ReachFoodNearby(TWritesWay way, TSimulation& sim, TAnt& ant) {
    return WithWrites(way, sim,
                      [&](auto writes) { return sotrilka::ReachFoodNearby(sim, writes, ant); });
}
inline void ReturnAlongTrack(TWritesWay way, TSimulation& sim, TAnt& ant, int32_t n) {
    WithWrites(way, sim, [&](auto writes) {
        sotrilka::ReturnAlongTrack(sim, writes, ant, n, NeighboursOf(sim, ant));
    });
}
inline void ExploreTurn(TSimulation& sim, TAnt& ant) {
    sotrilka::ExploreTurn(sim, ant, NeighboursOf(sim, ant));
}
inline bool PickUpFood(TWritesWay way, TSimulation& sim, TAnt& ant) {
    return WithWrites(way, sim, [&](auto writes) {
        return sotrilka::PickUpFood(sim, writes, ant, NeighboursOf(sim, ant));
    });
}
inline void AntStep(TWritesWay way, TSimulation& sim, TAnt& ant, int32_t n) {
    WithWrites(way, sim, [&](auto writes) { sotrilka::AntStep(sim, writes, ant, n); });
}
inline void CarryHomeAlongTrail(TWritesWay way, TSimulation& sim, TAnt& ant, int32_t n) {
    WithWrites(way, sim, [&](auto writes) { sotrilka::CarryHomeAlongTrail(sim, writes, ant, n); });
}
inline void EraseTrail(TWritesWay way, TSimulation& sim, TAnt& ant) {
    WithWrites(way, sim, [&](auto writes) { sotrilka::EraseTrail(sim, writes, ant); });
}
inline void FollowTrailToFood(TWritesWay way, TSimulation& sim, TAnt& ant, int32_t n) {
    WithWrites(way, sim, [&](auto writes) { sotrilka::FollowTrailToFood(sim, writes, ant, n); });
}
inline void LayTrailHome(TWritesWay way, TSimulation& sim, TAnt& ant, int32_t n) {
    WithWrites(way, sim, [&](auto writes) { sotrilka::LayTrailHome(sim, writes, ant, n); });
}

}  // namespace sotrilka::test
