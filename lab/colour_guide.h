// SPDX-License-Identifier: GPL-3.0-or-later
// What a pixel value means in the colour code, and which agent stands on a pixel: the
// texts of the status bar and of the legend.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

#include "world/simulation.h"

namespace sotrilka {
namespace lab {

enum class TColourClass : uint8_t {
    Free,
    Food,
    Obstacle,
    NestFloor,
    AlarmShade,
    AntOrTrack,
    TrailMark,
    TrailHead,
    Guard,
    Predator,
    WipedOther,  // below food and none of the above: a reset wipes it
};
inline constexpr size_t ColourClassCount = 11;

TColourClass ClassOf(int32_t v);

// A colour that stands for the class in the legend.
QColor SwatchOf(TColourClass c);

// The class's name and the legend's sentence, including what a reset does to it.
QString NameOf(TColourClass c);
QString SentenceOf(TColourClass c);

// "food", "alarm shade 3", "track of ant 7" ...: the value's meaning.
QString MeaningOf(int32_t v);

// The value as the code writes it: 0x00BBGGRR, six hex digits.
QString HexOf(int32_t v);
// The colour the value is shown in, as a paint program writes it: #RRGGBB.
QString ScreenHexOf(int32_t v);

// The agent whose record stands on (x, y), with its state, or an empty text.
QString AgentAt(const TSimulation& sim, int32_t x, int32_t y);

// "x 12, y 40: #008000 (raster 0x008000) food; ant 3 exploring, heading 2" (the cursor part
// of the status bar).
QString DescribePixel(const TSimulation& sim, int32_t x, int32_t y);

}  // namespace lab
}  // namespace sotrilka
