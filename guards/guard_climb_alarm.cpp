// SPDX-License-Identifier: GPL-3.0-or-later
#include "guards/guard_climb_alarm.h"

namespace sotrilka {

// Gives the header's always-inlined climb step an entry that takes only simulation, guard and
// colour.
SOTRILKA_NEIGHBOURS_ENTRY(void, GuardClimbAlarm, (TSimulation & sim, TGuard& guard, int32_t colour),
                          (sim, guard, colour), guard);

}  // namespace sotrilka
