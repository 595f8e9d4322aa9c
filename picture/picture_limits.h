// SPDX-License-Identifier: GPL-3.0-or-later
// What every picture reader holds to: the largest picture, and the messages they share.
#pragma once

#include <string>
#include <string_view>

namespace sotrilka {

// The largest raster a picture may make, by area: 1 GiB of pixels.
inline constexpr long long MaxPicturePixels = 16384LL * 16384LL;

inline constexpr std::string_view NotEnoughMemoryToLoad = "Not enough memory to load the picture";

// The message for a picture of more than MaxPicturePixels pixels.
std::string PictureTooLarge(long long width, long long height);

}  // namespace sotrilka
