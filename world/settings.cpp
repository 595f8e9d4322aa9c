// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/settings.h"

#include <cassert>
#include <cstring>

#include "world/colours.h"

namespace sotrilka {

const TSetting* FindSetting(std::string_view name) {
    for (const TSetting& s : Settings) {
        if (s.Name == name) return &s;
    }
    return nullptr;
}

const TSetting& SettingOfScrollBar(int scrollBar) {
    for (const TSetting& s : Settings) {
        if (s.ScrollBar == scrollBar) return s;
    }
    assert(false && "no such scroll bar");
    return Settings[0];
}

float TurnProbabilityOfPercent(int percent) {
    // p / 100 is correctly rounded in double, and rounding that to float gives the
    // nearest float for every percentage 0..100 (checked by the tests).
    return static_cast<float>(percent / 100.0);
}

void StoreTurnPercent(TParameters& params, int p) {
    params.TurnProbability = TurnProbabilityOfPercent(p);
}

int64_t PositionOfTurnPercent(const TParameters& params) {
    // By the float's bits, so that neither NaN nor -0 passes for a percentage.
    const auto bits = [](float f) {
        uint32_t b = 0;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    for (int percent = 0; percent <= 100; ++percent)
        if (bits(TurnProbabilityOfPercent(percent)) == bits(params.TurnProbability)) return percent;
    return -1;
}

void StoreGuardCount(TParameters& params, int p) {
    params.GuardLimit = GuardColourBase + p;
}

int64_t PositionOfGuardCount(const TParameters& params) {
    return int64_t{params.GuardLimit} - GuardColourBase;
}

void SetDefaultParameters(TParameters& params) {
    params = TParameters{};
    params.TickCount = 1;
    for (const TSetting& s : Settings)
        ApplySetting(params, s.Id, s.Default);
}

void ApplySetting(TParameters& params, TSettingId id, int p) {
    if (const auto store = SettingOf(id).Store.Store) store(params, p);
}

}  // namespace sotrilka
