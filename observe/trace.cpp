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

uint64_t rasterHash(const TWorld& world) {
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
