// SPDX-License-Identifier: GPL-3.0-or-later
// The controls' text: read as the batch runner's --at takes it, written back the same.
#include "run/control.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tick/tick.h"

namespace sotrilka::run {
namespace {

// The texts include the extremes that must survive the round trip: the largest 64-bit tick, the
// largest 32-bit size, and a file name with a space and a comma, which is taken whole.
TEST(ControlTest, EveryKindReadsAndWritesBackTheSameText) {
    const struct {
        const char* text;
        ControlKind kind;
    } cases[] = {
        {"0:reset", ControlKind::Reset},
        {"12:ok", ControlKind::Ok},
        {"3:start", ControlKind::Start},
        {"18446744073709551615:stop", ControlKind::Stop},
        {"500:AntCount=255", ControlKind::Setting},
        {"7:TurnPercent=0", ControlKind::Setting},
        {"9:load=some dir/w,orld.png", ControlKind::Load},
        {"40:paint=food@0,0,1,1", ControlKind::Paint},
        {"41:paint=obstacle@300,200,2147483647,5", ControlKind::Paint},
        {"42:paint=free@10,20,30,40", ControlKind::Paint},
        {"43:save=runs/a.run", ControlKind::Save},
        {"44:pixels=ffffff@0,0,1", ControlKind::Pixels},
        {"45:pixels=0080ff@3,4,2/808080@0,2147483647,2147483647", ControlKind::Pixels},
        {"46:refill", ControlKind::Refill},
    };
    for (const auto& c : cases) {
        Control control;
        ASSERT_FALSE(parseControl(c.text, control)) << c.text;
        EXPECT_EQ(control.kind, c.kind) << c.text;
        EXPECT_EQ(controlText(control), c.text);
    }
    Control paint;
    ASSERT_FALSE(parseControl("42:paint=free@10,20,30,40", paint));
    EXPECT_EQ(paint.paint, (PaintRect{Material::Free, 10, 20, 30, 40}));
    EXPECT_EQ(paint.tick, 42u);
    Control pixels;
    // The text puts the colour first and the run stores it last, after x, y and width. Runs are
    // separated by slashes and keep their order.
    ASSERT_FALSE(parseControl("45:pixels=0080ff@3,4,2/808080@0,1,5", pixels));
    // The raster's 0x00BBGGRR: red first in the text.
    EXPECT_EQ(pixels.pixels, (std::vector<PixelRun>{{3, 4, 2, 0xff8000}, {0, 1, 5, 0x808080}}));
}

// The second tick is one more than 64 bits can hold and must be refused, not wrapped to 0. A
// setting's value is refused outside its range, and also with a plus sign.
TEST(ControlTest, RefusesMalformedTextWithItsReason) {
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"reset", "needs T:ACTION, got 'reset'"},
        {"-1:reset", "needs a whole number of ticks before the colon, got '-1:reset'"},
        {"18446744073709551616:reset",
         "needs a whole number of ticks before the colon, got '18446744073709551616:reset'"},
        {"1:jump", "action must be " + controlActions() + ", got 'jump'"},
        {"1:save=", "save= needs a file name"},
        {"1:load=", "load= needs a file name"},
        {"1:Ants=3", "unknown setting 'Ants'"},
        {"1:AntCount=0", "setting AntCount must be a whole number in 1..255, got '0'"},
        {"1:AntCount=+5", "setting AntCount must be a whole number in 1..255, got '+5'"},
    };
    // These messages are compared whole, while the paint and pixels errors below are only checked
    // for how they begin.
    for (const auto& c : cases) {
        Control control;
        const auto error = parseControl(c.text, control);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(*error, c.message);
    }
    // In turn: no rectangle, an unknown material, a zero width, a negative x, a missing height, a
    // trailing comma, a height one past the 32-bit limit, and a space before a number.
    for (const char* paint :
         {"1:paint=food", "1:paint=gold@1,1,1,1", "1:paint=food@1,1,0,1", "1:paint=food@-1,1,1,1",
          "1:paint=food@1,1,1", "1:paint=food@1,1,1,1,", "1:paint=food@1,1,1,2147483648",
          "1:paint=food@ 1,1,1,1"}) {
        Control control;
        const auto error = parseControl(paint, control);
        ASSERT_TRUE(error) << paint;
        EXPECT_EQ(error->rfind("paint needs MATERIAL@X,Y,W,H", 0), 0u) << *error;
    }
    // Colours must be six lower-case hex digits, so five digits, capitals and letters past f are
    // all refused. A zero width, a missing or extra number and a trailing slash are refused as
    // well.
    for (const char* pixels :
         {"1:pixels=", "1:pixels=ffffff", "1:pixels=fffff@1,1,1", "1:pixels=FFFFFF@1,1,1",
          "1:pixels=gggggg@1,1,1", "1:pixels=ffffff@1,1,0", "1:pixels=ffffff@1,1",
          "1:pixels=ffffff@1,1,1/", "1:pixels=ffffff@-1,1,1", "1:pixels=ffffff@1,1,1,1"}) {
        Control control;
        const auto error = parseControl(pixels, control);
        ASSERT_TRUE(error) << pixels;
        EXPECT_EQ(error->rfind("pixels needs RRGGBB@X,Y,W/", 0), 0u) << *error;
    }
}

// The table of kinds is the one place of a control: one row for each kind, its keyword
// read and written back, listed in the refusal's list of actions (and so in --help, which a
// batch test checks), and never a setting's name, which it would hide.
TEST(ControlTest, TheTableOfKindsDrivesReadingWritingAndTheList) {
    std::string actions;
    const std::span<const ControlSpec> table = controlTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const ControlSpec& c = table[i];
        SCOPED_TRACE(std::string(c.keyword));
        // Rows stand in the order of the enum, so a new kind must take the same position in both.
        EXPECT_EQ(static_cast<size_t>(c.kind), i);
        EXPECT_FALSE(c.help.empty());
        ASSERT_NE(c.perform, nullptr);
        // A writer exists exactly when the kind takes an argument; the others are written from the
        // keyword alone.
        EXPECT_EQ(c.argument.empty(), c.write == nullptr);
        const std::string action = std::string(c.keyword.empty() ? "NAME" : c.keyword) +
                                   (c.argument.empty() ? "" : "=" + std::string(c.argument));
        // Builds the expected list by hand: nothing before the first action, " or " before the
        // last and a comma before the rest, as in "a, b or c".
        actions += (i == 0 ? "" : i + 1 == table.size() ? " or " : ", ") + action;
        if (c.keyword.empty()) continue;  // a setting's NAME=VALUE
        // A keyword that was also a setting's name would make NAME=VALUE ambiguous.
        EXPECT_EQ(FindSetting(c.keyword), nullptr);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(table[j].keyword, c.keyword);
        Control control;
        const std::string bare = "7:" + std::string(c.keyword);
        // A kind without an argument must refuse one, and a kind with one must refuse the bare
        // keyword as an unknown action. That differs from "save=", which is recognised and told
        // that its file name is missing.
        if (c.argument.empty()) {
            ASSERT_FALSE(parseControl(bare, control)) << bare;
            EXPECT_EQ(control.kind, c.kind);
            EXPECT_EQ(controlText(control), bare);
            EXPECT_TRUE(parseControl(bare + "=1", control)) << bare;
        } else {
            // Without its argument it is no action.
            EXPECT_EQ(parseControl(bare, control), "action must be " + controlActions() +
                                                       ", got '" + std::string(c.keyword) + "'");
        }
    }
    EXPECT_EQ(controlActions(), actions);
}

// A rectangle, or runs of pixels, paint what lies inside the raster and nothing else.
TEST(ControlTest, PaintClipsToTheRaster) {
    TWorld world;
    world.Assign(4, 3, std::vector<int32_t>(12, FreeColour));
    // Starting at column 2, this width ends past the 32-bit range, so the clipping must not
    // overflow. Only columns 2 and 3 of rows 1 and 2 may change.
    paintRect(world, {Material::Obstacle, 2, 1, 2147483647, 2147483647});
    paintRect(world, {Material::Food, 0, 0, 1, 1});
    // Starts wholly outside the 4 by 3 raster, so it must paint nothing.
    paintRect(world, {Material::Food, 9, 9, 1, 1});
    const std::vector<int32_t> expected{
        FoodColour, FreeColour, FreeColour, FreeColour,  //
        FreeColour, FreeColour, 0x808080,   0x808080,    //
        FreeColour, FreeColour, 0x808080,   0x808080,    //
    };
    EXPECT_EQ(world.Pixels, expected);
    // The first run is cut at the end of its row, filling three pixels and not spilling into row
    // 1. The last two start beyond the right edge and below the bottom, so they leave no trace.
    paintRuns(world, {{1, 0, 2147483647, 0x123456}, {0, 2, 1, 0x10}, {5, 0, 1, 1}, {0, 7, 1, 1}});
    const std::vector<int32_t> runs{
        FoodColour, 0x123456,   0x123456, 0x123456,  //
        FreeColour, FreeColour, 0x808080, 0x808080,  //
        0x10,       FreeColour, 0x808080, 0x808080,  //
    };
    EXPECT_EQ(world.Pixels, runs);
}

}  // namespace
}  // namespace sotrilka::run
