// SPDX-License-Identifier: GPL-3.0-or-later
#include "world/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "world/colours.h"

namespace sotrilka {
namespace {

// Packs the parameters into one tuple so that a single EXPECT_EQ compares them together; the
// expected tuple in StartUpDefaults must list its values in this same order.
auto Fields(const TParameters& p) {
    return std::tuple(p.Running, p.AntCount, p.ActionRadius, p.TurnProbability, p.TickCount,
                      p.GuardLimit, p.PredatorCount, p.NestRadius, p.FightLength,
                      p.WorldResetPeriod, p.NestRedrawPeriod);
}

TEST(SettingsTest, TurnProbabilityIsTheNearestFloatToEveryPercentage) {
    for (int p = 0; p <= 100; ++p) {
        const float f = TurnProbabilityOfPercent(p);
        const long double exact = p / 100.0L;
        const long double err = std::fabs(static_cast<long double>(f) - exact);
        // The targets 2 and -1 lie outside the range 0 to 1, so nextafter yields a real neighbour
        // on each side even at 0 and 100 percent.
        EXPECT_LE(err, std::fabs(static_cast<long double>(std::nextafter(f, 2.0f)) - exact)) << p;
        EXPECT_LE(err, std::fabs(static_cast<long double>(std::nextafter(f, -1.0f)) - exact)) << p;
    }
    float tenth = TurnProbabilityOfPercent(10);
    // Compares the bit pattern, so no decimal rounding can hide a float that is one step off;
    // memcpy reads it without breaking the aliasing rules.
    uint32_t bits;
    static_assert(sizeof bits == sizeof tenth);
    std::memcpy(&bits, &tenth, sizeof bits);
    EXPECT_EQ(bits, 0x3DCCCCCDu);
}

TEST(SettingsTest, EachSettingStoresItsParameter) {
    TParameters p;
    SetDefaultParameters(p);
    ApplySetting(p, TSettingId::GuardCount, 100);
    // The count sits in the low byte on top of 0xFF0000: 100 is 0x64, and the default of 5 gives
    // 0xFF0005.
    EXPECT_EQ(p.GuardLimit, 0xFF0064);
    ApplySetting(p, TSettingId::AntCount, 255);
    EXPECT_EQ(p.AntCount, 255);
    ApplySetting(p, TSettingId::WorldResetPeriod, 10000);
    EXPECT_EQ(p.WorldResetPeriod, 10000);
    ApplySetting(p, TSettingId::TurnPercent, 37);
    EXPECT_EQ(p.TurnProbability, 0.37f);
    const TParameters before = p;
    // TimerInterval is no simulation parameter, so applying it must leave the fields as they were.
    ApplySetting(p, TSettingId::TimerInterval, 1);
    EXPECT_EQ(Fields(before), Fields(p));
}

TEST(SettingsTest, StartUpDefaults) {
    TParameters d;
    // Values unlike the defaults, so the test fails if SetDefaultParameters leaves either field
    // alone.
    d.Running = true;
    d.TickCount = 77;
    SetDefaultParameters(d);
    EXPECT_EQ(Fields(d),
              std::tuple(false, uint8_t{10}, uint16_t{100}, 0.1f, uint16_t{1}, int32_t{0xFF0005},
                         uint8_t{5}, uint8_t{25}, uint16_t{100}, uint16_t{1000}, uint16_t{100}));
}

TEST(SettingsTest, TableIsFoundByNameScrollBarAndId) {
    for (const TSetting& s : Settings) {
        if (s.ScrollBar != 0) {
            EXPECT_EQ(&SettingOfScrollBar(s.ScrollBar), &s);
        }
        // Comparing addresses demands the very row of the table: a second row with the same name
        // or id would fail here.
        EXPECT_EQ(FindSetting(s.Name), &s);
        EXPECT_EQ(&SettingOf(s.Id), &s);
        EXPECT_LE(s.Min, s.Default);
        EXPECT_LE(s.Default, s.Max);
    }
    EXPECT_EQ(FindSetting("Nope"), nullptr);
}

// A checkpoint holds each parameter as the position that stored it: every position of a
// setting's range, stored, gives itself back, and a block no position made gives none.
TEST(SettingsTest, EveryStoredPositionIsReadBack) {
    for (const TSetting& s : Settings) {
        // A parameter has both, a setting that is none neither.
        EXPECT_EQ(s.Store.Store != nullptr, s.Store.Parameter) << s.Name;
        EXPECT_EQ(s.Store.Position != nullptr, s.Store.Parameter) << s.Name;
        // Leaves before Position, which is null here too, could be called.
        if (s.Store.Store == nullptr) continue;
        TParameters p;
        SetDefaultParameters(p);
        for (int v = s.Min; v <= s.Max; ++v) {
            ApplySetting(p, s.Id, v);
            ASSERT_EQ(s.Store.Position(p), v) << s.Name;
        }
    }
    TParameters p;
    SetDefaultParameters(p);
    // Negative zero compares equal to 0.0f, yet must not read back as 0 percent.
    p.TurnProbability = -0.0f;
    EXPECT_EQ(SettingOf(TSettingId::TurnPercent).Store.Position(p), -1);
    // Zero lacks the 0xFF0000 part that stored guard counts carry.
    p.GuardLimit = 0;
    EXPECT_LT(SettingOf(TSettingId::GuardCount).Store.Position(p), 2);
}

}  // namespace
}  // namespace sotrilka
