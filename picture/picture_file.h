// SPDX-License-Identifier: GPL-3.0-or-later
// Reading environment pictures into the raster and writing the raster out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "picture/output_file.h"
#include "world/raster.h"

namespace sotrilka {

// The largest raster a picture may make, by area: 1 GiB of pixels.
inline constexpr long long MaxPicturePixels = 16384LL * 16384LL;

// Loads a bitmap file into `world`, replacing its size and every pixel with the exact
// 0x00BBGGRR values of the picture. A picture that cannot be read exactly (colour channels
// of other than 8 bits, a pixel the file does not give) is refused, as is anything but a
// regular file. On failure returns the message (no full stop) and leaves `world` as it
// was, also when memory runs out. The name is used as the bytes it is.
std::optional<std::string> LoadPicture(const std::string& fileName, TWorld& world);

// The same for a whole bitmap file already in memory.
std::optional<std::string> LoadPictureFromBytes(std::string_view bytes, TWorld& world);

// Writes the raster as a 24-bit BMP, or as PNG when the name ends in ".png"; every value
// is kept exactly. The file is written whole or not at all (see TOutputFile). Returns the
// message on failure.
std::optional<std::string> SavePicture(const std::string& fileName, const TWorld& world);

// The same into an output opened beforehand (so that a run can find out before it starts
// that the file cannot be made); commits it, or cancels it on failure.
std::optional<std::string> SavePicture(TOutputFile& file, const TWorld& world);

// Loads from a file already open for reading, as LoadPicture does; `fileName` is for the
// messages. The descriptor stays open.
std::optional<std::string> LoadPictureFromDescriptor(int descriptor, const std::string& fileName,
                                                     TWorld& world);

}  // namespace sotrilka
