// SPDX-License-Identifier: GPL-3.0-or-later
// Worlds for the long-run tests: the default picture, and the tiny and empty rasters.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_file.h"
#include "world/simulation.h"

namespace sotrilka::test {

// Builds a started simulation on a chosen kind of world and reduces its state to one 64-bit
// number, so that two runs can be compared by a single value. StartOn fills and resets the
// simulation; StateHash later feeds it through THash, whose result depends on the order in which
// values are added.
enum class TWorldKind { Default, OneByOne, TwoByTwo, Empty };

inline const char* Name(TWorldKind k) {
    switch (k) {
        case TWorldKind::Default:
            return "Default";
        case TWorldKind::OneByOne:
            return "OneByOne";
        case TWorldKind::TwoByTwo:
            return "TwoByTwo";
        case TWorldKind::Empty:
            return "Empty";
    }
    return "?";
}

// Start-up as the programs do it: defaults, the picture, a reset (none when the raster
// stays empty, as after a failed load).
inline void StartOn(TSimulation& sim, TWorldKind kind, TProgram program) {
    StartUp(sim);
    sim.Program = program;
    switch (kind) {
        case TWorldKind::Default: {
            const auto error = LoadPicture(SOTRILKA_ASSETS_DIR "/prostredi1.bmp", sim.World);
            ASSERT_FALSE(error) << *error;
            break;
        }
        case TWorldKind::OneByOne:
            sim.World.Assign(1, 1, {FreeColour});
            break;
        case TWorldKind::TwoByTwo:
            // Row by row: free and food above, free and 0x808080 below, the last being the colour
            // obstacle paint leaves.
            sim.World.Assign(2, 2, {FreeColour, FoodColour, FreeColour, 0x808080});
            break;
        case TWorldKind::Empty:
            // Leaves before the reset below, so a caller that wants the empty world reset must do
            // it itself.
            return;
    }
    ResetWorld(sim);
}

// FNV-1a over the raster and every agent record, field by field.
class THash {
  public:
    template <typename T>
    void Add(T v) {
        const auto u = static_cast<uint64_t>(v);
        // Bytes go in lowest first by shifting, so the machine's byte order does not matter: an
        // int32_t of 258 is hashed as 2, 1, 0, 0.
        for (size_t i = 0; i < sizeof(T); ++i)
            Byte(static_cast<uint8_t>(u >> (8 * i)));
    }
    uint64_t Value() const { return h_; }

  private:
    void Byte(uint8_t b) {
        h_ ^= b;
        h_ *= 0x100000001b3ULL;
    }
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

inline uint64_t StateHash(const TSimulation& sim) {
    THash h;
    h.Add(sim.World.Width);
    h.Add(sim.World.Height);
    for (int32_t v : sim.World.Pixels)
        h.Add(v);
    for (const TAnt& a : sim.Ants) {
        // The braces reject narrowing, so a field widened past int32_t fails to compile instead of
        // silently losing bits.
        for (int32_t v : {a.X, a.Y, a.UnderColour, int32_t{a.Heading}, int32_t{a.Steps},
                          int32_t{a.Carrying}, int32_t{a.Exploring}, int32_t{a.LayingTrail},
                          int32_t{a.ErasingTrail}, int32_t{a.Lost}}) {
            h.Add(v);
        }
    }
    for (const TGuard& g : sim.Guards) {
        for (int32_t v : {g.X, g.Y, g.UnderColour, int32_t{g.Heading}, int32_t{g.AlarmRaised},
                          int32_t{g.Active}, int32_t{g.Responding}}) {
            h.Add(v);
        }
    }
    for (const TPredator& p : sim.Predators) {
        for (int32_t v : {p.X, p.Y, p.UnderColour, p.Opponent, int32_t{p.Heading},
                          int32_t{p.AdjacentGuards}, int32_t{p.FightTicks}, int32_t{p.Active}}) {
            h.Add(v);
        }
    }
    // Runs that look alike now still part later if their random state or tick counter differs, so
    // both belong in the hash.
    h.Add(sim.RandomState.S);
    h.Add(sim.Params.TickCount);
    return h.Value();
}

}  // namespace sotrilka::test
