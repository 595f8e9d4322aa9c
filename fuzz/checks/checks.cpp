// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/checks/checks.h"

#include <array>

namespace sotrilka::fuzz {

// Pairs each fuzz target's name with its check and defines the process-wide allocation flag,
// initially off.
bool FreshMemoryZeroed = false;

std::span<const TFuzzCheck> FuzzChecks() {
    // Static, so the returned span outlives the call.
    static constexpr std::array<TFuzzCheck, 6> Checks{{
        {"picture", CheckPicture},
        {"options", CheckOptions},
        {"experiment", CheckExperiment},
        {"sidecar", CheckSidecar},
        {"summary", CheckSummary},
        {"checkpoint", CheckCheckpoint},
    }};
    return Checks;
}

}  // namespace sotrilka::fuzz
