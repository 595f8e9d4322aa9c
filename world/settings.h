// SPDX-License-Identifier: GPL-3.0-or-later
// The ten settings of the settings panel, in scroll bar order (ScrollBar1..ScrollBar10),
// with their ranges and what a new position does to the parameter block. The window
// and the batch runner both apply a setting through this table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "world/parameters.h"

namespace sotrilka {

enum class TSettingId : uint8_t {
    AntCount,
    ActionRadius,
    TurnPercent,
    TimerInterval,  // a setting of the window's timer, not of the parameter block
    NestRedrawPeriod,
    GuardCount,
    PredatorCount,
    FightLength,
    NestRadius,
    WorldResetPeriod,
};

struct TSetting {
    TSettingId Id;
    std::string_view Name;  // the batch runner's --set name
    int ScrollBar;          // n of ScrollBar<n>
    int Min;
    int Max;
    int Default;
};

// In the panel's tab order of the rows (left column, then right column).
inline constexpr std::array<TSetting, 10> Settings{{
    {TSettingId::AntCount, "AntCount", 1, 1, 255, 10},
    {TSettingId::ActionRadius, "ActionRadius", 2, 50, 1000, 100},
    {TSettingId::TurnPercent, "TurnPercent", 3, 0, 100, 10},
    {TSettingId::TimerInterval, "TimerInterval", 4, 1, 2000, 40},
    {TSettingId::NestRedrawPeriod, "NestRedrawPeriod", 9, 50, 1000, 100},
    {TSettingId::GuardCount, "GuardCount", 5, 2, 100, 5},
    {TSettingId::PredatorCount, "PredatorCount", 6, 1, 100, 5},
    {TSettingId::FightLength, "FightLength", 7, 50, 500, 100},
    {TSettingId::NestRadius, "NestRadius", 8, 10, 100, 25},
    {TSettingId::WorldResetPeriod, "WorldResetPeriod", 10, 500, 10000, 1000},
}};

// The start-up defaults: every setting at its Default, TickCount 1, not running.
void SetDefaultParameters(TParameters& params);

// SettingOf reads the table by TSettingId.
constexpr bool SettingsInIdOrder() {
    for (size_t i = 0; i < Settings.size(); ++i) {
        if (static_cast<size_t>(Settings[i].Id) != i) return false;
    }
    return true;
}
static_assert(SettingsInIdOrder());

const TSetting* FindSetting(std::string_view name);

constexpr const TSetting& SettingOf(TSettingId id) {
    return Settings[static_cast<size_t>(id)];
}
const TSetting& SettingOfScrollBar(int scrollBar);

// The float nearest to percent / 100.
float TurnProbabilityOfPercent(int percent);

// Stores position p (inside the setting's range) as its scroll bar's change handler does.
// TimerInterval changes nothing here.
void ApplySetting(TParameters& params, TSettingId id, int p);

}  // namespace sotrilka
