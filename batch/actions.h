// SPDX-License-Identifier: GPL-3.0-or-later
// --at: what the window's controls do between two timer events, at given ticks of a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/options.h"
#include "world/simulation.h"

namespace sotrilka::batch {

// The actions of a run in tick order (the order given among those of one tick), with the
// pictures they load read before the first tick, so that a picture that cannot be loaded
// stops the run before it writes anything.
class ActionPlayer {
  public:
    // Returns the first load's message (no full stop) on failure.
    std::optional<std::string> prepare(const std::vector<TimedAction>& actions);

    // Performs every action due after `tick` (0: before the first tick).
    void perform(uint64_t tick, TSimulation& sim) const;

  private:
    std::vector<const TimedAction*> ordered_;
    std::vector<TWorld> pictures_;  // by the position of its load in ordered_
    std::vector<size_t> pictureOf_;
};

}  // namespace sotrilka::batch
