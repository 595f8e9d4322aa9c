// SPDX-License-Identifier: GPL-3.0-or-later
// The --sweep-plot chart: columns of a sweep's summary against its first swept setting,
// a panel for each column one above the other, a line for each value of the second, drawn
// offscreen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/aggregate.h"

namespace sotrilka::batch {

using run::SweepPlotLine;
using run::SweepPlotPoint;

struct SweepPlotInfo {
    std::string title;
    std::string detail;
    std::string xName;
    std::vector<std::string> yNames;  // a panel each
};

// Renders the chart into PNG bytes in `png`, in the program's widget application.
// Returns a message on failure.
std::optional<std::string> sweepPlotPng(const std::vector<std::vector<SweepPlotLine>>& panels,
                                        const SweepPlotInfo& info, std::string& png);

}  // namespace sotrilka::batch
