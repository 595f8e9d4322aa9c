// SPDX-License-Identifier: GPL-3.0-or-later
// A run saved whole, to be continued later exactly: the raster, the parameters, every agent
// record, the random state, the counters and totals, how the run started, the ticks run and
// the controls still to come (with the pictures they load).
//
// The file, all numbers little-endian:
//   "SOTRILKA RUN\r\n\x1a\n"  16 bytes: the magic (a text-mode copy or a cut-off shows)
//   u32 version               2 (1 reads as 2 without the world's name)
//   u8  program               0 full, 1 ants only
//   u32 seed, u8 stopped, u32 n, n x (u8 setting, i32 value)   how the run started
//   u32 length, the name      the world it started on, as given (version 2)
//   u64 tick                  ticks run
//   u64 food at the start
//   u32 n, n x u64            the statistics columns' values at the start
//   the parameter block       u8 running, u8 AntCount, u16 ActionRadius, u32 the bits of
//                             TurnProbability, u16 TickCount, i32 GuardLimit,
//                             u8 PredatorCount, u8 NestRadius, u16 FightLength,
//                             u16 WorldResetPeriod, u16 NestRedrawPeriod
//   u32 random state
//   5 x u64                   totals: food taken, guards killed, predators killed, periodic
//                             resets, food delivered
//   255 ants                  i32 X, i32 Y, u8 Carrying, Exploring, LayingTrail,
//                             ErasingTrail, Lost, i8 Heading, i32 UnderColour, u16 Steps
//   151 guards                i32 X, i32 Y, u8 Heading, u8 AlarmRaised, i32 UnderColour,
//                             u8 Active, u8 Responding
//   100 predators             i32 X, i32 Y, u8 Heading, u8 AdjacentGuards, i32 Opponent,
//                             i32 UnderColour, u16 FightTicks, u8 Active
//   the raster                i32 width, i32 height, width x height x i32, row by row
//   u32 n, n x control        controls still to come: u32 length, the "T:ACTION" text,
//                             and for a load u8 1 and its picture as a raster, else u8 0
//   u32 CRC-32                of every byte before it
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace sotrilka::run {

inline constexpr uint32_t CheckpointVersion = 2;
// The oldest version read: version 1 has no world's name.
inline constexpr uint32_t OldestCheckpointVersion = 1;

// Everything a checkpoint holds.
struct Checkpoint {
    RunSpec spec;  // without its picture
    uint64_t tick = 0;
    uint64_t foodStart = 0;
    std::vector<uint64_t> startValues;
    std::unique_ptr<TSimulation> sim;
    std::vector<Control> controls;                        // still to come
    std::vector<std::shared_ptr<const TWorld>> pictures;  // by control, for loads
};

// The bytes of the run as it stands between two ticks, with the scheduled controls after
// its tick.
std::string checkpointBytes(const Run& run);

// Reads a checkpoint; on failure returns the message (a file of another version, cut
// short, damaged or not a checkpoint) and leaves `checkpoint` alone.
std::optional<std::string> readCheckpoint(std::string_view bytes, Checkpoint& checkpoint);

// The CRC-32 (the polynomial of zlib and PNG) of some bytes.
uint32_t crc32(std::string_view bytes);

}  // namespace sotrilka::run
