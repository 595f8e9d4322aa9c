// SPDX-License-Identifier: GPL-3.0-or-later
// A reader for uncompressed 24-bit BMP files, enough to load the shipped worlds
// without a window toolkit.
#pragma once

#include <optional>
#include <string>

#include "world/raster.h"

namespace sotrilka::bench {

// Replaces `world` by the picture; on failure returns why and leaves `world` alone.
std::optional<std::string> LoadBmp24(const std::string& fileName, TWorld& world);

}  // namespace sotrilka::bench
