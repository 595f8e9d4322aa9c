// SPDX-License-Identifier: GPL-3.0-or-later
// The sidecar: a small JSON file FILE.json beside a --summary (or --stats) FILE that says
// which sweep wrote it, so that parts made on different machines can be joined, or a
// sweep resumed, only with parts of the same sweep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/options.h"

namespace sotrilka::batch {

// The hashes of sidecars that name none: those written before they were named.
inline constexpr const char* LegacyHashes = "fnv1a-64";

struct SidecarWorld {
    std::string name;    // as BatchOptions::worldNames has it
    uint64_t size = 0;   // bytes
    std::string sha256;  // lower-case hex of the file's bytes
};

// The one run a per-run statistics file (--stats-dir) holds.
struct SidecarRun {
    uint64_t number = 0;  // the run column of the summary
    std::string world;
    uint32_t seed = 0;
    std::vector<std::string> swept;  // NAME=VALUE of each swept setting
};

// A checkpoint a sweep went on from (--from DIR/), whose file is hashed among the worlds:
// what its runs' rows say of it, so that a join knows each run's place.
struct SidecarCheckpoint {
    std::string world;  // the world its run started on
    uint32_t seed = 0;
    uint64_t tick = 0;
    std::vector<std::string> settings;  // its run's start settings, NAME=VALUE
    friend bool operator==(const SidecarCheckpoint&, const SidecarCheckpoint&) = default;
};

// What identifies a sweep, and what only describes this part of it (the command line,
// the shard, the date). Two parts belong to one sweep when sweepDifference finds no difference.
struct Sidecar {
    std::string program;                   // "full" or "lite"
    std::string version;                   // the batch runner's version
    std::string hashes = LegacyHashes;     // the raster hash of the summary's raster_hash
    std::vector<std::string> commandLine;  // every argument after the program name
    std::vector<SidecarWorld> worlds;
    std::vector<SidecarCheckpoint> checkpoints;  // --from DIR/: one for each of the worlds
    uint32_t seed = 0;
    uint32_t seeds = 1;
    std::vector<std::string> settings;  // --set as NAME=VALUE, in the order given
    std::vector<std::string> sweeps;    // --sweep as given (NAME=FROM:TO:STEP or NAME=V1,V2,...)
    std::vector<std::string> actions;   // --at as T:ACTION, in the order given
    std::vector<SidecarWorld> loads;    // the picture of each --at T:load=FILE, in order
    std::vector<std::string> until;     // --until as given
    std::vector<std::string> events;    // --event as NAME=CONDITION
    std::vector<std::string> regions;   // --region as NAME=X,Y,W,H
    bool patches = false;               // --patches
    uint64_t ticks = 0;
    bool stopped = false;
    uint64_t runs = 0;  // runs of the whole sweep, every shard together
    uint32_t shardIndex = 0;
    uint32_t shardCount = 1;
    std::string date;  // when it was written, UTC, ISO 8601

    // Not part of what identifies the sweep:
    uint64_t statsEvery = 1;        // statistics rows every K-th tick
    std::optional<SidecarRun> run;  // the run of a --stats-dir file
    std::string experiment;         // the --experiment file as given, empty without one
    std::string experimentText;     // its contents when the sweep was run
    // A run continued from a checkpoint (--from, hashed as the only world): the tick it was
    // continued at and the world its run started on. None for a run from its start.
    struct From {
        uint64_t tick = 0;
        std::string world;
    };
    std::optional<From> from;
};

struct SidecarRead {
    Sidecar sidecar;
    std::optional<std::string> error;  // "Cannot read ..." or what is wrong in it
};

// NAME=VALUE, as a sidecar lists a setting.
std::string settingText(const SettingValue& value);

// Now, UTC, as a sidecar's date has it: 2025-01-31T12:00:00Z.
std::string utcDate();

// The sidecar's name for an output: FILE.json.
std::string sidecarPath(const std::string& output);

// The sidecar of `options`: hashes the worlds, stamps the date. The message when a world
// cannot be read.
std::optional<std::string> makeSidecar(const BatchOptions& options, Sidecar& sidecar);

// Written whole or not at all; the write's message on failure.
std::optional<std::string> writeSidecar(const std::string& path, const Sidecar& sidecar);
SidecarRead readSidecar(const std::string& path);

// The sidecar of the output just written: FILE.json, but none beside a device or a FIFO,
// which keep no file to describe.
std::optional<std::string> writeSidecarBeside(const std::string& output, const Sidecar& sidecar);

// The first field in which two sweeps differ ("ticks", "world", ...), or nothing when
// they are the same sweep. The command line, the shard and the date are not compared.
std::optional<std::string> sweepDifference(const Sidecar& a, const Sidecar& b);

}  // namespace sotrilka::batch
