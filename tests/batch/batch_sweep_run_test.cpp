// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep's run and the single run of the same world, settings, seed and controls are one
// run: every output they share has the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/batch_process.h"

namespace sotrilka::test {
namespace {

std::string World(const std::string& name) {
    return std::string(SOTRILKA_ASSETS_DIR) + "/" + name;
}

// The line of a CSV text that starts with `key` (a row's first cells).
std::string Line(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key);
    if (at == std::string::npos) return {};
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

struct SharedCase {
    const char* name;
    std::vector<std::string> args;  // after --world and before the outputs
    std::string world = "prostredi1.bmp";
};

TEST(BatchSweepRunTest, ASweepsRunWritesWhatTheSingleRunWrites) {
    const SharedCase cases[] = {
        // Row 500 used to be taken after the reset in a sweep and before it in a single run.
        {"a reset at an observed tick", {"--ticks", "600", "--at", "500:reset"}},
        {"settings and OK at an observed tick, a row every 7th",
         {"--ticks", "300", "--stats-every", "7", "--at", "210:AntCount=40", "--at", "210:ok",
          "--at", "0:TurnPercent=30"}},
        {"loads, from BMP and PNG",
         {"--ticks", "250", "--stats-every", "7", "--at", "70:load=" + World("worlds/maze.bmp"),
          "--at", "140:load=" + World("worlds/crumbs.png")}},
        {"stopped and started, a setting while stopped",
         {"--ticks", "200", "--at", "50:stop", "--at", "60:WorldResetPeriod=500", "--at",
          "80:start", "--at", "120:TurnPercent=50"}},
        {"ants only, food painted while running",
         {"--lite", "--ticks", "300", "--at", "30:paint=food@330,150,30,30", "--at",
          "31:paint=free@0,0,624,40"}},
        {"the maximum counts from a PNG world, started stopped",
         {"--ticks", "150", "--stopped", "--at", "5:start", "--set", "AntCount=255", "--set",
          "GuardCount=100", "--set", "PredatorCount=100", "--seed", "99"},
         "worlds/river.png"},
    };
    const std::string dir = TempDir();
    // PNG copies of two worlds, the pixels of the bitmaps.
    for (const char* name : {"crumbs", "river"}) {
        ASSERT_EQ(RunBatch({"--world", World(std::string("worlds/") + name + ".bmp"), "--ticks",
                            "0", "--stopped", "--out", dir + "/" + name + ".png"})
                      .exitCode,
                  0);
    }
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            const std::string png = World("worlds/crumbs.png");
            if (a.find(png) != std::string::npos)
                a.replace(a.find(png), png.size(), dir + "/crumbs.png");
        }
        const std::string world =
            c.world == "worlds/river.png" ? dir + "/river.png" : World(c.world);
        const std::string tag = dir + "/" + std::to_string(&c - cases);
        std::vector<std::string> single = {"--world", world, "--set", "NestRadius=25"};
        single.insert(single.end(), args.begin(), args.end());
        std::vector<std::string> sweep = single;
        sweep[2] = "--sweep";
        sweep[3] = "NestRadius=25,30";
        single.insert(single.end(),
                      {"--stats", tag + "-single.csv", "--summary", tag + "-single-summary.csv"});
        sweep.insert(sweep.end(),
                     {"--stats-dir", tag + "-runs", "--summary", tag + "-sweep-summary.csv"});
        const BatchResult one = RunBatch(single);
        ASSERT_EQ(one.exitCode, 0) << one.err;
        const BatchResult many = RunBatch(sweep);
        ASSERT_EQ(many.exitCode, 0) << many.err;

        const std::string stats = ReadFile(tag + "-single.csv");
        EXPECT_TRUE(ReadFile(tag + "-runs/run_000000.csv") == stats);
        ASSERT_FALSE(Line(ReadFile(tag + "-single-summary.csv"), "0,").empty());
        EXPECT_EQ(Line(ReadFile(tag + "-sweep-summary.csv"), "0,"),
                  Line(ReadFile(tag + "-single-summary.csv"), "0,"));
        // The other run of the sweep is another run.
        EXPECT_FALSE(ReadFile(tag + "-runs/run_000001.csv") == stats);
    }
}

}  // namespace
}  // namespace sotrilka::test
