// The --plot chart: the statistics of a run over its ticks, drawn offscreen.
#pragma once

#include <cstdint>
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

// Renders the panels into PNG bytes in `png`. Needs no display: it makes its own
// offscreen application when the program has none. Returns a message on failure.
std::optional<std::string> plotPng(const std::vector<PlotPoint>& points, const PlotInfo& info,
                                   std::string& png);

}  // namespace sotrilka::batch
