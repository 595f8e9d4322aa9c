// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/checks/checks.h"

#include <array>

namespace sotrilka::fuzz {

bool FreshMemoryZeroed = false;

std::span<const TFuzzCheck> FuzzChecks() {
    static constexpr std::array<TFuzzCheck, 5> Checks{{
        {"picture", CheckPicture},
        {"options", CheckOptions},
        {"experiment", CheckExperiment},
        {"sidecar", CheckSidecar},
        {"summary", CheckSummary},
    }};
    return Checks;
}

}  // namespace sotrilka::fuzz
