// SPDX-License-Identifier: GPL-3.0-or-later
// The trace's hashes of the raster and of the state, and the per-tick trace line of the
// batch runner, the web page and the Python module.
//
// Both hashes are sums of terms modulo 2^64, so that what a tick changes changes only
// some terms: a run keeps them up to date as it goes (run::Run::traceHashes) instead of
// hashing everything after every tick. The raster hash is world/raster_hash.h's. The
// state hash is the sum of one term per record of the state text (observe/state_text.h),
// record r holding the 64-bit words w1, w2 and w3 (0 where none is listed):
//
//   term = Mix(Mix(r) + w1 * C1 + w2 * C2 + w3 * C3)
//
// with Mix the raster hash's, C1 = 0x9E3779B97F4A7C15, C2 = 0xC2B2AE3D27D4EB4F and
// C3 = 0x165667B19E3779F9, everything modulo 2^64, and the records and their words (low
// bits first; a field as an unsigned number of the width given, a signed one as its
// two's complement):
//
//   r = 0            w1 = RandomState (32) | TickCount (16) << 32 | Running << 48
//   r = n            w1 = X (32) | Y (32) << 32
//   (ant n)          w2 = Carrying | Exploring << 8 | LayingTrail << 16 | ErasingTrail << 24 |
//                         Lost << 32 | Heading (8) << 40
//                    w3 = UnderColour (32) | Steps (16) << 32
//   r = 256 + k      w1 = X | Y << 32
//   (guard k)        w2 = Heading (8) | AlarmRaised << 8 | UnderColour (32) << 32
//                    w3 = Active | Responding << 8
//   r = 407 + i      w1 = X | Y << 32
//   (predator i)     w2 = Heading (8) | AdjacentGuards (8) << 8 | Opponent (32) << 32
//                    w3 = UnderColour (32) | FightTicks (16) << 32 | Active << 48
//
// (a flag is 0 or 1), for every slot, in use or not, as the state text lists them.
#pragma once

#include <cstdint>
#include <string>

#include "world/raster_hash.h"
#include "world/simulation.h"

namespace sotrilka::observe {

// The name of these hashes in a sidecar: parts made with other hashes are not joined.
inline constexpr const char* TraceHashName = "splitmix64-sum";

// The raster hash of world/raster_hash.h, worked out whole.
uint64_t rasterHash(const TWorld& world);
// The state hash, worked out whole.
uint64_t stateHash(const TSimulation& sim);

// Keeps the state hash of one run from line to line. A tick changes the header and the
// agents in use (ants 1 .. AntCount, guards below GuardsInUse, predators below
// PredatorsInUse), and beyond them only the guard a predator kills, which counts in
// GuardsKilled. So only the terms of those in use are worked out at each line; the
// others are summed again when the counts in use or GuardsKilled changed, or when
// anything but ticks may have changed the state since the last line (`elsewhere`).
class StateHasher {
  public:
    uint64_t hash(const TSimulation& sim, bool elsewhere);

  private:
    bool valid_ = false;
    uint64_t rest_ = 0;  // the terms of the slots not in use
    int ants_ = 0;       // the slots in use when rest_ was summed
    int32_t guards_ = 0;
    int32_t predators_ = 0;
    uint64_t guardsKilled_ = 0;
};

// 16 lowercase hex digits.
std::string hashHex(uint64_t hash);

// Appends "<i> <TickCount> <rasterhash> <statehash>\n" to `out`.
void appendTraceLine(uint64_t tick, uint64_t tickCount, uint64_t rasterHash, uint64_t stateHash,
                     std::string& out);

// The line of the state as it stands, both hashes worked out whole.
std::string traceLine(uint64_t tick, const TSimulation& sim);

}  // namespace sotrilka::observe
