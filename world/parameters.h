// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter block that steers the simulation. All zero before start-up.
#pragma once

#include <cstdint>

namespace sotrilka {

struct TParameters {
    bool Running = false;
    uint8_t AntCount = 0;           // 1..255
    uint16_t ActionRadius = 0;      // 50..1000
    float TurnProbability = 0.0f;   // the panel's percentage / 100
    uint16_t TickCount = 0;         // wraps modulo 65536
    int32_t GuardLimit = 0;         // 0xFF0000 + the guard count (2..100)
    uint8_t PredatorCount = 0;      // 1..100
    uint8_t NestRadius = 0;         // 10..100
    uint16_t FightLength = 0;       // 50..500
    uint16_t WorldResetPeriod = 0;  // 500..10000
    uint16_t NestRedrawPeriod = 0;  // 50..1000
};

}  // namespace sotrilka
