// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader: a failed load leaves the world exactly as it was and says why; a
// successful one gives a consistent raster of 24-bit values; the result never depends on
// uninitialised memory: every input is loaded twice, once with fresh allocations filled
// with 0xBE (the sanitizer build's malloc fill), once with them zeroed, so that a pixel
// the decoder never wrote shows up.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/checks/checks.h"
#include "picture/picture_file.h"
#include "picture/png_file.h"

namespace sotrilka::fuzz {

namespace {

struct TLoad {
    std::optional<std::string> Error;
    TWorld World;
};

TLoad Load(std::string_view bytes, bool zeroed) {
    TLoad result;
    result.World.Assign(2, 1, {0x123456, 0x008081});
    FreshMemoryZeroed = zeroed;
    result.Error = LoadPictureFromBytes(bytes, result.World);
    FreshMemoryZeroed = false;
    return result;
}

// A few dozen bytes of RLE can state a picture of hundreds of millions of pixels, which is
// accepted and takes seconds to decode: such inputs would take most of the fuzzing time.
// The unit tests load the largest accepted sizes; pictures refused as too large still run.
bool LargeButAccepted(std::string_view bytes) {
    if (bytes.size() < 26) return false;
    const auto field = [&bytes](size_t at, int size) {
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    // A PNG picture states its size in IHDR, big-endian, right after the signature.
    if (bytes.starts_with(PngSignature)) {
        const auto bigEndian = [&field](size_t at) { return __builtin_bswap32(field(at, 4)); };
        const uint64_t pixels = uint64_t{bigEndian(16)} * bigEndian(20);  // cannot overflow
        return pixels > (uint64_t{1} << 22) && pixels <= static_cast<uint64_t>(MaxPicturePixels);
    }
    const bool core = field(14, 4) == 12;
    const long long width =
        core ? field(18, 2)
             : std::llabs(static_cast<long long>(static_cast<int32_t>(field(18, 4))));
    const long long height =
        core ? field(20, 2)
             : std::llabs(static_cast<long long>(static_cast<int32_t>(field(22, 4))));
    const long long pixels = width * height;
    return pixels > (1LL << 22) && pixels <= MaxPicturePixels;
}

}  // namespace

TFailure CheckPicture(std::string_view input) {
    if (LargeButAccepted(input)) return std::nullopt;
    const TLoad first = Load(input, false);
    const TWorld& world = first.World;
    if (first.Error) {
        if (first.Error->empty()) return "a refused picture with an empty message";
        if (world.Width != 2 || world.Height != 1 ||
            world.Pixels != std::vector<int32_t>{0x123456, 0x008081}) {
            return "a failed load changed the world";
        }
    } else {
        if (world.Width <= 0 || world.Height <= 0 ||
            static_cast<long long>(world.Width) * world.Height > MaxPicturePixels ||
            world.Pixels.size() !=
                static_cast<size_t>(world.Width) * static_cast<size_t>(world.Height)) {
            return "an inconsistent raster";
        }
        for (const int32_t v : world.Pixels) {
            if (v < 0 || v > 0xFFFFFF) return "a pixel value outside 24 bits";
        }
    }
    const TLoad second = Load(input, true);
    if (second.Error != first.Error || second.World.Width != world.Width ||
        second.World.Height != world.Height) {
        return "the result depends on uninitialised memory: " + first.Error.value_or("loaded") +
               " / " + second.Error.value_or("loaded");
    }
    for (size_t i = 0; i < world.Pixels.size(); ++i) {
        if (world.Pixels[i] != second.World.Pixels[i]) {
            return "pixel " + std::to_string(i) + " depends on uninitialised memory";
        }
    }
    return std::nullopt;
}

}  // namespace sotrilka::fuzz
