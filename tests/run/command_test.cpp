// SPDX-License-Identifier: GPL-3.0-or-later
// A run written as the batch runner's command line.
#include "run/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sotrilka::run {
namespace {

std::vector<Control> Controls(const std::vector<std::string>& texts) {
    std::vector<Control> out;
    for (const std::string& t : texts) {
        Control c;
        EXPECT_FALSE(parseControl(t, c)) << t;
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<Control>& controls) {
    std::vector<std::string> out;
    for (const Control& c : controls)
        out.push_back(controlText(c));
    return out;
}

TEST(CommandTest, CompactingLeavesOutWhatChangesNothing) {
    const struct {
        std::vector<std::string> given;
        std::vector<std::string> compacted;
    } cases[] = {
        // A stop undone by a start at the same tick, with what reads no running flag between.
        {{"5:stop", "5:AntCount=3", "5:reset", "5:start"}, {"5:AntCount=3", "5:reset"}},
        // At another tick the stop stands; a start after a start stays.
        {{"5:stop", "6:start", "6:start"}, {"5:stop", "6:start", "6:start"}},
        // Rectangles of one material at one tick: as few as cover the same pixels.
        {{"3:paint=food@0,0,2,1", "3:paint=food@2,0,3,1", "3:paint=food@0,1,5,1",
          "3:paint=food@1,0,1,1"},
         {"3:paint=food@0,0,5,2"}},
        {{"3:paint=food@0,0,2,1", "3:paint=food@0,1,3,1", "3:paint=food@0,2,2,1"},
         {"3:paint=food@0,0,2,1", "3:paint=food@0,1,3,1", "3:paint=food@0,2,2,1"}},
        {{"3:paint=food@0,0,2,2", "3:paint=food@0,5,2,2"},
         {"3:paint=food@0,0,2,2", "3:paint=food@0,5,2,2"}},
        // Another material, another tick or another control between: kept apart, in order.
        {{"3:paint=food@0,0,1,1", "3:paint=free@0,0,1,1", "3:paint=food@1,0,1,1"},
         {"3:paint=food@0,0,1,1", "3:paint=free@0,0,1,1", "3:paint=food@1,0,1,1"}},
        {{"3:paint=food@0,0,1,1", "4:paint=food@1,0,1,1"},
         {"3:paint=food@0,0,1,1", "4:paint=food@1,0,1,1"}},
        {{"3:paint=food@0,0,1,1", "3:reset", "3:paint=food@1,0,1,1"},
         {"3:paint=food@0,0,1,1", "3:reset", "3:paint=food@1,0,1,1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts(compactControls(Controls(c.given))), c.compacted);
}

TEST(CommandTest, ArgumentsNameTheWholeRun) {
    RunSpec spec;
    spec.program = TProgram::AntsOnly;
    spec.seed = 4000000000u;
    spec.settings = {{TSettingId::AntCount, 70}};
    spec.stopped = true;
    // Started at tick 0 before anything that reads the running flag: the batch runner's own
    // start, so no --stopped.
    EXPECT_EQ(commandArguments("w.png", spec, Controls({"0:AntCount=5", "0:start", "9:stop"}), 12,
                               "out.png"),
              (std::vector<std::string>{"--world", "w.png", "--lite", "--seed", "4000000000",
                                        "--set", "AntCount=70", "--at", "0:AntCount=5", "--at",
                                        "9:stop", "--ticks", "12", "--out", "out.png"}));
    spec.program = TProgram::Full;
    spec.settings.clear();
    EXPECT_EQ(commandArguments("w.bmp", spec, Controls({"4:start"}), 4, ""),
              (std::vector<std::string>{"--world", "w.bmp", "--seed", "4000000000", "--stopped",
                                        "--at", "4:start", "--ticks", "4"}));
    EXPECT_EQ(commandLine("sotrilka_batch", {"--world", "můj svět/it's.bmp", "--at", "0:reset"}),
              "sotrilka_batch --world 'můj svět/it'\\''s.bmp' --at 0:reset");
    EXPECT_EQ(shellQuoted(""), "''");
}

}  // namespace
}  // namespace sotrilka::run
