// SPDX-License-Identifier: GPL-3.0-or-later
// The draws at which a patrolling guard turns, as whole numbers. A draw is k / 2^32; the
// guard turns clockwise when it exceeds 0.6 - p and anticlockwise when it is below 0.4 + p,
// both formed with a 64-bit significand rounded to nearest from the stored float p. The
// thresholds are worked out here in exact integer arithmetic, so that the turn is the same
// on a platform whose long double is narrower.
#pragma once

#include <cstdint>

#include "world/random.h"

namespace sotrilka {

TTurnBounds TurnThresholds(float p);

}  // namespace sotrilka
