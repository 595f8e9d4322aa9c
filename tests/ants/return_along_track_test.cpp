// SPDX-License-Identifier: GPL-3.0-or-later
#include "ants/return_along_track.h"

#include <gtest/gtest.h>

#include "tests/ants/ant_test_support.h"
#include "tests/support/both_writes.h"
#include "tests/support/raster_text.h"

namespace sotrilka {
namespace {

using test::Ant;
using test::MakeSimulation;
using test::TRows7;

// An exploring ant on its way back. Heading 4 is used for the start and for the expected ants, so
// a step back must leave it alone.
TAnt Returner(int32_t x, int32_t y, int32_t under, uint16_t steps) {
    TAnt ant = Ant(x, y, 4, under);
    ant.Exploring = true;
    ant.Steps = steps;
    return ant;
}

// Ant n at (3, 3), 101 exploring ticks, one step back.
struct TReturnCase {
    // Shown through SCOPED_TRACE when a check fails.
    const char* Name;
    TRows7 Before;
    // Colour under the ant at the start. The pixel it leaves turns free whatever this holds, even
    // NestColour.
    int32_t Under;
    // Both the ant's number and the colour of its body and track, so 251 makes marks of that value
    // look like its own track.
    int32_t N;
    TRows7 After;
    // Steps stays 101 on the track or when stuck and drops to 0 on nest ground, while Exploring
    // stays set. UnderColour is free after a track step, but on arrival it is the nest pixel's own
    // colour, an alarm shade included.
    TAnt Expected;
};

TEST(ReturnAlongTrackTest, StepsBackAlongTheOwnTrackOrIntoTheNest) {
    test::ForBothWrites([&](test::TWritesWay way) {
        const TReturnCase cases[] = {
            {"the first own track pixel in scan order is taken, the old one whitened, b's ignored",
             {".......", ".......", "..b....", "..aaa..", ".......", ".......", "......."},
             FreeColour,
             1,
             {".......", ".......", "..b....", "..a.a..", ".......", ".......", "......."},
             Returner(4, 3, FreeColour, 101)},
            {"the own track wins over nest ground",
             {".......", ".......", "..N....", "..Na...", "..a....", ".......", "......."},
             FreeColour,
             1,
             {".......", ".......", "..N....", "..N....", "..a....", ".......", "......."},
             Returner(2, 4, FreeColour, 101)},
            {"arrival on the first nest pixel in scan order: (+1, +1) holds an alarm shade",
             {".......", ".......", ".......", "...a...", "..NN!..", ".......", "......."},
             FreeColour,
             1,
             {".......", ".......", ".......", ".......", "..NNa..", ".......", "......."},
             Returner(4, 4, AlarmShade(1), 0)},
            {"starting on nest ground whitens it and steps on",
             {".......", ".......", "..NNN..", "..NaN..", "..NNN..", ".......", "......."},
             NestColour,
             1,
             {".......", ".......", "..aNN..", "..N.N..", "..NNN..", ".......", "......."},
             Returner(2, 2, NestColour, 0)},
            {"with neither track nor nest it stays and is redrawn",
             {".......", ".......", "..#F#..", "..5a2..", "..bbb..", ".......", "......."},
             FreeColour,
             1,
             {".......", ".......", "..#F#..", "..5a2..", "..bbb..", ".......", "......."},
             Returner(3, 3, FreeColour, 101)},
            {"ant 251 follows marks of its colour",
             {".......", ".......", ".......", "...12..", "..1....", ".......", "......."},
             FreeColour,
             251,
             {".......", ".......", ".......", "....2..", "..1....", ".......", "......."},
             Returner(2, 4, FreeColour, 101)},
        };
        for (const TReturnCase& c : cases) {
            // Adds the case name to each failure in this pass, including those from EXPECT_ANT,
            // which is given no message of its own.
            SCOPED_TRACE(c.Name);
            TSimulation sim = MakeSimulation(c.Before);
            // The ant starts at (3, 3) in each case, so a Before raster must have its body there.
            TAnt ant = Returner(3, 3, c.Under, 101);
            test::ReturnAlongTrack(way, sim, ant, c.N);
            // After is parsed with the same characters as Before and compared as a whole, so a
            // stray write anywhere gives a non-empty diff, which is then printed.
            const auto diff = test::RasterDiff(test::ParseRaster(c.After), sim.World);
            EXPECT_TRUE(diff.empty()) << diff;
            EXPECT_ANT(ant, c.Expected);
        }
    });
}

}  // namespace
}  // namespace sotrilka
