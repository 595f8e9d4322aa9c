// SPDX-License-Identifier: GPL-3.0-or-later
// The world raster: Width x Height pixels of 0x00BBGGRR, row by row.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/colours.h"

// Functions (and, after its parameters, lambdas) that the hot paths want expanded in place
// whatever the compiler's inlining budget says, and the behaviours that stay calls: an
// ant's tick calls the one it is in, and inlining them all into it costs more than it saves.
#if defined(__GNUC__) || defined(__clang__)
#define SOTRILKA_ALWAYS_INLINE [[gnu::always_inline]] inline
#define SOTRILKA_INLINE_LAMBDA __attribute__((always_inline))
#define SOTRILKA_NEVER_INLINE [[gnu::noinline]]
#else
#define SOTRILKA_ALWAYS_INLINE inline
#define SOTRILKA_INLINE_LAMBDA
#define SOTRILKA_NEVER_INLINE
#endif

namespace sotrilka {

struct TWorld;

// One single-pixel write as a watch's log keeps it: the old value in the low half, the
// new one in the high half. A single 64-bit store, which no pixel or coordinate aliases:
// logging a write makes the writer reload nothing.
using TPixelChange = uint64_t;

constexpr TPixelChange PixelChange(int32_t before, int32_t after) {
    return uint64_t{static_cast<uint32_t>(before)} | uint64_t{static_cast<uint32_t>(after)} << 32;
}
constexpr int32_t ChangeBefore(TPixelChange change) {
    return static_cast<int32_t>(static_cast<uint32_t>(change));
}
constexpr int32_t ChangeAfter(TPixelChange change) {
    return static_cast<int32_t>(static_cast<uint32_t>(change >> 32));
}

// Told of the changes to one raster's pixels while attached to it (TWorld::Watch): every
// pixel that changes, with its old and new value, and any change of the whole raster.
// (A pixel written with the value it holds may be left out, and so may a change between
// two values that the watch does not follow: see Follows.)
//
// Single-pixel changes are many and cheap, so they are not passed on one by one: they are
// kept in a log, without a call, and the watch reads them in batches (ChangesLogged)
// when the log is full and whenever its owner asks (FlushLog).
class TPixelWatch {
  public:
    // The pixel at `index` (TWorld::Index) changed from `before` to `after`.
    void Changed(size_t index, int32_t before, int32_t after) {
        m_log[m_logged] = PixelChange(before, after);
        m_where[m_logged] = static_cast<uint32_t>(index);
        if (++m_logged == m_log.size()) [[unlikely]]
            LogFull();
    }
    // Hands the logged changes to ChangesLogged and empties the log.
    void FlushLog() {
        const size_t count = m_logged;
        m_logged = 0;
        if (count == 0) return;
        if (m_keepsHash) AddToHash(count);
        ChangesLogged(m_log.data(), count);
    }
    // The values this watch follows, as two ranges (first <= last): every value unless
    // the watch says otherwise (FollowOnly) and keeps no raster hash.
    struct TValueRange {
        int32_t First = INT32_MIN;
        int32_t Last = INT32_MAX;
    };
    const std::array<TValueRange, 2>& Follows() const {
        static constexpr std::array<TValueRange, 2> Every{};
        return m_keepsHash ? Every : m_follows;
    }
    bool Follows(int32_t v) const {
        const std::array<TValueRange, 2>& f = Follows();
        return (v >= f[0].First && v <= f[0].Last) || (v >= f[1].First && v <= f[1].Last);
    }
    // Forgets the logged changes: for a watch that counts the raster afresh.
    void DropLog() { m_logged = 0; }
    // Size or pixels replaced, or a pass over the whole raster made: what the log holds
    // is part of what the raster now is, and is dropped.
    void Rewritten(const TWorld& world) {
        m_logged = 0;
        if (m_keepsHash) m_hash = WholeRasterHash(world);
        RasterRewritten(world);
    }
    // Whether the reset's pass must tell this watch of every pixel it clears (Changed):
    // a watch that keeps the raster hash needs their places.
    bool WantsEveryChange() const { return m_keepsHash; }
    // The reset's pass was made: every pixel that IsClearedByReset held is now
    // FreeColour, and no other pixel changed. The log is handed on first. A watch that
    // WantsEveryChange has been told of each of them.
    void ResetPassed(const TWorld& world) {
        FlushLog();
        if (!m_keepsHash) ClearedByReset(world);
    }

    // The raster hash of world/raster_hash.h, kept from now on as the raster changes:
    // worked out whole here and at every rewrite, and by the changes in between.
    void KeepRasterHash(const TWorld& world) {
        FlushLog();
        m_keepsHash = true;
        m_hash = WholeRasterHash(world);
    }
    bool KeepsRasterHash() const { return m_keepsHash; }
    // The hash of the raster as it stands (the log handed on first).
    uint64_t RasterHash() {
        FlushLog();
        return m_hash;
    }
    static uint64_t WholeRasterHash(const TWorld& world);

  protected:
    ~TPixelWatch() = default;
    // Changes between two values outside `a` and `b` may be left out from now on.
    void FollowOnly(TValueRange a, TValueRange b) { m_follows = {a, b}; }
    // Changes in the order they were made.
    virtual void ChangesLogged(const TPixelChange* changes, size_t count) = 0;
    virtual void RasterRewritten(const TWorld& world) = 0;
    // As a rewrite, unless the watch knows better.
    virtual void ClearedByReset(const TWorld& world) { RasterRewritten(world); }

  private:
    // FlushLog, out of the writers' way.
    SOTRILKA_NEVER_INLINE void LogFull() { FlushLog(); }
    void AddToHash(size_t count);

    std::array<TPixelChange, 256> m_log;
    std::array<uint32_t, 256> m_where;  // the index of each logged change
    std::array<TValueRange, 2> m_follows{};
    size_t m_logged = 0;
    bool m_keepsHash = false;
    uint64_t m_hash = 0;
};

// Holds a raster's watch. The watch belongs to the raster it was attached to: a copy
// starts without one, and a raster that is assigned to loses its own, so that a watch
// never counts pixels it was not told of.
class TWatchSlot {
  public:
    TWatchSlot() = default;
    TWatchSlot(const TWatchSlot&) noexcept {}
    TWatchSlot& operator=(const TWatchSlot&) noexcept {
        m_watch = nullptr;
        return *this;
    }
    TPixelWatch* Watch() const { return m_watch; }
    void Set(TPixelWatch* watch) { m_watch = watch; }

  private:
    TPixelWatch* m_watch = nullptr;
};

struct TWorld {
    int32_t Width = 0;
    int32_t Height = 0;
    // Row-major (y outer). In little-endian memory a pixel is the bytes R, G, B, 0,
    // so a display can show the buffer as it stands.
    std::vector<int32_t> Pixels;
    // Width - 2 r and Height - 2 r (0 where negative) for the reaches r = 0, 1 and 2.
    struct TInnerSpan {
        uint32_t Width = 0;
        uint32_t Height = 0;
    };
    std::array<TInnerSpan, 3> InnerSpans{};

    bool Contains(int32_t x, int32_t y) const {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(Width) &&
               static_cast<uint32_t>(y) < static_cast<uint32_t>(Height);
    }
    int32_t Pixel(int32_t x, int32_t y) const {
        return Contains(x, y) ? Pixels[Index(x, y)] : OutsideColour;
    }
    // Writes outside the raster are ignored; the watch, if any, is told.
    void SetPixel(int32_t x, int32_t y, int32_t colour);
    // True when every pixel within `reach` of (x, y), both ways, is inside the raster. For
    // the reaches the agents use, one unsigned comparison a coordinate: x - reach below
    // Width - 2 reach (InnerSpans, kept by Assign).
    bool ContainsAround(int32_t x, int32_t y, int32_t reach) const {
        if (reach >= 0 && reach < static_cast<int32_t>(InnerSpans.size())) {
            const TInnerSpan& span = InnerSpans[static_cast<size_t>(reach)];
            return static_cast<uint32_t>(x) - static_cast<uint32_t>(reach) < span.Width &&
                   static_cast<uint32_t>(y) - static_cast<uint32_t>(reach) < span.Height;
        }
        return x >= reach && y >= reach && x < Width - reach && y < Height - reach;
    }
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x);
    }

    // Replaces size and pixels; `pixels` must hold width * height values.
    void Assign(int32_t width, int32_t height, std::vector<int32_t> pixels);
    void Clear() { Assign(0, 0, {}); }

    // The watch told of every change, or nullptr. Whoever writes Pixels directly tells
    // the watch afterwards (TellRewritten).
    TPixelWatch* Watch() const { return Slot.Watch(); }
    void SetWatch(TPixelWatch* watch) { Slot.Set(watch); }
    void TellRewritten() const {
        if (TPixelWatch* watch = Slot.Watch()) watch->Rewritten(*this);
    }
    // After the reset's pass over Pixels (TPixelWatch::ResetPassed).
    void TellResetPassed() const {
        if (TPixelWatch* watch = Slot.Watch()) watch->ResetPassed(*this);
    }

    TWatchSlot Slot;
};

class TPlainWrites;
class TWatchedWrites;

// f(writes) with the write policy that suits the world's watch: TWatchedWrites carrying
// the watch when there is one, else TPlainWrites. The only way to obtain either, so that
// no writes can be used on a world they do not suit.
template <typename F>
decltype(auto) WithWritesOf(const TWorld& world, F&& f);

// How the agents write pixels, as a value passed to each agent procedure: both ignore
// writes outside the raster. The agents' code is compiled once for each, and the tick
// picks one by the raster's watch once per tick (WithWritesOf): an unwatched run's writes
// test the bounds and nothing else.
class TPlainWrites {
  public:
    void Set(TWorld& world, int32_t x, int32_t y, int32_t colour) const {
        if (world.Contains(x, y)) world.Pixels[world.Index(x, y)] = colour;
    }
    // At an index known to be inside the raster.
    void SetAt(TWorld& world, size_t index, int32_t colour) const { world.Pixels[index] = colour; }

  private:
    TPlainWrites() = default;
    template <typename F>
    friend decltype(auto) WithWritesOf(const TWorld& world, F&& f);
};

// For a raster with a watch: each write tells the watch the old and the new value.
class TWatchedWrites {
  public:
    void Set(TWorld& world, int32_t x, int32_t y, int32_t colour) const {
        if (world.Contains(x, y)) SetAt(world, world.Index(x, y), colour);
    }
    void SetAt(TWorld& world, size_t index, int32_t colour) const {
        int32_t& pixel = world.Pixels[index];
        m_watch->Changed(index, pixel, colour);
        pixel = colour;
    }

  private:
    explicit TWatchedWrites(TPixelWatch& watch) : m_watch(&watch) {}
    template <typename F>
    friend decltype(auto) WithWritesOf(const TWorld& world, F&& f);

    TPixelWatch* m_watch;
};

// TPlainWrites or TWatchedWrites: the parameter of every agent procedure that writes.
template <typename W>
concept PixelWrites = std::same_as<W, TPlainWrites> || std::same_as<W, TWatchedWrites>;

template <typename F>
decltype(auto) WithWritesOf(const TWorld& world, F&& f) {
    if (TPixelWatch* watch = world.Watch()) return f(TWatchedWrites(*watch));
    return f(TPlainWrites());
}

inline void TWorld::SetPixel(int32_t x, int32_t y, int32_t colour) {
    WithWritesOf(*this, [&](auto writes) { writes.Set(*this, x, y, colour); });
}

// Paints (x, y) iff (x - cx)^2 + (y - cy)^2 <= r^2, x and y in cx - r .. cx + r;
// the rim is the outline colour, the rest the fill colour. Pixels outside are skipped.
void FillCircle(TWorld& world, int32_t cx, int32_t cy, int32_t r, int32_t outline, int32_t fill);

}  // namespace sotrilka
