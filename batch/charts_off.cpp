// SPDX-License-Identifier: GPL-3.0-or-later
// The charts and markers of a batch runner built without Qt: there are none, and the
// options that ask for them are refused before anything runs.
#include "batch/plot.h"
#include "batch/sweep_plot.h"
#include "batch/video_markers.h"

namespace sotrilka::batch {

bool chartsBuilt() {
    return false;
}

std::optional<std::string> chartsMissing(std::string_view option) {
    return std::string(option) +
           " draws with Qt Charts; this sotrilka_batch was built without Qt (build with "
           "-DSOTRILKA_WITH_QT=ON for the charts)";
}

bool markersBuilt() {
    return false;
}

std::optional<std::string> markersMissing() {
    return std::string(
        "--markers draws with Qt; this sotrilka_batch was built without Qt (build with "
        "-DSOTRILKA_WITH_QT=ON for the markers)");
}

void drawLessonMarkers(int32_t*, const TSimulation&) {}

std::shared_ptr<void> startCharts(int&, char**) {
    return nullptr;
}

std::optional<std::string> plotPng(const std::vector<PlotPoint>&, const PlotInfo&, std::string&) {
    return chartsMissing("--plot");
}

std::optional<std::string> sweepPlotPng(const std::vector<std::vector<SweepPlotLine>>&,
                                        const SweepPlotInfo&, std::string&) {
    return chartsMissing("--sweep-plot");
}

}  // namespace sotrilka::batch
