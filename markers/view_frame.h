// SPDX-License-Identifier: GPL-3.0-or-later
// Where the raster lies in a picture that an overlay is drawn on: the lab's view on the
// screen, or a frame of the batch runner's video.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

#include "world/raster.h"

namespace sotrilka {

// The raster's top-left corner in the picture, the zoom, and the visible part of the
// raster (in world pixels) with the rectangle of the picture it fills. Below 1:1 every
// `Step`-th pixel is shown.
struct TViewFrame {
    QPointF Origin;
    double Zoom = 1;
    QRect Source;
    QRectF Target;
    int Step = 1;
};

// The whole world at 1:1 in a picture of its own size.
inline TViewFrame WholeWorldFrame(const TWorld& world) {
    const QRect all(0, 0, world.Width, world.Height);
    return TViewFrame{QPointF(0, 0), 1, all, QRectF(all), 1};
}

}  // namespace sotrilka
