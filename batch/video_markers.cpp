// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/video_markers.h"

#include <QImage>
#include <QPainter>

#include "markers/agent_markers.h"

namespace sotrilka::batch {

bool markersBuilt() {
    return true;
}

std::optional<std::string> markersMissing() {
    return std::nullopt;
}

void drawLessonMarkers(int32_t* pixels, const TSimulation& sim) {
    const TWorld& world = sim.World;
    // 0x00BBGGRR in little-endian memory is red, green, blue and a spare byte: the image
    // the lab's view shows, drawn on in place.
    QImage image(reinterpret_cast<uchar*>(pixels), world.Width, world.Height,
                 static_cast<qsizetype>(world.Width) * 4, QImage::Format_RGBX8888);
    QPainter painter(&image);
    DrawLessonOverlays(painter, sim, WholeWorldFrame(world), TLessonOverlays{});
}

}  // namespace sotrilka::batch
