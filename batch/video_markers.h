// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's lesson view over a frame of --video --markers: drawn with QPainter, in the Qt
// part of the batch runner (beside the charts). A batch runner built without Qt refuses
// --markers with markersMissing's message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "world/simulation.h"

namespace sotrilka::batch {

bool markersBuilt();
// "--markers draws with Qt; this sotrilka_batch was built without Qt ...", or nothing in
// a build with Qt.
std::optional<std::string> markersMissing();

// Draws the lesson view's strong trails and agent markers of `sim` over `pixels`, a
// picture of the world at 1:1 (the raster's 32-bit values, row after row).
void drawLessonMarkers(int32_t* pixels, const TSimulation& sim);

}  // namespace sotrilka::batch
