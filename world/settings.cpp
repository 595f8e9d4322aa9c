#include "world/settings.h"

#include <cassert>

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

void ApplySetting(TParameters& params, TSettingId id, int p) {
    switch (id) {
        case TSettingId::AntCount:
            params.AntCount = static_cast<uint8_t>(p);
            break;
        case TSettingId::ActionRadius:
            params.ActionRadius = static_cast<uint16_t>(p);
            break;
        case TSettingId::TurnPercent:
            params.TurnProbability = TurnProbabilityOfPercent(p);
            break;
        case TSettingId::TimerInterval:
            break;
        case TSettingId::NestRedrawPeriod:
            params.NestRedrawPeriod = static_cast<uint16_t>(p);
            break;
        case TSettingId::GuardCount:
            params.GuardLimit = GuardColourBase + p;
            break;
        case TSettingId::PredatorCount:
            params.PredatorCount = static_cast<uint8_t>(p);
            break;
        case TSettingId::FightLength:
            params.FightLength = static_cast<uint16_t>(p);
            break;
        case TSettingId::NestRadius:
            params.NestRadius = static_cast<uint8_t>(p);
            break;
        case TSettingId::WorldResetPeriod:
            params.WorldResetPeriod = static_cast<uint16_t>(p);
            break;
    }
}

}  // namespace sotrilka
