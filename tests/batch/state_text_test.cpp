// SPDX-License-Identifier: GPL-3.0-or-later
// The --state text: every record in the exact format, whatever the locale.
#include "observe/state_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/outputs.h"
#include "batch/run.h"
#include "batch/single_run.h"
#include "batch/sweep.h"
#include "observe/trace.h"
#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"
#include "tests/batch/state_text_words.h"

namespace sotrilka::batch {
namespace {

using namespace sotrilka::observe;

// Checks the text that stateText makes of a simulation, first record by record, then under a
// changed global locale. The first test puts edge values in slots at the ends of the arrays,
// compares chosen lines in full and passes every ant, guard and predator line through Words to
// check its shape.
TEST(StateTextTest, EveryRecordInTheExactFormat) {
    TSimulation sim;
    sim.Params.TickCount = 65535;
    sim.Params.Running = true;
    sim.RandomState.S = 4294967295u;
    sim.Ants[0] = {-1, 417, true, false, true, false, true, 7, -1, 65535};
    sim.Ants[254] = {2, 3, false, true, false, true, false, 0, 0x008081, 101};
    sim.Guards[150] = {-5, 6, 7, true, 0xFF0096, false, true};
    sim.Predators[99] = {623, 0, 5, 2, 0xFF0004, 0x800080, 500, true};

    const std::string text = stateText(sim);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 3u + 255u + 151u + 100u);
    EXPECT_EQ(lines[0], "TickCount 65535");
    EXPECT_EQ(lines[1], "Running 1");
    EXPECT_EQ(lines[2], "RandomState 4294967295");
    EXPECT_EQ(lines[3], "Ant 1 -1 417 1 0 1 0 1 7 -1 65535");
    EXPECT_EQ(lines[4], "Ant 2 0 0 0 0 0 0 0 0 0 0");  // never seeded: still listed
    // Ants are numbered from 1, so slot 254 is Ant 255; 0x008081 comes out in decimal.
    EXPECT_EQ(lines[257], "Ant 255 2 3 0 1 0 1 0 0 32897 101");
    EXPECT_EQ(lines[258], "Guard 0 0 0 0 0 0 0 0");
    EXPECT_EQ(lines[408], "Guard 150 -5 6 7 1 16711830 0 1");
    EXPECT_EQ(lines[409], "Predator 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(lines[508], "Predator 99 623 0 5 2 16711684 8388736 500 1");

    for (size_t i = 3; i < lines.size(); ++i) {
        const bool isAnt = i < 258, isGuard = !isAnt && i < 409;
        const std::vector<std::string> w = Words(lines[i], isAnt     ? "wuiibbbbbiiu"
                                                           : isGuard ? "wuiiubibb"
                                                                     : "wuiiuuiiub");
        // Words gives an empty vector on a misfit, so the test stops before reading w[0].
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w[0], isAnt ? "Ant" : isGuard ? "Guard" : "Predator");
        EXPECT_EQ(w[1], std::to_string(isAnt ? i - 2 : isGuard ? i - 258 : i - 409));
    }
}

// Numbers are written the same whatever the global locale groups or marks.
TEST(StateTextTest, IgnoresTheLocale) {
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        // A character of value 3 asks for groups of three digits: a stream with this locale writes
        // 1234567 as 1.234.567.
        std::string do_grouping() const override { return "\3"; }
    };
    TSimulation sim;
    sim.RandomState.S = 1234567u;
    const std::string plain = stateText(sim);
    // The new locale owns the facet and deletes it; global() returns the locale it replaces, kept
    // for putting back.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new Grouping));
    const std::string grouped = stateText(sim);
    // Put back before the checks, so that later tests in this process do not inherit the grouping.
    std::locale::global(previous);
    EXPECT_EQ(grouped, plain);
    // Two equal texts could share a mistake, so the plain digits are checked as well.
    EXPECT_NE(plain.find("RandomState 1234567\n"), std::string::npos);
}

}  // namespace
}  // namespace sotrilka::batch
