// SPDX-License-Identifier: GPL-3.0-or-later
// The grid kit every agent is built on: headings, the eight neighbours, steps, turns and
// the first-match scan.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "world/random.h"
#include "world/raster.h"

namespace sotrilka {

// A neighbour (dx, dy), x to the right and y downward.
struct TOffset {
    int8_t Dx;
    int8_t Dy;
    friend constexpr bool operator==(TOffset, TOffset) = default;
};

// A neighbour together with the heading code that a behaviour sets for it.
struct TCodedOffset {
    int8_t Dx;
    int8_t Dy;
    uint8_t Heading;
};

// Heading code -> step, clockwise on the screen from straight up. Exploring ants, patrolling
// guards and roaming predators all walk by it.
inline constexpr std::array<TOffset, 8> HeadingSteps{{
    {0, -1},
    {+1, -1},
    {+1, 0},
    {+1, +1},
    {0, +1},
    {-1, +1},
    {-1, 0},
    {-1, -1},
}};

// HeadingSteps read from code `first` on: entry c is the step of code (c + first) mod 8.
constexpr std::array<TOffset, 8> HeadingStepsFrom(size_t first) {
    std::array<TOffset, 8> table{};
    for (size_t c = 0; c < table.size(); ++c)
        table[c] = HeadingSteps[(c + first) % 8];
    return table;
}

// The eight neighbours clockwise from the upper left: the scan most behaviours use.
inline constexpr std::array<TOffset, 8> ClockwiseFromUpperLeft = HeadingStepsFrom(7);

// `order` with the heading code (i + firstCode) mod 8 beside its entry i.
constexpr std::array<TCodedOffset, 8> WithCodes(const std::array<TOffset, 8>& order,
                                                size_t firstCode) {
    std::array<TCodedOffset, 8> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = {order[i].Dx, order[i].Dy, static_cast<uint8_t>((i + firstCode) % 8)};
    return table;
}

// ClockwiseFromUpperLeft, the neighbour at position i coded (i + 1) mod 8: an ant that
// detects a trail there and a predator that raids the nest there set that code.
inline constexpr std::array<TCodedOffset, 8> CodedClockwiseFromUpperLeft =
    WithCodes(ClockwiseFromUpperLeft, 1);

// Every writer keeps headings in 0..7; the mask only keeps a corrupt record from reading
// past a heading table.
template <typename Heading>
constexpr size_t HeadingIndex(Heading heading) {
    return static_cast<size_t>(heading & 7);
}

template <typename Heading>
constexpr Heading TurnClockwise(Heading heading) {
    return static_cast<Heading>((heading + 1) % 8);
}

template <typename Heading>
constexpr Heading TurnAnticlockwise(Heading heading) {
    return static_cast<Heading>((heading + 7) % 8);
}

// Sets an agent's heading to a table's code, in the agent's own heading type.
template <typename Agent>
void Face(Agent& agent, uint8_t code) {
    agent.Heading = static_cast<decltype(agent.Heading)>(code);
}

// Moves an agent (anything with X and Y) by a table entry (anything with Dx and Dy).
template <typename Agent, typename Entry>
void MoveBy(Agent& agent, const Entry& step) {
    agent.X += step.Dx;
    agent.Y += step.Dy;
}

// The random turn of ants and predators: clockwise with probability p (one draw), else
// anticlockwise with probability p (a second draw). 1 - p is exact in double for every
// float p in [0, 1], and so are the draws.
template <typename Agent>
void RandomTurn(TRandomState& random, float turnProbability, Agent& agent) {
    const double p = turnProbability;
    if (RandomReal(random) > 1.0 - p) {
        agent.Heading = TurnClockwise(agent.Heading);
    } else if (RandomReal(random) < p) {
        agent.Heading = TurnAnticlockwise(agent.Heading);
    }
}

// How far the entries of a table reach from the pixel they are read around: one, unless
// the entry type says otherwise with a static member Reach.
template <typename Entry>
constexpr int32_t ReachOf() {
    if constexpr (requires { Entry::Reach; }) {
        return Entry::Reach;
    } else {
        return 1;
    }
}

// Every entry of `order` within `reach` of the centre.
template <typename Entry, size_t N>
constexpr bool WithinReach(const std::array<Entry, N>& order, int32_t reach) {
    for (const Entry& e : order) {
        if (e.Dx < -reach || e.Dx > reach || e.Dy < -reach || e.Dy > reach) return false;
    }
    return true;
}

// The first entry of `order` (anything with Dx and Dy) whose pixel beside (x, y)
// qualifies, or nullptr. Reads stop at the first match. Where the whole neighbourhood is
// inside the raster the pixels are read without a bounds test each; near the edge and
// beyond it every read is tested and outside reads give OutsideColour.
//
// Always inlined: each call site's table is a constant, which turns every read into a
// load at a fixed offset from the centre.
#if defined(__GNUC__) || defined(__clang__)
#define SOTRILKA_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define SOTRILKA_ALWAYS_INLINE inline
#endif
template <typename Entry, size_t N, typename Qualifies>
SOTRILKA_ALWAYS_INLINE const Entry* FirstNeighbour(const TWorld& world, int32_t x, int32_t y,
                                                   const std::array<Entry, N>& order,
                                                   Qualifies qualifies) {
    constexpr int32_t Reach = ReachOf<Entry>();
    if (world.ContainsAround(x, y, Reach)) {
        const int32_t* centre = world.Pixels.data() + world.Index(x, y);
        const ptrdiff_t width = world.Width;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 16
#endif
        for (const Entry& e : order) {
            if (qualifies(centre[e.Dy * width + e.Dx])) return &e;
        }
        return nullptr;
    }
    for (const Entry& e : order) {
        if (qualifies(world.Pixel(x + e.Dx, y + e.Dy))) return &e;
    }
    return nullptr;
}

// Every table built from the heading steps stays beside the centre.
static_assert(WithinReach(HeadingSteps, 1));

// The first neighbour in `order` that holds exactly `colour`, or nullptr.
template <typename Entry, size_t N>
SOTRILKA_ALWAYS_INLINE const Entry* FirstNeighbourOf(const TWorld& world, int32_t x, int32_t y,
                                                     const std::array<Entry, N>& order,
                                                     int32_t colour) {
    return FirstNeighbour(world, x, y, order, [colour](int32_t v) { return v == colour; });
}

}  // namespace sotrilka
