// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/settings.h"

#include <cassert>
#include <type_traits>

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

void SetDefaultParameters(TParameters& params) {
    params = TParameters{};
    params.TickCount = 1;
    for (const TSetting& s : Settings)
        ApplySetting(params, s.Id, s.Default);
}

namespace {

template <auto Field>
void Store(TParameters& params, int p) {
    params.*Field = static_cast<std::remove_reference_t<decltype(params.*Field)>>(p);
}

void StoreTurnPercent(TParameters& params, int p) {
    params.TurnProbability = TurnProbabilityOfPercent(p);
}

void StoreGuardCount(TParameters& params, int p) {
    params.GuardLimit = GuardColourBase + p;
}

// The timer interval belongs to the window's timer.
void StoreNothing(TParameters&, int) {}

// By TSettingId.
constexpr std::array<void (*)(TParameters&, int), Settings.size()> Stores{
    Store<&TParameters::AntCount>,
    Store<&TParameters::ActionRadius>,
    StoreTurnPercent,
    StoreNothing,
    Store<&TParameters::NestRedrawPeriod>,
    StoreGuardCount,
    Store<&TParameters::PredatorCount>,
    Store<&TParameters::FightLength>,
    Store<&TParameters::NestRadius>,
    Store<&TParameters::WorldResetPeriod>,
};

}  // namespace

void ApplySetting(TParameters& params, TSettingId id, int p) {
    Stores[static_cast<size_t>(id)](params, p);
}

}  // namespace sotrilka
