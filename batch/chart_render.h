// SPDX-License-Identifier: GPL-3.0-or-later
// What the two charts share in the Qt part of the batch runner: the header over the
// panels, and the PNG.
#pragma once

#include <QGraphicsScene>
#include <QImage>
#include <optional>
#include <string>

namespace sotrilka::batch {

// The margin of a chart image's header and panels.
inline constexpr int PlotMargin = 10;

// Renders `scene` over the whole of `image`, draws the two header lines over it and
// encodes the image as PNG into `png`, with the lines as its text Title and Description.
// Returns a message on failure.
std::optional<std::string> renderWithHeader(QGraphicsScene& scene, QImage& image,
                                            const std::string& title, const std::string& detail,
                                            std::string& png);

}  // namespace sotrilka::batch
