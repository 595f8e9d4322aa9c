// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the picture loader. Beyond the sanitizers it checks the loader's
// promises: a failed load leaves the world exactly as it was, a successful one gives a
// consistent raster of 24-bit values, and the result never depends on uninitialised memory.
// For the last, every input is loaded twice: once with fresh allocations filled with 0xBE,
// once with them zeroed, so that a pixel the decoder never wrote shows up.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "picture/picture_file.h"
#include "picture/png_file.h"

namespace {

bool ZeroFill = false;

void MallocHook(const volatile void* ptr, size_t size) {
    if (ZeroFill) std::memset(const_cast<void*>(ptr), 0, size);
}
void FreeHook(const volatile void*) {}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "picture_fuzzer: %s\n", what);
    std::abort();
}

struct TResult {
    bool Failed = false;
    std::string Message;
    sotrilka::TWorld World;
};

TResult Load(std::string_view bytes, bool zeroFill) {
    TResult result;
    result.World.Assign(2, 1, {0x123456, 0x008081});
    ZeroFill = zeroFill;
    const auto error = sotrilka::LoadPictureFromBytes(bytes, result.World);
    ZeroFill = false;
    result.Failed = error.has_value();
    if (error) result.Message = *error;
    return result;
}

}  // namespace

extern "C" const char* __asan_default_options() {
    return "malloc_fill_byte=190:max_malloc_fill_size=2147483647";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
    return 0;
}

// A few dozen bytes of RLE can state a picture of hundreds of millions of pixels, which is
// accepted and takes seconds to decode here: such inputs would take most of the fuzzing
// time. The unit tests load the largest accepted sizes; pictures the loader refuses as too
// large still run.
static bool LargeButAccepted(std::string_view bytes) {
    if (bytes.size() < 26) return false;
    const auto field = [&bytes](size_t at, int size) {
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    // A PNG picture states its size in IHDR, big-endian, right after the signature.
    if (bytes.starts_with(sotrilka::PngSignature)) {
        const auto bigEndian = [&field](size_t at) { return __builtin_bswap32(field(at, 4)); };
        const uint64_t pixels = uint64_t{bigEndian(16)} * bigEndian(20);  // cannot overflow
        return pixels > (uint64_t{1} << 22) &&
               pixels <= static_cast<uint64_t>(sotrilka::MaxPicturePixels);
    }
    const bool core = field(14, 4) == 12;
    const long long width =
        core ? field(18, 2)
             : std::llabs(static_cast<long long>(static_cast<int32_t>(field(18, 4))));
    const long long height =
        core ? field(20, 2)
             : std::llabs(static_cast<long long>(static_cast<int32_t>(field(22, 4))));
    const long long pixels = width * height;
    return pixels > (1LL << 22) && pixels <= sotrilka::MaxPicturePixels;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (LargeButAccepted(bytes)) return 0;
    const TResult first = Load(bytes, false);
    const sotrilka::TWorld& world = first.World;
    if (first.Failed) {
        if (first.Message.empty()) Fail("empty message");
        if (world.Width != 2 || world.Height != 1 || world.Pixels.size() != 2 ||
            world.Pixels[0] != 0x123456 || world.Pixels[1] != 0x008081) {
            Fail("a failed load changed the world");
        }
    } else {
        if (world.Width <= 0 || world.Height <= 0 ||
            static_cast<long long>(world.Width) * world.Height > sotrilka::MaxPicturePixels ||
            world.Pixels.size() !=
                static_cast<size_t>(world.Width) * static_cast<size_t>(world.Height)) {
            Fail("inconsistent raster");
        }
        for (const int32_t v : world.Pixels) {
            if (v < 0 || v > 0xFFFFFF) Fail("pixel value outside 24 bits");
        }
    }
    const TResult second = Load(bytes, true);
    if (second.Failed != first.Failed || second.Message != first.Message ||
        second.World.Width != world.Width || second.World.Height != world.Height ||
        second.World.Pixels != world.Pixels) {
        std::fprintf(stderr, "first:  %s %dx%d\nsecond: %s %dx%d\n", first.Message.c_str(),
                     world.Width, world.Height, second.Message.c_str(), second.World.Width,
                     second.World.Height);
        for (size_t i = 0; i < world.Pixels.size() && i < second.World.Pixels.size(); ++i) {
            if (world.Pixels[i] != second.World.Pixels[i]) {
                std::fprintf(stderr, "pixel %zu: %06x / %06x\n", i,
                             static_cast<unsigned>(world.Pixels[i]),
                             static_cast<unsigned>(second.World.Pixels[i]));
                break;
            }
        }
        Fail("the result depends on uninitialised memory");
    }
    return 0;
}
