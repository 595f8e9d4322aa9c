// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/areas.h"

#include <gtest/gtest.h>

#include <memory>

#include "run/condition.h"

namespace sotrilka::run {
namespace {

// Open ground with two food patches off the nest.
std::shared_ptr<const TWorld> TwoPatches(int32_t width = 160, int32_t height = 120) {
    auto world = std::make_shared<TWorld>();
    std::vector<int32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                                FreeColour);
    // Writes without clipping, so both patches must fit the raster: patch 1 reaches column 71 and
    // patch 2 row 102, so a world passed other sizes needs at least 72 by 103.
    const auto fill = [&](int32_t x0, int32_t y0, int32_t w, int32_t h) {
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x)
                pixels[static_cast<size_t>(y * width + x)] = FoodColour;
    };
    // These sizes give 72 and 12 food pixels, numbers the tests below repeat, so a patch cannot be
    // resized here alone.
    fill(60, 20, 12, 6);  // patch 1, near the nest
    fill(10, 100, 4, 3);  // patch 2, far
    world->Assign(width, height, std::move(pixels));
    return world;
}

// parseCondition returns an error or nothing, so a false result means the text was read. Area
// names are not matched to real columns at this point; bindAreaColumns does that.
Condition When(const std::string& text) {
    Condition c;
    EXPECT_FALSE(parseCondition(text, c)) << text;
    return c;
}

// Every tick: the area columns against a count made afresh, and the patches' ticks.
struct Check : Observer {
    // Not owned, and must be set before the run starts, because ticked() follows it without a
    // check.
    const AreaWatch* areas = nullptr;
    std::optional<uint64_t> firstTouched;
    void ticked(Run& run) override {
        const std::vector<uint64_t>& v = areas->values();
        const std::vector<std::string> columns = areaColumns(areas->spec(), 2);
        ASSERT_EQ(v.size(), columns.size());
        const TWorld& w = run.sim().World;
        uint64_t near = 0;
        // Columns 60 to 71 and rows 20 to 25 are both the region "near" and patch 1, so one count
        // must match v[0] and v[2].
        for (int32_t y = 20; y < 26; ++y)
            for (int32_t x = 60; x < 72; ++x)
                near += w.Pixel(x, y) == FoodColour;
        EXPECT_EQ(v[0], near);  // food@near
        EXPECT_EQ(v[2], near);  // food@patch1
        if (!firstTouched && near < 72) firstTouched = run.tick();
    }
};

TEST(AreasRunTest, ColumnsFollowTheRunAndConditionsNameThem) {
    AreaSpec spec;
    spec.regions.push_back({"near", {60, 20, 12, 6}});
    spec.patches = true;
    EXPECT_EQ(areaColumns(spec, 2),
              (std::vector<std::string>{"food@near", "ants@near", "food@patch1", "ants@patch1",
                                        "food@patch2", "ants@patch2", "patches_touched",
                                        "patches_empty"}));
    RunSpec runSpec;
    runSpec.picture = TwoPatches();
    runSpec.settings = {{TSettingId::AntCount, 40}};
    sotrilka::run::Run run;
    AreaWatch areas(spec);
    Check check;
    check.areas = &areas;
    // The first list ends the run, the second only records when each condition first held. The 50%
    // is taken of the count at the start, so the run ends once 36 or fewer of the 72 pixels are
    // left.
    ConditionWatch watch({When("food@near<=50% and patches_touched>=1")},
                         {When("food@patch1<72"), When("food@patch2<12"), When("ants@near>=1")},
                         &areas);
    // The area watch goes first because the other two observers read its values.
    run.addObserver(areas);
    run.addObserver(check);
    run.addObserver(watch);
    run.start(runSpec);
    ASSERT_EQ(areas.patches().size(), 2u);
    EXPECT_EQ(areas.values()[2], 72u);
    EXPECT_EQ(areas.values()[4], 12u);
    // The tick is only a ceiling: stoppedBy() must name a condition, so running out of ticks fails
    // the test.
    run.runTo(50000);
    ASSERT_NE(watch.stoppedBy(), nullptr);
    EXPECT_LE(areas.values()[0] * 100, 72u * 50);
    EXPECT_GT(run.tick(), 0u);
    ASSERT_TRUE(check.firstTouched);
    EXPECT_EQ(areas.patchTicks()[0], check.firstTouched);
    EXPECT_EQ(watch.eventTicks()[0], check.firstTouched);
    EXPECT_TRUE(watch.eventTicks()[2]);
    // Index 6 is patches_touched, after two region columns and two for each patch. Patch 1 is
    // known to be touched; patch 2 adds one only if its own event was recorded.
    EXPECT_EQ(areas.values()[6], 1u + (watch.eventTicks()[1].has_value()));
}

TEST(AreasRunTest, ALoadFindsThePatchesOfItsPicture) {
    AreaSpec spec;
    spec.patches = true;
    auto other = std::make_shared<TWorld>();
    other->Assign(40, 30, std::vector<int32_t>(40 * 30, FreeColour));
    auto schedule = std::make_shared<Schedule>();
    Control load;
    ASSERT_FALSE(parseControl("5:load=x.bmp", load));
    schedule = std::make_shared<Schedule>(std::vector<Control>{load});
    // The reader hands over the foodless world whatever the name, so x.bmp need not exist; an
    // empty optional reports success.
    ASSERT_FALSE(schedule->readPictures([&](const std::string&, TWorld& w) {
        w = *other;
        return std::optional<std::string>();
    }));
    RunSpec runSpec;
    runSpec.picture = TwoPatches();
    sotrilka::run::Run run;
    AreaWatch areas(spec);
    // Holds from the start, as 12 is 100% of 12, so its tick is 0 and must still be 0 after the
    // load.
    ConditionWatch watch({}, {When("food@patch2<=100%")}, &areas);
    run.addObserver(areas);
    run.addObserver(watch);
    run.start(runSpec, schedule);
    EXPECT_EQ(areas.patches().size(), 2u);
    // Reaching tick 5 does not yet perform the control set for tick 5; going on to tick 6 does.
    run.runTo(5);
    EXPECT_EQ(areas.patches().size(), 2u);
    run.runTo(6);
    // The new picture has no patches; the columns stay those of the start.
    EXPECT_TRUE(areas.patches().empty());
    EXPECT_EQ(areas.columnPatches(), 2u);
    // Two columns for each of the two starting patches plus the two totals make 6. The patch
    // ticks, two for each patch, are emptied as well.
    EXPECT_EQ(areas.values(), (std::vector<uint64_t>(6, 0)));
    EXPECT_EQ(areas.patchTicks(), (std::vector<std::optional<uint64_t>>(4)));
    EXPECT_EQ(watch.eventTicks()[0], 0u);
}

TEST(AreasRunTest, AColumnNoRegionOrPatchHasIsRefused) {
    AreaSpec spec;
    spec.regions.push_back({"river", {0, 0, 5, 5}});
    Condition c = When("food@lake<3 or tick>5");
    const auto error = bindAreaColumns(c, areaColumns(spec, 0));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error,
              "unknown column 'food@lake' in 'food@lake<3 or tick>5'; the columns of regions and "
              "patches are food@river, ants@river");
    Condition none = When("patches_empty>=1");
    EXPECT_EQ(*bindAreaColumns(none, {}),
              "unknown column 'patches_empty' in 'patches_empty>=1'; there are no regions or "
              "patches (--region, --patches)");
    Condition bad;
    // These fail in parsing, before binding: one has an unknown word before the @, the other no
    // name after it.
    EXPECT_TRUE(parseCondition("water@river<3", bad));
    EXPECT_TRUE(parseCondition("food@<3", bad));
}

}  // namespace
}  // namespace sotrilka::run
