// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the settings panel, declared once: name, scroll bar, range, default,
// unit, the captions and tips in both languages, and what a new position does to the
// parameter block. Every program walks this table: the windows, the batch runner (--set,
// --help, the summary's columns), the checkpoints, the page and the Python module.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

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

// A text of the table in English, the source the lab's translations are keyed by (in the
// context SettingsContext), and in Czech, as the lab's Czech translation must give it.
struct TSettingText {
    const char* English;
    const char* Czech;
};

inline constexpr const char* SettingsContext = "sotrilka::Settings";

// Marks an English text for the lab's translations: lupdate reads Translatable as
// QT_TRANSLATE_NOOP (lab/CMakeLists.txt), with the context written out as it must be.
constexpr const char* Translatable(const char* /*context*/, const char* english) {
    return english;
}

// What a position of the setting does to the parameter block, and the position that made
// the block as it stands (out of the setting's range when none did). Both null, and
// Parameter false, for a setting that is no parameter. (Parameter says it where the
// compiler checks the table: a function's address is no constant in every build.)
struct TSettingStore {
    void (*Store)(TParameters& params, int p) = nullptr;
    int64_t (*Position)(const TParameters& params) = nullptr;
    bool Parameter = false;
};

// A setting stored as it is in one field of the block.
template <auto Field>
constexpr TSettingStore FieldStore() {
    return {[](TParameters& params, int p) {
                using T = std::remove_reference_t<decltype(params.*Field)>;
                params.*Field = static_cast<T>(p);
            },
            [](const TParameters& params) { return static_cast<int64_t>(params.*Field); }, true};
}

// The settings that store otherwise (settings.cpp).
void StoreTurnPercent(TParameters& params, int p);  // TurnProbability, the percentage / 100
int64_t PositionOfTurnPercent(const TParameters& params);
void StoreGuardCount(TParameters& params, int p);  // GuardLimit, GuardColourBase + p
int64_t PositionOfGuardCount(const TParameters& params);

struct TSetting {
    TSettingId Id;
    std::string_view Name;  // the batch runner's --set name
    int ScrollBar;          // n of the window's ScrollBar<n>; 0: not in the window's panel
    int Min;
    int Max;
    int Default;
    std::string_view Unit;  // of the number: "%", "ms" or nothing
    TSettingText Caption;
    TSettingText Tip;
    TSettingStore Store;
};

// In the panel's tab order of the rows (left column, then right column), which is also the
// order of the lab's and the page's rows and of the summary's columns.
inline constexpr std::array Settings{
    TSetting{TSettingId::AntCount,
             "AntCount",
             1,
             1,
             255,
             10,
             "",
             {Translatable("sotrilka::Settings", "Number of ants:"), "Počet mravenců:"},
             {Translatable("sotrilka::Settings",
                           "How many ants move; fewer ants stand where "
                           "they were until the next reset."),
              "Kolik mravenců se pohybuje; ubraní zůstanou stát až do dalšího resetu."},
             FieldStore<&TParameters::AntCount>()},
    TSetting{TSettingId::ActionRadius,
             "ActionRadius",
             2,
             50,
             1000,
             100,
             "",
             {Translatable("sotrilka::Settings", "Action radius:"), "Akční radius:"},
             {Translatable("sotrilka::Settings",
                           "Exploring steps after which an ant walks its track back home."),
              "Počet kroků hledání, po kterých se mravenec vrací po své stopě domů."},
             FieldStore<&TParameters::ActionRadius>()},
    TSetting{
        TSettingId::TurnPercent,
        "TurnPercent",
        3,
        0,
        100,
        10,
        "%",
        {Translatable("sotrilka::Settings", "Chance of a turn:"), "Pravděpodobnost změny směru:"},
        {Translatable("sotrilka::Settings",
                      "The chance, in percent, that an exploring ant changes its heading."),
         "Pravděpodobnost v procentech, že hledající mravenec změní směr."},
        {StoreTurnPercent, PositionOfTurnPercent, true}},
    TSetting{TSettingId::TimerInterval,
             "TimerInterval",
             4,
             1,
             2000,
             40,
             "ms",
             {Translatable("sotrilka::Settings", "Timer:"), "Časovač:"},
             {Translatable("sotrilka::Settings",
                           "Milliseconds between two ticks (unless at maximum speed); the speed "
                           "slider of the tool bar sets it too."),
              "Milisekundy mezi dvěma tiky (mimo nejvyšší rychlost); nastavuje ho i posuvník "
              "rychlosti v nástrojové liště."},
             {}},
    TSetting{TSettingId::NestRedrawPeriod,
             "NestRedrawPeriod",
             9,
             50,
             1000,
             100,
             "",
             {Translatable("sotrilka::Settings", "Nest repaint period:"),
              "Perioda překreslení mraveniště:"},
             {Translatable("sotrilka::Settings",
                           "Nest repaint period: every this many ticks the nest disc is painted "
                           "again over whatever lies on it."),
              "Perioda překreslení mraveniště: každých tolik tiků se kotouč mraveniště namaluje "
              "znovu přes vše, co na něm leží."},
             FieldStore<&TParameters::NestRedrawPeriod>()},
    TSetting{TSettingId::GuardCount,
             "GuardCount",
             5,
             2,
             100,
             5,
             "",
             {Translatable("sotrilka::Settings", "Number of guards:"), "Počet stráží:"},
             {Translatable("sotrilka::Settings", "Guards that patrol the nest floor."),
              "Stráže, které hlídkují na podlaze mraveniště."},
             {StoreGuardCount, PositionOfGuardCount, true}},
    TSetting{TSettingId::PredatorCount,
             "PredatorCount",
             6,
             1,
             100,
             5,
             "",
             {Translatable("sotrilka::Settings", "Number of predators:"), "Počet predátorů:"},
             {Translatable("sotrilka::Settings", "Predators that roam the world."),
              "Predátoři, kteří se toulají prostředím."},
             FieldStore<&TParameters::PredatorCount>()},
    TSetting{TSettingId::FightLength,
             "FightLength",
             7,
             50,
             500,
             100,
             "",
             {Translatable("sotrilka::Settings", "Length of a fight:"), "Délka souboje:"},
             {Translatable("sotrilka::Settings",
                           "Ticks a predator fights a guard before the guard is lost."),
              "Počet tiků, po které predátor bojuje se stráží, než stráž padne."},
             FieldStore<&TParameters::FightLength>()},
    TSetting{TSettingId::NestRadius,
             "NestRadius",
             8,
             10,
             100,
             25,
             "",
             {Translatable("sotrilka::Settings", "Nest radius:"), "Poloměr mraveniště:"},
             {Translatable("sotrilka::Settings",
                           "Radius of the nest disc; shows at the next nest repaint."),
              "Poloměr kotouče mraveniště; projeví se při příštím překreslení mraveniště."},
             FieldStore<&TParameters::NestRadius>()},
    TSetting{TSettingId::WorldResetPeriod,
             "WorldResetPeriod",
             10,
             500,
             10000,
             1000,
             "",
             {Translatable("sotrilka::Settings", "World reset period:"), "Reset prostředí:"},
             {Translatable("sotrilka::Settings",
                           "World reset period: the world's reset counter counts the ticks and "
                           "a predator's raid on the nest puts it back a tick; once it passes "
                           "this period the world is reset (ants, tracks, trails and predators "
                           "wiped, all agents seeded again)."),
              "Perioda resetu prostředí: počítadlo resetu počítá tiky a každý nájezd predátora "
              "na mraveniště ho vrátí o tik; jakmile periodu překročí, prostředí se resetuje "
              "(mravenci, stopy, stezky a predátoři smazáni, všichni agenti rozmístěni znovu)."},
             FieldStore<&TParameters::WorldResetPeriod>()},
};

// SettingOf reads the table by TSettingId.
constexpr bool SettingsInIdOrder() {
    for (size_t i = 0; i < Settings.size(); ++i) {
        if (static_cast<size_t>(Settings[i].Id) != i) return false;
    }
    return true;
}
static_assert(SettingsInIdOrder(), "the table's rows must be in the order of TSettingId");

// How many settings store a parameter: with Running and TickCount, the block's fields.
constexpr size_t ParameterSettingCount() {
    size_t n = 0;
    for (const TSetting& s : Settings)
        n += s.Store.Parameter;
    return n;
}

// The fields of an aggregate, counted by initialising it with ever more of them.
namespace detail {
struct AnyField {
    template <typename T>
    constexpr operator T() const noexcept {
        return T{};
    }
};
template <typename T, typename... Fields>
constexpr size_t FieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return FieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}
}  // namespace detail
template <typename T>
inline constexpr size_t FieldCountOf = detail::FieldCount<T>();

// The start-up defaults: every setting at its Default, TickCount 1, not running.
void SetDefaultParameters(TParameters& params);

const TSetting* FindSetting(std::string_view name);

constexpr const TSetting& SettingOf(TSettingId id) {
    return Settings[static_cast<size_t>(id)];
}
const TSetting& SettingOfScrollBar(int scrollBar);

// The float nearest to percent / 100.
float TurnProbabilityOfPercent(int percent);

// Stores position p (inside the setting's range) as its scroll bar's change handler does.
// A setting that is no parameter (TimerInterval) changes nothing here.
void ApplySetting(TParameters& params, TSettingId id, int p);

}  // namespace sotrilka
