// SPDX-License-Identifier: GPL-3.0-or-later
#include "predators/predator_tick.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/agent_records.h"
#include "tests/support/both_writes.h"
#include "tests/support/random_draws.h"
#include "tests/support/raster_text.h"
#include "tick/tick.h"

namespace sotrilka {
namespace {

using test::MakeSimulation;

using test::StateAfterDraws;
using test::StateBefore;

// One tick of the predator, as the tick calls it, with the writes of `way`.
void TickWith(test::TWritesWay way, TSimulation& sim, TPredator& predator) {
    // The lambda is generic so that one body compiles for whatever type of writes object
    // WithWrites passes in.
    test::WithWrites(way, sim, [&](auto writes) { PredatorTick(sim, writes, predator); });
}

// Builds only the record. It is given no simulation, so a test that cares about the predator's own
// pixel has to put it in the raster as well, and the two must agree by hand.
TPredator PredatorAt(int32_t x, int32_t y, uint8_t heading, int32_t under = FreeColour) {
    return test::ActiveAt<TPredator>(x, y, heading, under);
}

// A simulation in which predators never turn (every tick makes two draws).
TSimulation Still(std::initializer_list<std::string_view> rows, const test::TLegend& legend = {}) {
    TSimulation sim = MakeSimulation(rows, legend);
    // With p = 0 a draw would have to be above 1 or below 0 to turn the predator. The draws are
    // still made, so the random state moves on as usual.
    sim.Params.TurnProbability = 0.0f;
    return sim;
}

// One starting heading and first draw, with the heading and number of draws they must lead to.
// Headings run from 0 to 7 and wrap both ways: 7 turns clockwise to 0, and 0 turns anticlockwise
// to 7.
struct TTurnCase {
    uint8_t Heading;
    uint32_t FirstDraw;  // S after the first draw
    uint8_t Expected;
    int Draws;
};

// p = 0.1f: clockwise above 1 - p = 0.8999999985, else anticlockwise below p. Second
// draws: 0x80000000 -> 0.5000000002, 0x05000000 -> 0.0977, 0x34000000 -> 0.0156.
constexpr TTurnCase TurnCases[] = {
    {7, 0xF0000000u, 0, 1},
    {3, 3865470566u, 4, 1},  // 0.8999999999 > 1 - 0.1f, though not above
                             // 0.9
    {0, 0x34000000u, 7, 2},
    {2, 0x05000000u, 1, 2},
    {2, 0x80000000u, 2, 2},
};

// The seed is set to the state just before the wanted draw, so that the tick itself produces
// FirstDraw. A clockwise turn is settled by that draw alone; otherwise a second one is made for
// the anticlockwise test. Comparing the final state with the state after c.Draws steps catches a
// missing or extra draw, which would shift every later random decision.
TEST(PredatorTickTest, TurnsFirstWithOneOrTwoDraws) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (const TTurnCase& c : TurnCases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.FirstDraw);
            TSimulation sim = MakeSimulation({".....", ".....", ".....", ".....", "....."});
            sim.RandomState.S = StateBefore(c.FirstDraw);
            const uint32_t before = sim.RandomState.S;
            TPredator predator = PredatorAt(2, 2, c.Heading);
            TickWith(way, sim, predator);
            EXPECT_EQ(predator.Heading, c.Expected);
            EXPECT_EQ(sim.RandomState.S, StateAfterDraws(before, c.Draws));
        }
    });
}

// It covers whatever lies ahead and gives it back when it moves on.
TEST(PredatorTickTest, RoamsOverAnythingAndRestoresWhatItCovered) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Heading 2 is east, so six ticks take the predator from column 0 to column 6, across each
        // kind of pixel in the row. The first pixel becomes free ground because the record's
        // default covered colour is FreeColour.
        TSimulation sim = Still({"P#Fa3B."});
        TPredator predator = PredatorAt(0, 0, 2);
        for (int i = 0; i < 6; ++i)
            TickWith(way, sim, predator);
        EXPECT_RASTER(sim.World, {".#Fa3BP"});
        EXPECT_EQ(predator.X, 6);
        EXPECT_EQ(predator.UnderColour, FreeColour);
        // Each of the six moves counts as one show.
        EXPECT_EQ(sim.ShowCount, 6u);
    });
}

// The limit on each axis is twice the halved size, rounded down: width 5 gives 2 * 2 = 4, the last
// column, while width 4 gives 2 * 2 = 4, one past the last column. Each axis is limited on its
// own, so a diagonal step against an edge still slides along it: from (0, 2) heading 7 the
// predator ends at (0, 1).
TEST(PredatorTickTest, RoamStaysWithinTwiceTheCentre) {
    test::ForBothWrites([&](test::TWritesWay way) {
        constexpr struct {
            const char* Name;
            int32_t Width, Height, X, Y;
            uint8_t Heading;
            int32_t ExpectedX, ExpectedY;
        } Cases[] = {
            {"left edge keeps the change of y", 5, 5, 0, 2, 7, 0, 1},
            {"top edge", 5, 5, 2, 0, 1, 3, 0},
            {"odd width: last column", 5, 5, 4, 2, 2, 4, 2},
            {"even width: the column right of the raster", 4, 5, 3, 2, 2, 4, 2},
            {"even width: no further", 4, 5, 4, 2, 2, 4, 2},
            {"even height: the row below the raster", 5, 4, 2, 3, 4, 2, 4},
        };
        for (const auto& c : Cases) {
            SCOPED_TRACE(c.Name);
            TSimulation sim;
            SetDefaultParameters(sim.Params);
            sim.Params.TurnProbability = 0.0f;
            sim.World.Assign(
                c.Width, c.Height,
                std::vector<int32_t>(static_cast<size_t>(c.Width * c.Height), FreeColour));
            TPredator predator = PredatorAt(c.X, c.Y, c.Heading);
            TickWith(way, sim, predator);
            EXPECT_EQ(predator.X, c.ExpectedX);
            EXPECT_EQ(predator.Y, c.ExpectedY);
            // Outside the raster both the covered colour and the pixel read back are
            // OutsideColour. The case that starts at x = 4 in a raster 4 wide begins with
            // FreeColour in its record, so it also shows that the covered colour is taken anew
            // when the predator cannot move.
            const bool inside = sim.World.Contains(c.ExpectedX, c.ExpectedY);
            EXPECT_EQ(predator.UnderColour, inside ? FreeColour : OutsideColour);
            EXPECT_EQ(sim.World.Pixel(c.ExpectedX, c.ExpectedY),
                      inside ? PredatorColour : OutsideColour);
        }
    });
}

// Beyond the raster it is invisible; heading back it redraws itself inside and the raster
// holds nothing of it out there.
TEST(PredatorTickTest, ComesBackFromTheColumnRightOfAnEvenRaster) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = Still({"...F", "...."});
        TPredator predator = PredatorAt(3, 0, 2, FoodColour);
        // The row is written with the food the predator stands on, so the predator's own pixel is
        // drawn over it here. The record carries FoodColour, which the first tick must put back.
        sim.World.SetPixel(3, 0, PredatorColour);
        TickWith(way, sim, predator);
        EXPECT_EQ(predator.X, 4);
        EXPECT_EQ(predator.UnderColour, OutsideColour);
        EXPECT_RASTER(sim.World, {"...F", "...."});
        // Heading 6 is west. On the way back OutsideColour must not be written into the raster,
        // and the food is picked up again as the covered colour.
        predator.Heading = 6;
        TickWith(way, sim, predator);
        EXPECT_EQ(predator.X, 3);
        EXPECT_EQ(predator.UnderColour, FoodColour);
        EXPECT_RASTER(sim.World, {"...P", "...."});
    });
}

TEST(PredatorTickTest, CountsOnlyGuardColoursAndNamesTheOpponent) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // The guard range includes both of its ends, so the colours just outside it are tried as
        // well as the ends themselves.
        constexpr struct {
            int32_t Colour;
            int Guards;
        } Cases[] = {{GuardColourBase, 1},     {GuardColourLast, 1}, {GuardColourLast + 1, 0},
                     {GuardColourBase - 1, 0}, {PredatorColour, 0},  {NestColour + 1, 0}};
        for (const auto& c : Cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.Colour);
            TSimulation sim = Still({"###", "#P#", "###"});
            sim.World.SetPixel(2, 2, c.Colour);
            TPredator predator = PredatorAt(1, 1, 0);
            // A marker value that is no guard's colour: when no guard is adjacent, the former
            // opponent must stay in place rather than be cleared.
            predator.Opponent = 12345;
            TickWith(way, sim, predator);
            EXPECT_TRUE(predator.Active);
            EXPECT_EQ(predator.AdjacentGuards, c.Guards);
            EXPECT_EQ(predator.Opponent, c.Guards ? c.Colour : 12345);
        }
    });
}

// Any two of the eight neighbours. It dies on food and leaves free ground there; the
// nest disc (radius 2 round (4, 4)) comes back whole: the ant, the guard, the shade and the
// eaten hole inside it are gone, the ant outside stays.
TEST(PredatorTickTest, DiesBetweenTwoGuardsAndTheNestIsRepainted) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // The neighbours are listed in the order the predator scans them, clockwise from the
        // north-west. Since j is greater than i, the guard placed at j is the last one met, which
        // is why Opponent is expected to hold its colour.
        constexpr std::array<std::array<int32_t, 2>, 8> Around{
            {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};
        for (size_t i = 0; i < Around.size(); ++i) {
            for (size_t j = i + 1; j < Around.size(); ++j) {
                SCOPED_TRACE(testing::Message() << "guards at " << i << " and " << j);
                TSimulation sim = Still({
                    "#########",
                    "#P#######",
                    "#########",
                    "####N####",
                    "##Na!NN##",
                    "###.NB###",
                    "####N####",
                    "b########",
                    "#########",
                });
                sim.Params.NestRadius = 2;
                sim.World.SetPixel(1 + Around[i][0], 1 + Around[i][1], GuardColourBase + 3);
                sim.World.SetPixel(1 + Around[j][0], 1 + Around[j][1], GuardColourBase + 4);
                // The covered colour is food, while the pixel is expected to be free after death:
                // dying does not restore what was covered, unlike moving on.
                TPredator predator = PredatorAt(1, 1, 2, FoodColour);
                const uint32_t before = sim.RandomState.S;
                TickWith(way, sim, predator);
                EXPECT_FALSE(predator.Active);
                EXPECT_EQ(predator.AdjacentGuards, 2);
                EXPECT_EQ(predator.Opponent, GuardColourBase + 4) << "the last in scan order";
                EXPECT_EQ(sim.World.Pixel(1, 1), FreeColour);
                EXPECT_EQ(sim.World.Pixel(0, 7), 2) << "outside the disc";
                for (int32_t y = 2; y <= 6; ++y) {
                    for (int32_t x = 2; x <= 6; ++x) {
                        // Only the 13 pixels within the radius are checked. The corners of this
                        // square are outside the disc, and (2, 2) may hold one of the guards,
                        // being the south-east neighbour of the predator.
                        const bool inDisc = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 4;
                        if (inDisc) {
                            EXPECT_EQ(sim.World.Pixel(x, y), NestColour) << x << "," << y;
                        }
                    }
                }
                EXPECT_EQ(sim.ShowCount, 1u);
                // Death does not skip the turn: with a turn probability of 0 both draws are used
                // up before the guards decide the outcome.
                EXPECT_EQ(sim.RandomState.S, StateAfterDraws(before, 2))
                    << "the turn is drawn first";
            }
        }
    });
}

// Alone, each direction of nest ground gives its raid heading.
TEST(PredatorTickTest, RaidStepSetsTheHeadingOfItsDirection) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // Raid headings are two steps clockwise from the roaming heading of the same direction: a
        // raid east sets 4, whereas roaming east is heading 2. The sum wraps at 8, so west, 6 when
        // roaming, becomes 0.
        constexpr struct {
            int32_t Dx, Dy;
            uint8_t Heading;
        } Raids[] = {{-1, -1, 1}, {0, -1, 2}, {1, -1, 3}, {1, 0, 4},
                     {1, 1, 5},   {0, 1, 6},  {-1, 1, 7}, {-1, 0, 0}};
        for (const auto& r : Raids) {
            SCOPED_TRACE(static_cast<int>(r.Heading));
            TSimulation sim = Still({"...", ".P.", "..."});
            // An alarm shade instead of the plain nest colour, so the test also shows that shaded
            // ground is raided.
            sim.World.SetPixel(1 + r.Dx, 1 + r.Dy, AlarmShade(50));
            TPredator predator = PredatorAt(1, 1, 3);
            TickWith(way, sim, predator);
            EXPECT_EQ(predator.X, 1 + r.Dx);
            EXPECT_EQ(predator.Y, 1 + r.Dy);
            EXPECT_EQ(predator.Heading, r.Heading);
        }
    });
}

// Nest ground at E and SW: east comes first. The nest pixel entered keeps its colour until
// the predator leaves it, then it is eaten. Neither 0x008080 nor 0x008100 is nest ground.
TEST(PredatorTickTest, RaidGoesToTheFirstNestGroundAndEatsWhatItLeaves) {
    test::ForBothWrites([&](test::TWritesWay way) {
        // The two near misses lie north-west and north of the predator, both scanned before east.
        // If either counted as nest ground, the predator would go there instead.
        const test::TLegend legend{{'u', 0x008080}, {'v', 0x008100}};
        TSimulation sim = Still({"uv..", "FPNN", "N..."}, legend);
        TPredator predator = PredatorAt(1, 1, 0, FoodColour);
        sim.Params.TickCount = 50;
        TickWith(way, sim, predator);
        EXPECT_EQ(predator.Heading, 4);
        EXPECT_EQ(predator.X, 2);
        // The nest pixel is still drawn as nest, but the record already holds FreeColour for it.
        // That is how it gets eaten: the next step writes the covered colour back as usual.
        EXPECT_EQ(predator.UnderColour, FreeColour);
        EXPECT_RASTER(sim.World, {"uv..", "FFNN", "N..."}, legend);
        TickWith(way, sim, predator);
        EXPECT_EQ(predator.X, 3);
        EXPECT_RASTER(sim.World, {"uv..", "FF.N", "N..."}, legend);
        // One off for each of the two raid steps, from 50 to 48.
        EXPECT_EQ(sim.Params.TickCount, 48);
        EXPECT_EQ(sim.ShowCount, 2u);
    });
}

// A raid step normally takes 1 from the count. In this table it takes 2 when the count is one
// short of the redraw period (99 with 100, 49 with 50) or already above the reset period (1001
// with 1000, 501 with 500); exactly at either period it takes 1. The arithmetic is 16-bit, so 0
// goes to 65535.
TEST(PredatorTickTest, EachRaidStepLowersTheTickCount) {
    test::ForBothWrites([&](test::TWritesWay way) {
        constexpr struct {
            uint16_t Tick, Redraw, Reset, Expected;
        } Cases[] = {
            {50, 100, 1000, 49},    {99, 100, 1000, 97},    {100, 100, 1000, 99},
            {1000, 100, 1000, 999}, {1001, 100, 1000, 999}, {2, 100, 1000, 1},
            {1, 100, 1000, 0},      {0, 100, 1000, 65535},  {65535, 100, 1000, 65533},
            {49, 50, 500, 47},      {501, 50, 500, 499},
        };
        for (const auto& c : Cases) {
            SCOPED_TRACE(c.Tick);
            // Nest ground directly beside the predator makes its single tick a raid step.
            TSimulation sim = Still({"PN"});
            sim.Params.TickCount = c.Tick;
            sim.Params.NestRedrawPeriod = c.Redraw;
            sim.Params.WorldResetPeriod = c.Reset;
            TPredator predator = PredatorAt(0, 0, 0);
            TickWith(way, sim, predator);
            EXPECT_EQ(sim.Params.TickCount, c.Expected);
        }
    });
}

// Three raids in one tick from TickCount 2 wrap it below 0; the next tick resets the world
// (even while stopped) and starts counting again from 1.
TEST(PredatorTickTest, RaidsWrappingTheTickCountMakeTheNextTickReset) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TSimulation sim = Still({
            "a........",
            ".........",
            "...NNN...",
            "..PNNNP..",
            "...NNN...",
            "....P....",
            ".........",
        });
        sim.Params.NestRadius = 1;
        sim.Params.PredatorCount = 3;
        sim.Params.TickCount = 2;
        // West, east and south of the nest, each touching it, so every predator raids at once and
        // the count goes 2, 1, 0, 65535. The positions must match the P marks above.
        const std::array<std::array<int32_t, 2>, 3> at{{{2, 3}, {6, 3}, {4, 5}}};
        for (size_t p = 0; p < 3; ++p) {
            // The records go into the simulation's own array, since SimulationTick below works on
            // the simulation alone.
            sim.Predators[p] = PredatorAt(at[p][0], at[p][1], 0);
            TickWith(way, sim, sim.Predators[p]);
        }
        EXPECT_EQ(sim.Params.TickCount, 65535);
        const uint64_t shows = sim.ShowCount;
        SimulationTick(sim);
        EXPECT_EQ(sim.Params.TickCount, 1);
        EXPECT_GT(sim.ShowCount, shows);
        EXPECT_EQ(sim.World.Pixel(0, 0), FreeColour) << "the reset cleared the ant";
    });
}

// The predator stands still at the left edge facing west, beside one guard.
struct TFight {
    // Column 0 is the limit of roaming, so heading west keeps the predator in place and the guard
    // stays adjacent from tick to tick.
    TSimulation Sim = Still({"##", "PA", "##"});
    TPredator Predator = PredatorAt(0, 1, 6);

    test::TWritesWay Way;

    // Both guards are active at the same spot. The raster holds only one colour there, and that
    // colour decides which of them is fought: GuardColourBase means Guards[0], the next colour
    // Guards[1]. A test can therefore swap opponents by changing one pixel, and see that the other
    // guard is spared.
    TFight(test::TWritesWay way, uint16_t fightLength) : Way(way) {
        Sim.Params.FightLength = fightLength;
        TGuard& guard = Sim.Guards[0];
        guard.X = 1;
        guard.Y = 1;
        guard.Active = true;
        Sim.Guards[1] = guard;
    }
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i)
            TickWith(Way, Sim, Predator);
    }
};

// With a length of 50, the guard is still alive after 50 ticks with FightTicks at 50; the 51st
// tick kills it and sets the counter back to 0. The lengths 300 and 500 do not fit in eight bits,
// so a counter that narrow would fail here.
TEST(PredatorTickTest, FightKillsTheSameGuardAfterFightLengthPlusOneTicks) {
    test::ForBothWrites([&](test::TWritesWay way) {
        for (uint16_t length : {uint16_t{50}, uint16_t{300}, uint16_t{500}}) {
            SCOPED_TRACE(length);
            TFight fight(way, length);
            fight.Tick(length);
            EXPECT_TRUE(fight.Sim.Guards[0].Active);
            EXPECT_EQ(fight.Predator.FightTicks, length);
            EXPECT_EQ(fight.Predator.Opponent, GuardColourBase);
            EXPECT_RASTER(fight.Sim.World, {"##", "PA", "##"});

            // Taken just before the killing tick, so that the comparison below measures that tick
            // alone.
            const uint64_t shows = fight.Sim.ShowCount;
            fight.Predator.Heading = 2;  // would roam onto the guard if it moved
            fight.Tick();
            EXPECT_FALSE(fight.Sim.Guards[0].Active);
            EXPECT_TRUE(fight.Sim.Guards[1].Active);
            EXPECT_EQ(fight.Predator.FightTicks, 0);
            EXPECT_EQ(fight.Predator.X, 0) << "a kill takes the predator's move";
            EXPECT_RASTER(fight.Sim.World, {"##", "P.", "##"});
            EXPECT_EQ(fight.Sim.ShowCount, shows + 1);
        }
    });
}

TEST(PredatorTickTest, FightRestartsWhenTheGuardChangesOrLeaves) {
    test::ForBothWrites([&](test::TWritesWay way) {
        TFight fight(way, 50);
        fight.Tick(40);
        // Only the pixel changes; the guard records stay put. The 40 ticks already fought must not
        // count against the newcomer, so the counter restarts at 1.
        fight.Sim.World.SetPixel(1, 1, GuardColourBase + 1);  // another guard takes its place
        fight.Tick();
        EXPECT_EQ(fight.Predator.FightTicks, 1);
        EXPECT_EQ(fight.Predator.Opponent, GuardColourBase + 1);

        fight.Tick(30);
        // This grey is no guard colour. The counter drops to 0, but Opponent keeps the last
        // guard's colour.
        fight.Sim.World.SetPixel(1, 1, 0x808080);  // it leaves
        fight.Tick();
        EXPECT_EQ(fight.Predator.FightTicks, 0);
        EXPECT_EQ(fight.Predator.Opponent, GuardColourBase + 1);

        // The returning colour equals the remembered Opponent, yet the earlier 31 ticks are gone:
        // the guard survives 50 more ticks and falls on the 51st.
        fight.Sim.World.SetPixel(1, 1, GuardColourBase + 1);  // and comes back: a new fight
        fight.Tick(50);
        EXPECT_TRUE(fight.Sim.Guards[1].Active);
        fight.Tick();
        EXPECT_FALSE(fight.Sim.Guards[1].Active);
        EXPECT_TRUE(fight.Sim.Guards[0].Active);

        // A kill comes one tick after the counter reaches FightLength, and 65535 is the largest
        // 16-bit value. Starting the counter there shows that one more tick leaves it unchanged; a
        // wrap to 0 would look like a fight that had just ended.
        TFight endless(way, 65535);
        endless.Predator.FightTicks = 65535;
        endless.Predator.Opponent = GuardColourBase;
        endless.Tick();
        EXPECT_EQ(endless.Predator.FightTicks, 65535) << "saturates, never wraps to 0";
    });
}

}  // namespace
}  // namespace sotrilka
