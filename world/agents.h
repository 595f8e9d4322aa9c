// SPDX-License-Identifier: GPL-3.0-or-later
// The agent records. Fields and their order are part of the saved --state text.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sotrilka {

struct TAnt {
    int32_t X = 0;
    int32_t Y = 0;
    bool Carrying = false;
    bool Exploring = false;
    bool LayingTrail = false;
    bool ErasingTrail = false;
    bool Lost = false;
    int8_t Heading = 0;       // 0..7, read through the table of the behaviour in use
    int32_t UnderColour = 0;  // what it holds depends on the ant's state
    uint16_t Steps = 0;       // exploring ticks since seeding or the last return home
};

// The flags Carrying, Exploring, LayingTrail and ErasingTrail lie side by side and are
// read as one word: Carrying in bits 0..7, Exploring in 8..15, LayingTrail in 16..23 and
// ErasingTrail in 24..31, on either byte order. Lost is not among them.
static_assert(offsetof(TAnt, Exploring) == offsetof(TAnt, Carrying) + 1 &&
              offsetof(TAnt, LayingTrail) == offsetof(TAnt, Carrying) + 2 &&
              offsetof(TAnt, ErasingTrail) == offsetof(TAnt, Carrying) + 3 && sizeof(bool) == 1);
inline uint32_t AntFlagsWord(const TAnt& ant) {
    uint32_t word = 0;
    std::memcpy(&word, &ant.Carrying, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = word >> 24 | (word >> 8 & 0xFF00u) | (word << 8 & 0xFF0000u) | word << 24;
    return word;
}
// The word of an ant with these flags.
constexpr uint32_t AntFlagsWord(bool carrying, bool exploring, bool layingTrail,
                                bool erasingTrail) {
    return uint32_t{carrying} | uint32_t{exploring} << 8 | uint32_t{layingTrail} << 16 |
           uint32_t{erasingTrail} << 24;
}

struct TGuard {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Heading = 0;  // patrol heading table
    bool AlarmRaised = false;
    int32_t UnderColour = 0;  // written back when the guard leaves its pixel
    bool Active = false;
    bool Responding = false;
};

struct TPredator {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Heading = 0;  // patrol heading table
    uint8_t AdjacentGuards = 0;
    int32_t Opponent = 0;  // colour of the last guard found beside it
    int32_t UnderColour = 0;
    uint16_t FightTicks = 0;  // 16 bits, so that it can pass every FightLength
    bool Active = false;
};

inline constexpr int AntSlots = 255;    // ant n is Ants[n - 1] and is drawn in colour n
inline constexpr int GuardSlots = 151;  // guard k is drawn in 0xFF0000 + k
inline constexpr int PredatorSlots = 100;

using TAnts = std::array<TAnt, AntSlots>;
using TGuards = std::array<TGuard, GuardSlots>;
using TPredators = std::array<TPredator, PredatorSlots>;

}  // namespace sotrilka
