// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/return_along_track.h"

namespace sotrilka {

// Provides a form of ReturnAlongTrack that reads the ant's neighbours for the caller.
SOTRILKA_NEIGHBOURS_ENTRY(void, ReturnAlongTrack, (TSimulation & sim, TAnt& ant, int32_t n),
                          (sim, ant, n), ant);

}  // namespace sotrilka
