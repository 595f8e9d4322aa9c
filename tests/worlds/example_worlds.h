// SPDX-License-Identifier: GPL-3.0-or-later
// The example worlds of assets/worlds and what the guide (docs/teachers.en.md) says of each.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "world/simulation.h"

namespace sotrilka::test {

struct TExampleWorld {
    const char* Name;
    int32_t Width;
    int32_t Height;
    bool HasObstacles;
    // The settings the guide suggests for the world.
    int AntCount;
    int TurnPercent;
    // Whether ants bring food home within RunTicks with those settings.
    bool FoodTaken;
};

inline constexpr TExampleWorld ExampleWorlds[] = {
    {"maze", 624, 417, true, 40, 10, true},
    {"river", 624, 417, true, 60, 2, true},
    {"crumbs", 624, 417, false, 10, 10, true},
    // An exploring step needs the pixels beside the ant free: no ant gets into a corridor.
    {"corridors", 624, 417, true, 40, 10, false},
    {"open2048", 2048, 2048, true, 30, 10, true},
};

inline void PrintTo(const TExampleWorld& world, std::ostream* os) {
    *os << world.Name;
}

inline std::string WorldFile(const char* name) {
    return std::string(SOTRILKA_ASSETS_DIR "/worlds/") + name + ".bmp";
}

inline bool InNest(const TWorld& world, int32_t x, int32_t y, int32_t radius) {
    const int64_t dx = x - world.Width / 2, dy = y - world.Height / 2;
    return dx * dx + dy * dy <= int64_t{radius} * radius;
}

}  // namespace sotrilka::test
