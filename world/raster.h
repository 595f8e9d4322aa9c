// The world raster: Width x Height pixels of 0x00BBGGRR, row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/colours.h"

namespace sotrilka {

struct TWorld;

// Told of the changes to one raster's pixels while attached to it (TWorld::Watch): every
// single-pixel write with its old and new value, and any change of many pixels at once.
class TPixelWatch {
  public:
    virtual void Changed(int32_t before, int32_t after) = 0;
    // Size or pixels replaced, or a pass over the whole raster made.
    virtual void Rewritten(const TWorld& world) = 0;

  protected:
    ~TPixelWatch() = default;
};

// Holds a raster's watch. The watch belongs to the raster it was attached to: a copy
// starts without one, and a raster that is assigned to loses its own, so that a watch
// never counts pixels it was not told of.
//
// The slot also keeps the number of rows that SetPixel may write straight away: all of
// them without a watch, none with one. A watched raster's writes thus leave the bounds
// test for the path that tells the watch, and an unwatched raster's writes cost no more
// than the bounds test they always made.
class TWatchSlot {
  public:
    TWatchSlot() = default;
    TWatchSlot(const TWatchSlot& other) noexcept
        : m_rows(other.m_rows), m_writeRows(other.m_rows) {}
    TWatchSlot& operator=(const TWatchSlot& other) noexcept {
        m_watch = nullptr;
        m_rows = m_writeRows = other.m_rows;
        return *this;
    }
    TPixelWatch* Watch() const { return m_watch; }
    int32_t WriteRows() const { return m_writeRows; }
    void Set(TPixelWatch* watch) {
        m_watch = watch;
        m_writeRows = watch ? 0 : m_rows;
    }
    void SetRows(int32_t rows) {
        m_rows = rows;
        m_writeRows = m_watch ? 0 : rows;
    }

  private:
    TPixelWatch* m_watch = nullptr;
    int32_t m_rows = 0;
    int32_t m_writeRows = 0;
};

struct TWorld {
    int32_t Width = 0;
    int32_t Height = 0;
    // Row-major (y outer). In little-endian memory a pixel is the bytes R, G, B, 0,
    // so a display can show the buffer as it stands.
    std::vector<int32_t> Pixels;

    bool Contains(int32_t x, int32_t y) const {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(Width) &&
               static_cast<uint32_t>(y) < static_cast<uint32_t>(Height);
    }
    int32_t Pixel(int32_t x, int32_t y) const {
        return Contains(x, y) ? Pixels[Index(x, y)] : OutsideColour;
    }
    // Writes outside the raster are ignored.
    void SetPixel(int32_t x, int32_t y, int32_t colour) {
        if (static_cast<uint32_t>(x) < static_cast<uint32_t>(Width) &&
            static_cast<uint32_t>(y) < static_cast<uint32_t>(Slot.WriteRows())) {
            Pixels[Index(x, y)] = colour;
        } else {
            SetPixelSlowly(x, y, colour);
        }
    }
    // True when every pixel within `reach` of (x, y), both ways, is inside the raster.
    bool ContainsAround(int32_t x, int32_t y, int32_t reach) const {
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

    TWatchSlot Slot;

  private:
    // Outside the raster, or watched.
#if defined(__GNUC__) || defined(__clang__)
    [[gnu::cold, gnu::noinline]]
#endif
    void
    SetPixelSlowly(int32_t x, int32_t y, int32_t colour);
};

// Paints (x, y) iff (x - cx)^2 + (y - cy)^2 <= r^2, x and y in cx - r .. cx + r;
// the rim is the outline colour, the rest the fill colour. Pixels outside are skipped.
void FillCircle(TWorld& world, int32_t cx, int32_t cy, int32_t r, int32_t outline, int32_t fill);

}  // namespace sotrilka
