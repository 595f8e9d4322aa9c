// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures in and out, exactly: the reader behind LoadPicture for PNG files, and the
// encoder behind SavePicture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "world/raster.h"

namespace sotrilka {

// The eight bytes every PNG file starts with.
inline constexpr std::string_view PngSignature{"\x89PNG\r\n\x1a\n", 8};

// The next `n` bytes of a file (n at most 256), read front to back, or nullptr where the
// file ends before them.
using TTakeBytes = std::function<const uint8_t*(size_t n)>;

// Decodes a whole PNG file, signature included, into `world` with the exact 0x00BBGGRR
// values of its pixels. Read: greyscale of 1, 2, 4 and 8 bits, palette pictures of 1, 2, 4
// and 8 bits, 8-bit RGB, each interlaced or not. Refused, with a message saying which:
// transparency (an alpha channel, a tRNS chunk), colour information a viewer applies to
// the colours (iCCP, sRGB, gAMA, cHRM, cICP), animation (acTL), 16-bit channels, a
// damaged or truncated file. On failure returns the message (no full stop) and leaves
// `world` as it was, also when memory runs out.
std::optional<std::string> LoadPng(const TTakeBytes& take, TWorld& world);

// Encodes the raster as an 8-bit RGB PNG of the chunks IHDR, IDAT and IEND alone, handing
// the bytes to `write` as they are made; stops when `write` returns false. The same
// raster always gives the same bytes. Returns a message when the picture could not be
// encoded (the world empty, memory short); a failed write is the writer's to report.
std::optional<std::string> WritePng(const TWorld& world,
                                    const std::function<bool(std::string_view)>& write);

}  // namespace sotrilka
