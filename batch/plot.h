// SPDX-License-Identifier: GPL-3.0-or-later
// The --plot chart: the statistics of a run over its ticks, drawn offscreen.
#pragma once

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "observe/statistics.h"

namespace sotrilka::batch {

struct PlotPoint {
    uint64_t tick = 0;
    observe::TickCounts counts;
};

struct PlotInfo {
    std::string title;   // the first line above the panels
    std::string detail;  // the second: settings and seed
    bool antsOnly = false;
};

// At most this many points a series; a longer run is sampled evenly.
inline constexpr uint64_t PlotPointsMax = 2000;

// Every how many ticks a run of `ticks` ticks takes a point, so that it takes at most
// PlotPointsMax of them besides the start and the end; for any tick count.
constexpr uint64_t plotStep(uint64_t ticks) {
    const uint64_t step = ticks / PlotPointsMax + (ticks % PlotPointsMax != 0);
    return step == 0 ? 1 : step;
}

// The margin of a chart image's header and panels.
inline constexpr int PlotMargin = 10;

// Renders `scene` over the whole of `image`, draws the two header lines over it and
// encodes the image as PNG into `png`. Returns a message on failure.
std::optional<std::string> renderWithHeader(QGraphicsScene& scene, QImage& image,
                                            const std::string& title, const std::string& detail,
                                            std::string& png);

// Charts live in a graphics scene, which wants a widget application: the batch runner
// makes one on the offscreen platform, which needs no display, before a run with --plot.
std::unique_ptr<QApplication> makeOffscreenApplication(int& argc, char** argv);

// Renders the panels into PNG bytes in `png`, in the program's widget application.
// Returns a message on failure.
std::optional<std::string> plotPng(const std::vector<PlotPoint>& points, const PlotInfo& info,
                                   std::string& png);

}  // namespace sotrilka::batch
