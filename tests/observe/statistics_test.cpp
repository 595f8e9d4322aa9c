// SPDX-License-Identifier: GPL-3.0-or-later
#include "observe/statistics.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/raster_text.h"

namespace sotrilka::observe {
namespace {

// Checks how a simulation is reduced to numbers and how those become text. antState gives one
// state per ant, countTick gathers states, pixels, guards and predators into a TickCounts, and
// appendCounts writes that as comma-led columns. CountsRowWriter puts the tick and a second number
// in front and ends the line; it keeps state from row to row, so its output is compared with rows
// built afresh by appendCounts.
TEST(StatisticsTest, AntStateFollowsTheFlagsInTheStepsOrder) {
    struct Case {
        bool carrying, exploring, laying, erasing, lost;
        uint16_t steps;
        AntState expected;
    };
    // The two exploring rows sit on either side of the radius of 100 passed below: 100 steps is
    // still Exploring, 101 is Returning. The last four rows drop one flag at a time, so each shows
    // which flag wins over those left; their 500 steps show that distance does not matter once an
    // earlier flag is set.
    const Case cases[] = {
        {false, true, false, false, false, 100, AntState::Exploring},  // Steps == ActionRadius
        {false, true, false, false, false, 101, AntState::Returning},
        {true, false, true, false, false, 0, AntState::Laying},
        {false, false, false, false, false, 0, AntState::Following},
        {true, false, false, false, false, 0, AntState::Carrying},
        {false, false, false, false, true, 0, AntState::Lost},
        {false, false, false, true, false, 0, AntState::Erasing},
        // The step tests Lost first, then ErasingTrail, LayingTrail, Carrying, Exploring.
        {true, true, true, true, true, 500, AntState::Lost},
        {true, true, true, true, false, 500, AntState::Erasing},
        {true, true, true, false, false, 500, AntState::Laying},
        {true, true, false, false, false, 500, AntState::Carrying},
    };
    for (const Case& c : cases) {
        TAnt ant;
        ant.Carrying = c.carrying;
        ant.Exploring = c.exploring;
        ant.LayingTrail = c.laying;
        ant.ErasingTrail = c.erasing;
        ant.Lost = c.lost;
        ant.Steps = c.steps;
        EXPECT_EQ(antState(ant, 100), c.expected) << "steps " << c.steps;
    }
}

TEST(StatisticsTest, CountsPixelsAndOnlyTheAgentsInUse) {
    // 250 and 257 are neither marks nor the head; an ant drawn in 251..255 counts as a mark.
    TSimulation sim = test::MakeSimulation({"FF.1H", "5#vw.", "F.yzF"}, {{'v', 250}, {'w', 257}});
    // Ants 0 to 2 count: one exploring, one carrying, and one with no flag set, which is
    // Following. Ant 3 is lost but past the count, so Lost must stay 0.
    sim.Params.AntCount = 3;
    sim.Params.ActionRadius = 100;
    sim.Ants[0].Exploring = true;
    sim.Ants[1].Carrying = true;
    sim.Ants[3].Lost = true;  // not in use
    // The limit is a colour, not a count: two above GuardColourBase means guards 0 and 1 are in
    // use. These differ only in their last field, and just one of them counts as responding.
    sim.Params.GuardLimit = GuardColourBase + 2;
    sim.Guards[0] = {0, 0, 0, false, 0, true, true};
    sim.Guards[1] = {0, 0, 0, false, 0, true, false};
    sim.Guards[2] = {0, 0, 0, false, 0, true, true};  // past the guard count
    sim.Params.PredatorCount = 1;
    sim.Predators[0].Active = true;
    sim.Predators[1].Active = true;
    // The fifth total is written second: 4, 3, 2, 1, 5 here ends the row as 4,5,3,2,1.
    sim.Totals = {4, 3, 2, 1, 5};

    const TickCounts full = countTick(sim);
    EXPECT_EQ(full.ants[static_cast<size_t>(AntState::Exploring)], 1u);
    EXPECT_EQ(full.ants[static_cast<size_t>(AntState::Carrying)], 1u);
    EXPECT_EQ(full.ants[static_cast<size_t>(AntState::Following)], 1u);
    EXPECT_EQ(full.ants[static_cast<size_t>(AntState::Lost)], 0u);
    EXPECT_EQ(full.food, 4u);
    EXPECT_EQ(full.trail, 3u);
    EXPECT_EQ(full.guards, 2u);
    EXPECT_EQ(full.responding, 1u);
    EXPECT_EQ(full.predators, 1u);

    std::string row;
    appendCounts(full, row);
    EXPECT_EQ(row, ",1,0,0,1,1,0,0,4,3,2,1,1,4,5,3,2,1");

    sim.Program = TProgram::AntsOnly;  // seeded records that never move are not counted
    const TickCounts lite = countTick(sim);
    EXPECT_EQ(lite.guards + lite.responding + lite.predators, 0u);
    EXPECT_EQ(lite.food, 4u);
}

std::string ToChars(uint64_t v) {
    char buffer[24];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}

TEST(StatisticsTest, ARowIsTheTicksThenTheCountsAtTheirLongest) {
    TickCounts counts;
    counts.ants = {0, 1, 22, 333, 4444, 55555, 4294967295u};
    counts.food = std::numeric_limits<uint64_t>::max();
    counts.trail = 10;
    counts.guards = 151;
    counts.responding = 99;
    counts.predators = 100;
    counts.totals = {12345678901234567890u, 7, 0, 1000000, 42};
    std::string row = "head\n";
    CountsRowWriter writer;
    writer.append(std::numeric_limits<uint64_t>::max(), 65535, counts, row);
    std::string expected = "head\n" + ToChars(std::numeric_limits<uint64_t>::max()) + ",65535";
    appendCounts(counts, expected);
    // Pins the literal text of the columns first, because the writer is then compared with
    // appendCounts and a mistake shared by both would pass. The 6 is the length of ",65535", so
    // the text starts at the comma after it.
    EXPECT_EQ(expected.substr(expected.find(",65535") + 6),
              ",0,1,22,333,4444,55555,4294967295,18446744073709551615,10,151,99,100,"
              "12345678901234567890,42,7,0,1000000");
    EXPECT_EQ(row, expected + "\n");
}

// The writer copies the text of a group of columns that kept its values: every change,
// in any column, in either direction of length, shows in the next row.
TEST(StatisticsTest, EachRowShowsTheColumnsThatChangedSinceTheLast) {
    // One writer serves all the rows; a new one for each would have no earlier row to copy from.
    CountsRowWriter writer;
    TickCounts counts;
    std::string rows;
    std::string expected;
    // Reads counts by reference at the time of the call, so the edits between calls reach both
    // texts. The second number, tick % 7, differs from one row to the next even when no count
    // does.
    const auto row = [&](uint64_t tick) {
        writer.append(tick, tick % 7, counts, rows);
        expected += ToChars(tick) + "," + ToChars(tick % 7);
        appendCounts(counts, expected);
        expected += "\n";
    };
    row(1);
    row(2);
    counts.ants[6] = 1000;
    row(3);
    // One column shrinks from four digits to one while another grows from one to six, so text kept
    // at its old length or place would show.
    counts.ants[6] = 9;
    counts.food = 123456;
    row(4);
    counts.totals.PeriodicResets = 1;
    row(5);
    counts.guards = 5;
    counts.totals.PeriodicResets = 0;
    row(6);
    counts.ants[0] = 255;
    counts.predators = 12345678;
    row(7);
    // Nothing changed since row 7 except the two leading numbers, so the copied columns must still
    // be right straight after a change.
    row(8);
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace sotrilka::observe
