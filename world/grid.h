// SPDX-License-Identifier: GPL-3.0-or-later
// The grid kit every agent is built on: headings, the eight neighbours, steps, turns and
// the first-match scan.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A coordinate moved by d. Coordinates are int32 and wrap as their type does: an agent
// beyond the raster (a smaller world loaded under it) may walk on for as long as a run
// lasts, and a checkpoint may place it anywhere.
constexpr int32_t WrapAdd(int32_t coordinate, int32_t d) {
    return static_cast<int32_t>(static_cast<uint32_t>(coordinate) + static_cast<uint32_t>(d));
}

// Moves an agent (anything with X and Y) by a table entry (anything with Dx and Dy).
template <typename Agent, typename Entry>
void MoveBy(Agent& agent, const Entry& step) {
    agent.X = WrapAdd(agent.X, step.Dx);
    agent.Y = WrapAdd(agent.Y, step.Dy);
}

// One draw to turn clockwise by `bounds`, a second one to turn anticlockwise.
template <typename Agent>
SOTRILKA_ALWAYS_INLINE void TurnWithin(TRandomState& random, const TTurnBounds& bounds,
                                       Agent& agent) {
    if (int64_t{AdvanceRandom(random)} > bounds.ClockwiseAbove) {
        agent.Heading = TurnClockwise(agent.Heading);
    } else if (int64_t{AdvanceRandom(random)} < bounds.AnticlockwiseBelow) {
        agent.Heading = TurnAnticlockwise(agent.Heading);
    }
}

// The random turn of ants and predators: clockwise with probability p (one draw), else
// anticlockwise with probability p (a second draw). 1 - p is exact in double for every
// float p in [0, 1], and so are the draws; the comparisons are made with whole draws.
SOTRILKA_ALWAYS_INLINE const TTurnBounds& RandomTurnBounds(float turnProbability) {
    return CachedTurnBounds<TurnDraws>(turnProbability);
}
template <typename Agent>
void RandomTurn(TRandomState& random, float turnProbability, Agent& agent) {
    TurnWithin(random, RandomTurnBounds(turnProbability), agent);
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
        if (qualifies(world.Pixel(WrapAdd(x, e.Dx), WrapAdd(y, e.Dy)))) return &e;
    }
    return nullptr;
}

// Position of the neighbour (dx, dy) in ClockwiseFromUpperLeft, or -1.
constexpr int ClockwisePosition(int dx, int dy) {
    for (size_t i = 0; i < ClockwiseFromUpperLeft.size(); ++i) {
        if (ClockwiseFromUpperLeft[i].Dx == dx && ClockwiseFromUpperLeft[i].Dy == dy)
            return static_cast<int>(i);
    }
    return -1;
}

// The bits (ClockwiseFromUpperLeft positions) of the entries of `order`.
template <typename Entry, size_t N>
constexpr uint32_t NeighbourBits(const std::array<Entry, N>& order) {
    uint32_t bits = 0;
    for (const Entry& e : order)
        bits |= 1u << ClockwisePosition(e.Dx, e.Dy);
    return bits;
}

// r when entry i of `order` is ClockwiseFromUpperLeft[(i + r) mod 8] for every i, else -1.
template <typename Entry>
constexpr int ClockwiseRotationOf(const std::array<Entry, 8>& order) {
    for (int r = 0; r < 8; ++r) {
        bool all = true;
        for (int i = 0; i < 8; ++i)
            all = all && ClockwisePosition(order[i].Dx, order[i].Dy) == (i + r) % 8;
        if (all) return r;
    }
    return -1;
}

// r when entry i of `order` is ClockwiseFromUpperLeft[(r - i) mod 8] for every i, else -1.
template <typename Entry>
constexpr int AnticlockwiseRotationOf(const std::array<Entry, 8>& order) {
    for (int r = 0; r < 8; ++r) {
        bool all = true;
        for (int i = 0; i < 8; ++i)
            all = all && ClockwisePosition(order[i].Dx, order[i].Dy) == (r - i + 8) % 8;
        if (all) return r;
    }
    return -1;
}

// The eight neighbours of one pixel, read at once, and the pixel itself: a neighbour
// test gives a mask with bit i for ClockwiseFromUpperLeft[i], and FirstOf finds the
// first set bit in a table's order. This is how an agent tests its neighbours against
// several colours for the price of one read of each.
class TNeighbours {
  public:
    // Where the whole neighbourhood is inside the raster, three reads of four pixels;
    // elsewhere every pixel is read with its bounds test (outside gives OutsideColour).
    SOTRILKA_ALWAYS_INLINE static TNeighbours Of(const TWorld& world, int32_t x, int32_t y) {
        if (world.ContainsAround(x, y, 1)) [[likely]]
            return Inside(world, x, y);
        return NearEdge(world, x, y);
    }

    // Of, for a pixel whose whole neighbourhood is inside the raster.
    SOTRILKA_ALWAYS_INLINE static TNeighbours Inside(const TWorld& world, int32_t x, int32_t y) {
        TNeighbours n;
        n.m_inside = true;
        n.m_index = world.Index(x, y);
        n.m_width = world.Width;
        const int32_t* centre = world.Pixels.data() + n.m_index;
        const ptrdiff_t width = world.Width;
        n.Centre = centre[0];
#if defined(__SSE2__)
        // Each read stays inside the raster: the row above and the own row run on at
        // most into the start of the next row, the row below starts two pixels left.
        const __m128 above =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(centre - width - 1)));
        const __m128 own =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(centre - 1)));
        const __m128 below =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + width - 2)));
        // above: UL U UR -, own: L C R -, below: - DL D DR.
        const __m128 rights = _mm_shuffle_ps(above, own, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 lefts = _mm_shuffle_ps(below, own, _MM_SHUFFLE(0, 0, 1, 1));
        n.m_first = _mm_castps_si128(_mm_shuffle_ps(above, rights, _MM_SHUFFLE(2, 0, 1, 0)));
        n.m_last = _mm_castps_si128(_mm_shuffle_ps(below, lefts, _MM_SHUFFLE(2, 0, 2, 3)));
#else
        for (size_t i = 0; i < 8; ++i) {
            const TOffset e = ClockwiseFromUpperLeft[i];
            n.m_values[i] = centre[e.Dy * width + e.Dx];
        }
#endif
        return n;
    }

    // Of, for a pixel near the raster's edge or beyond it.
    SOTRILKA_ALWAYS_INLINE static TNeighbours NearEdge(const TWorld& world, int32_t x, int32_t y) {
        TNeighbours n;
        // Only this copy is in memory: the neighbours themselves stay in registers.
        int32_t values[9];
        ReadChecked(world, x, y, values);
        n.Centre = values[0];
#if defined(__SSE2__)
        n.m_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 1));
        n.m_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 5));
#else
        for (size_t i = 0; i < 8; ++i)
            n.m_values[i] = values[1 + i];
#endif
        return n;
    }

    // The neighbours that hold exactly `colour`.
    SOTRILKA_ALWAYS_INLINE uint32_t Equal(int32_t colour) const {
#if defined(__SSE2__)
        const __m128i c = _mm_set1_epi32(colour);
        return Mask(_mm_cmpeq_epi32(m_first, c), _mm_cmpeq_epi32(m_last, c));
#else
        uint32_t mask = 0;
        for (size_t i = 0; i < 8; ++i)
            mask |= static_cast<uint32_t>(m_values[i] == colour) << i;
        return mask;
#endif
    }

    // The neighbours whose value lies in first .. last (first <= last).
    SOTRILKA_ALWAYS_INLINE uint32_t Within(int32_t first, int32_t last) const {
#if defined(__SSE2__)
        // v - first as unsigned below last - first + 1, in signed compares: both moved
        // down by 2^31.
        const auto bias = static_cast<int32_t>(0x80000000u - static_cast<uint32_t>(first));
        const auto bound = static_cast<int32_t>(
            0x80000000u + (static_cast<uint32_t>(last) - static_cast<uint32_t>(first)) + 1u);
        const __m128i b = _mm_set1_epi32(bias);
        const __m128i limit = _mm_set1_epi32(bound);
        return Mask(_mm_cmpgt_epi32(limit, _mm_add_epi32(m_first, b)),
                    _mm_cmpgt_epi32(limit, _mm_add_epi32(m_last, b)));
#else
        uint32_t mask = 0;
        for (size_t i = 0; i < 8; ++i)
            mask |= static_cast<uint32_t>(m_values[i] >= first && m_values[i] <= last) << i;
        return mask;
#endif
    }

    // The pixel the neighbours are read around.
    int32_t Centre = 0;

    // Whether the centre and all its neighbours are inside the raster; then Index() is
    // the centre's index.
    bool Inside() const {
        return m_inside;
    }
    size_t Index() const {
        return m_index;
    }
    // Where Inside: the index of the pixel (dx, dy) from the centre. The raster's width
    // is kept from the read, so that writes in between need not have it read again.
    size_t IndexBeside(int32_t dx, int32_t dy) const {
        return static_cast<size_t>(static_cast<ptrdiff_t>(m_index) + dy * m_width + dx);
    }

  private:
    // Near the edge and beyond it, out of line so that the inlined reads stay short: the
    // centre, then the neighbours in ClockwiseFromUpperLeft.
    [[gnu::noinline]] static void ReadChecked(const TWorld& world, int32_t x, int32_t y,
                                              int32_t* values) {
        const auto width = static_cast<uint32_t>(world.Width);
        const auto height = static_cast<uint32_t>(world.Height);
        if (width == 0 || height == 0) {
            for (size_t i = 0; i < 9; ++i)
                values[i] = OutsideColour;
            return;
        }
        // Without a branch per pixel: each read is made, in row or column 0 where the
        // pixel's own row or column is outside, and or-ed with all ones (OutsideColour)
        // where either is.
        static_assert(OutsideColour == -1);
        const int32_t* pixels = world.Pixels.data();
        const uint32_t left = static_cast<uint32_t>(x) - 1u;
        const uint32_t middle = static_cast<uint32_t>(x);
        const uint32_t right = static_cast<uint32_t>(x) + 1u;
        const int32_t leftOutside = left < width ? 0 : -1;
        const int32_t middleOutside = middle < width ? 0 : -1;
        const int32_t rightOutside = right < width ? 0 : -1;
        const size_t l = left < width ? left : 0u;
        const size_t m = middle < width ? middle : 0u;
        const size_t r = right < width ? right : 0u;
        // Slots: the centre, then ClockwiseFromUpperLeft (UL U UR R DR D DL L).
        const auto readRow = [&](uint32_t row, int slotLeft, int slotMiddle,
                                 int slotRight) SOTRILKA_INLINE_LAMBDA {
            const int32_t rowOutside = row < height ? 0 : -1;
            const int32_t* p = pixels + size_t{row < height ? row : 0u} * width;
            values[slotLeft] = p[l] | rowOutside | leftOutside;
            values[slotMiddle] = p[m] | rowOutside | middleOutside;
            values[slotRight] = p[r] | rowOutside | rightOutside;
        };
        readRow(static_cast<uint32_t>(y) - 1u, 1, 2, 3);
        readRow(static_cast<uint32_t>(y), 8, 0, 4);
        readRow(static_cast<uint32_t>(y) + 1u, 7, 6, 5);
    }

    bool m_inside = false;
    size_t m_index = 0;
    ptrdiff_t m_width = 0;
#if defined(__SSE2__)
    static uint32_t Mask(__m128i first, __m128i last) {
        const __m128i words = _mm_packs_epi32(first, last);
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(words, words))) & 0xFFu;
    }
    __m128i m_first;  // ClockwiseFromUpperLeft 0..3
    __m128i m_last;   // 4..7
#else
    std::array<int32_t, 8> m_values;
#endif
};

// f(around) with the neighbours of (x, y), where f is an always-inlined callable: it is
// expanded once for a neighbourhood inside the raster and once for one near the edge, so
// that each copy knows which it is and makes no further test of it.
template <typename F>
SOTRILKA_ALWAYS_INLINE decltype(auto) WithNeighbours(const TWorld& world, int32_t x, int32_t y,
                                                     F&& f) {
    if (world.ContainsAround(x, y, 1)) [[likely]]
        return f(TNeighbours::Inside(world, x, y));
    return f(TNeighbours::NearEdge(world, x, y));
}

// Writes `colour` at (x + dx, y + dy), dx and dy within one, where `around` was read
// around (x, y): without a bounds test when the neighbourhood is inside the raster.
//
// With MoveBeside, PixelBeside and HeldAfterWriting, the access through which a rule is written
// once for both kinds of neighbourhood: under WithNeighbours each copy knows which it has.
template <PixelWrites Writes>
SOTRILKA_ALWAYS_INLINE void SetBeside(TWorld& world, Writes writes, const TNeighbours& around,
                                      int32_t x, int32_t y, int32_t dx, int32_t dy,
                                      int32_t colour) {
    if (around.Inside()) {
        writes.SetAt(world, around.IndexBeside(dx, dy), colour);
    } else {
        writes.Set(world, WrapAdd(x, dx), WrapAdd(y, dy), colour);
    }
}

// The pixel (x + dx, y + dy), dx and dy within one, where `around` was read around (x, y):
// without a bounds test when the neighbourhood is inside the raster.
SOTRILKA_ALWAYS_INLINE int32_t PixelBeside(const TWorld& world, const TNeighbours& around,
                                           int32_t x, int32_t y, int32_t dx, int32_t dy) {
    if (around.Inside()) return world.Pixels[around.IndexBeside(dx, dy)];
    return world.Pixel(WrapAdd(x, dx), WrapAdd(y, dy));
}

// Moves an agent standing where `around` was read by (dx, dy), each within one: inside the
// raster the step stays inside, so it needs no wrap.
template <typename Agent>
SOTRILKA_ALWAYS_INLINE void MoveBeside(Agent& agent, const TNeighbours& around, int32_t dx,
                                       int32_t dy) {
    if (around.Inside()) {
        agent.X += dx;
        agent.Y += dy;
    } else {
        agent.X = WrapAdd(agent.X, dx);
        agent.Y = WrapAdd(agent.Y, dy);
    }
}

// What (x + dx, y + dy), dx and dy within one, holds once `colour` has been written there,
// where `around` was read around (x, y): `colour`, or OutsideColour beyond the raster,
// where writes are ignored.
SOTRILKA_ALWAYS_INLINE int32_t HeldAfterWriting(const TWorld& world, const TNeighbours& around,
                                                int32_t x, int32_t y, int32_t dx, int32_t dy,
                                                int32_t colour) {
    if (around.Inside() || world.Contains(WrapAdd(x, dx), WrapAdd(y, dy))) return colour;
    return OutsideColour;
}

// Bit i of `mask` at bit 7 - i.
inline constexpr std::array<uint8_t, 256> ReversedBytes = [] {
    std::array<uint8_t, 256> table{};
    for (size_t m = 0; m < table.size(); ++m) {
        for (size_t i = 0; i < 8; ++i) {
            if ((m >> i) & 1) table[m] = static_cast<uint8_t>(table[m] | (1u << (7 - i)));
        }
    }
    return table;
}();

// The first entry of `Order` (all eight neighbours, clockwise or anticlockwise from any of
// them) whose bit is set in `mask` (TNeighbours' bits), or nullptr: the entry that a scan
// of `Order` stopping at the first match would find.
template <const auto& Order>
SOTRILKA_ALWAYS_INLINE auto FirstOf(uint32_t mask) -> decltype(&Order[0]) {
    if (mask == 0) return nullptr;
    constexpr int Clockwise = ClockwiseRotationOf(Order);
    uint32_t inOrder = 0;
    if constexpr (Clockwise >= 0) {
        inOrder = mask;
        if constexpr (Clockwise != 0) inOrder = (mask >> Clockwise) | (mask << (8 - Clockwise));
    } else {
        constexpr int Anticlockwise = AnticlockwiseRotationOf(Order);
        static_assert(Anticlockwise >= 0, "a table of the eight neighbours in a turning order");
        constexpr int Shift = (7 - Anticlockwise + 8) % 8;
        const uint32_t reversed = ReversedBytes[mask];
        inOrder = reversed;
        if constexpr (Shift != 0) inOrder = (reversed >> Shift) | (reversed << (8 - Shift));
    }
    return &Order[static_cast<size_t>(std::countr_zero(inOrder))];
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
