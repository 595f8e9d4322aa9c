// SPDX-License-Identifier: GPL-3.0-or-later
// The state text (the batch runner's --state): the parameters that move during a run and every
// agent record.
#pragma once

#include <string>

#include "world/simulation.h"

namespace sotrilka::observe {

// Replaces `out` with the text. Reusing one string keeps the per-tick trace free of
// allocations once it has grown to size. Independent of the locale.
void writeStateText(const TSimulation& sim, std::string& out);

std::string stateText(const TSimulation& sim);

}  // namespace sotrilka::observe
