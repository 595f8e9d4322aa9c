// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runner's --aggregate and the points of its --sweep-plot: the run layer's
// aggregate (run/aggregate.h) of the summary's rows of a sweep of these options.
#pragma once

#include <string>
#include <vector>

#include "batch/options.h"
#include "run/aggregate.h"

namespace sotrilka::batch {

using run::Aggregator;
using run::appendReal;
using run::EventSummary;
using run::summariseEvent;

// The aggregate of the rows under `summaryHeader` (the line) of a sweep of `options`:
// `rows` asks for its rows, `plot` for the points of the --y columns.
run::AggregateSpec aggregateSpec(const BatchOptions& options, const std::string& summaryHeader,
                                 bool rows, bool plot);

// The cells of one summary row (its line end included), quotes taken off.
std::vector<std::string> summaryCells(const std::string& row);

}  // namespace sotrilka::batch
