// SPDX-License-Identifier: GPL-3.0-or-later
// The --plot chart: the statistics of a run over its ticks, drawn offscreen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// The charts (--plot, --sweep-plot) are drawn with Qt Charts, in a part of the batch runner
// of its own: a batch runner built without Qt runs, sweeps, joins and aggregates, and
// refuses the two options with chartsMissing's message.
bool chartsBuilt();
// "--plot draws with Qt Charts; this sotrilka_batch was built without Qt ..." for the
// option, or nothing in a build with the charts.
std::optional<std::string> chartsMissing(std::string_view option);

// What the charts need while the program runs (a widget application on the offscreen
// platform, which needs no display), made before a run that draws one.
std::shared_ptr<void> startCharts(int& argc, char** argv);

// Renders the panels into PNG bytes in `png`, in the program's widget application.
// Returns a message on failure.
std::optional<std::string> plotPng(const std::vector<PlotPoint>& points, const PlotInfo& info,
                                   std::string& png);

}  // namespace sotrilka::batch
