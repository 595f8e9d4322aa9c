// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/trace.h"

#include "observe/decimal.h"
#include "observe/state_text.h"

namespace sotrilka::observe {

namespace {

inline uint64_t hashInt32(uint64_t hash, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (u >> shift) & 0xFFu;
        hash *= FnvPrime;
    }
    return hash;
}

void appendHex(uint64_t hash, std::string& out) {
    static constexpr char Digits[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4)
        out.push_back(Digits[(hash >> shift) & 0xF]);
}

}  // namespace

// FNV-1a of a pixel's four bytes in one step. Each byte's step is h := (h ^ b) * P, and
// h ^ b = h + e with e = (l ^ b) - l, where l is h's low byte; the low byte of the next h is
// ((l ^ b) * P) mod 256, which depends on l alone. So the four steps of pixel v are
// h := h * P^4 + C_v(l), with C_v(l) = e0 P^4 + e1 P^3 + e2 P^2 + e3 P (mod 2^64) for the
// low bytes l = l0, l1, l2, l3 they pass through: one multiplication and one table look-up
// in the chain instead of four multiplications. Tables are kept for the values that come
// most (a raster has few colours); any other pixel is hashed byte by byte.
class TPixelHasher {
  public:
    uint64_t add(uint64_t hash, int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        const size_t slot = (u * 0x9E3779B1u) >> (32 - SlotBits);
        if (values_[slot] == u && built_[slot]) {
            return hash * P4 + tables_[slot][hash & 0xffu];
        }
        if (++misses_[slot] > 64) build(slot, u);
        return hashInt32(hash, v);
    }

  private:
    static constexpr int SlotBits = 4;
    static constexpr uint64_t P2 = FnvPrime * FnvPrime;
    static constexpr uint64_t P3 = P2 * FnvPrime;
    static constexpr uint64_t P4 = P3 * FnvPrime;

    void build(size_t slot, uint32_t u) {
        misses_[slot] = 0;
        values_[slot] = u;
        built_[slot] = true;
        static constexpr uint64_t Powers[4] = {P4, P3, P2, FnvPrime};
        for (uint32_t l0 = 0; l0 < 256; ++l0) {
            uint64_t c = 0;
            uint32_t l = l0;
            for (int k = 0; k < 4; ++k) {
                const uint32_t b = (u >> (8 * k)) & 0xffu;
                const uint64_t e = static_cast<uint64_t>(l ^ b) - l;  // modulo 2^64
                c += e * Powers[k];
                l = static_cast<uint32_t>(((l ^ b) * FnvPrime) & 0xffu);
            }
            tables_[slot][l0] = c;
        }
    }

    uint64_t tables_[1 << SlotBits][256] = {};
    uint32_t values_[1 << SlotBits] = {};
    bool built_[1 << SlotBits] = {};
    uint32_t misses_[1 << SlotBits] = {};
};

uint64_t rasterHash(const TWorld& world) {
    uint64_t hash = FnvOffsetBasis;
    hash = hashInt32(hash, world.Width);
    hash = hashInt32(hash, world.Height);
    if (world.Pixels.size() < 4096) {
        for (const int32_t v : world.Pixels)
            hash = hashInt32(hash, v);
        return hash;
    }
    TPixelHasher hasher;
    for (const int32_t v : world.Pixels)
        hash = hasher.add(hash, v);
    return hash;
}

uint64_t rasterHashByBytes(const TWorld& world) {
    uint64_t hash = FnvOffsetBasis;
    hash = hashInt32(hash, world.Width);
    hash = hashInt32(hash, world.Height);
    for (const int32_t v : world.Pixels)
        hash = hashInt32(hash, v);
    return hash;
}

std::string hashHex(uint64_t hash) {
    std::string out;
    appendHex(hash, out);
    return out;
}

void TraceWriter::appendLine(uint64_t tick, const TSimulation& sim, std::string& out) {
    writeStateText(sim, state_);
    appendDecimal(tick, out);
    out.push_back(' ');
    appendDecimal(uint64_t{sim.Params.TickCount}, out);
    out.push_back(' ');
    appendHex(rasterHash(sim.World), out);
    out.push_back(' ');
    appendHex(fnv1a(state_), out);
    out.push_back('\n');
}

}  // namespace sotrilka::observe
