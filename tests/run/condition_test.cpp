// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/condition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace sotrilka::run {
namespace {

// The values of conditionColumns(): those named, every other column 0.
std::vector<uint64_t> valuesOf(const std::map<std::string, uint64_t>& named) {
    // The values line up by index with conditionColumns(), so tests can name columns and stay
    // independent of their order. Each name given must be one of those columns.
    const std::vector<std::string> columns = conditionColumns();
    std::vector<uint64_t> values(columns.size(), 0);
    for (const auto& [name, value] : named) {
        const auto it = std::find(columns.begin(), columns.end(), name);
        EXPECT_NE(it, columns.end()) << name;
        values[static_cast<size_t>(it - columns.begin())] = value;
    }
    return values;
}

TEST(ConditionTest, AndBindsTighterThanOrAndParenthesesGroup) {
    // With these numbers 50%lost_start is 5 and 30%lost_start is 3, so lost at 4 passes the first
    // limit and fails the second. The start values are a separate vector, which only the
    // percentages read here.
    const auto values = valuesOf({{"food_delivered", 30}, {"lost", 4}, {"tick", 100}});
    const auto start = valuesOf({{"lost", 10}});
    const struct {
        const char* text;
        bool holds;
    } cases[] = {
        {"food_delivered>=25", true},
        {"food_delivered>=25 and lost<50%lost_start", true},
        {"food_delivered>=25 and lost<30%lost_start", false},
        {"food_delivered>=40 or lost<50%lost_start", true},
        {"food_delivered>=40 or lost>5", false},
        // a or b and c is a or (b and c)
        {"tick>=100 or food_delivered>=40 and lost>5", true},
        {"(tick>=100 or food_delivered>=40) and lost>5", false},
        {"tick<100 and food_delivered>=25 or lost==4", true},
        {"tick<100 and (food_delivered>=25 or lost==4)", false},
        {"((tick==100))", true},
        {"  food_delivered >= 25   and(lost==4)", true},
        {"(tick>1 and (lost>3 and (food_delivered>29 or tick>1000)))", true},
    };
    // Each text must parse, be kept exactly as typed, spaces included, and then evaluate as
    // listed. In the pair on precedence, tick>=100 alone makes the unbracketed form true, while
    // the brackets make lost>5 decisive and the result false.
    for (const auto& c : cases) {
        Condition condition;
        const auto error = parseCondition(c.text, condition);
        ASSERT_FALSE(error) << c.text << ": " << *error;
        EXPECT_EQ(condition.text, c.text);
        EXPECT_EQ(holds(condition, values, start), c.holds) << c.text;
    }
}

// Places are counted from 1, and a missing comparison at the end is placed just past the text:
// 'tick>1 and' has 10 characters, so the error is at 11.
TEST(ConditionTest, WhatCannotBeReadIsRefusedWithItsPlace) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"tick>1 and", "expected a comparison at character 11 of 'tick>1 and', found the end"},
        {"and tick>1", "expected a comparison at character 1 of 'and tick>1', found 'and'"},
        {"tick>1 or or tick>2", "expected a comparison at character 11 of"},
        {"(tick>1", "the parenthesis at character 1 of '(tick>1' is not closed"},
        {"tick>1)", "expected 'and', 'or' or the end at character 7 of 'tick>1)', found ')'"},
        {"()", "expected a comparison at character 2 of '()', found ')'"},
        {"(tick>1) tick>2", "expected 'and', 'or' or the end at character 10"},
        {"tick>1 and ants>3",
         "unknown column 'ants' in 'ants>3'; the columns are tick, TickCount, exploring"},
        {"tick>1 and ants>3", " at character 12 of 'tick>1 and ants>3'"},
        {"tick>1 or food<=x", "a condition is COLUMN OP NUMBER"},
        {"", "a condition is COLUMN OP NUMBER"},
        // one comparison alone is told as it always was
        {"ants>3", "unknown column 'ants' in 'ants>3'; the columns are"},
    };
    // The messages are fragments looked for anywhere in the error. That lets one text appear
    // twice, once for its list of columns and once for its place.
    for (const auto& c : cases) {
        Condition condition;
        const auto error = parseCondition(c.text, condition);
        ASSERT_TRUE(error) << c.text;
        EXPECT_NE(error->find(c.message), std::string::npos) << c.text << ": " << *error;
    }
    // A lone comparison gets no place in its error, since the quoted text already is the whole
    // condition.
    Condition alone;
    const auto error = parseCondition("ants>3", alone);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->find("character"), std::string::npos) << *error;
}

TEST(ConditionTest, ItsSizeAndDepthAreBounded) {
    std::string deep;
    // Runs to MaxDepth inclusive, so this opens one parenthesis more than is allowed.
    for (size_t i = 0; i <= Condition::MaxDepth; ++i)
        deep += "(";
    deep += "tick>1";
    for (size_t i = 0; i <= Condition::MaxDepth; ++i)
        deep += ")";
    Condition c;
    auto error = parseCondition(deep, c);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("parentheses inside each other"), std::string::npos) << *error;
    // Drops one parenthesis from each end, leaving exactly MaxDepth, which must still be accepted.
    deep = deep.substr(1, deep.size() - 2);
    EXPECT_FALSE(parseCondition(deep, c));

    std::string many = "tick>0";
    // Starts at 1 because "tick>0" is already the first comparison; the text ends with exactly
    // MaxComparisons of them.
    for (size_t i = 1; i < Condition::MaxComparisons; ++i)
        many += " or tick>" + std::to_string(i);
    EXPECT_FALSE(parseCondition(many, c));
    // The smallest threshold, 0, decides the whole chain of ors: any tick above 0 holds and tick 0
    // does not.
    EXPECT_TRUE(holds(c, valuesOf({{"tick", Condition::MaxComparisons}}), valuesOf({})));
    EXPECT_FALSE(holds(c, valuesOf({{"tick", 0}}), valuesOf({})));
    // One comparison past the limit; the message spells out 64, so changing MaxComparisons means
    // changing this text too.
    error = parseCondition(many + " or tick>1000", c);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("more than 64 comparisons"), std::string::npos) << *error;
}

// tick and TickCount can be had without counting, while food cannot. One such comparison, even
// inside parentheses, is enough to make the whole list need counts.
TEST(ConditionTest, CountsAreNeededWhenAnyComparisonNamesACount) {
    Condition ticks;
    Condition counts;
    ASSERT_FALSE(parseCondition("tick>5 or TickCount<3", ticks));
    ASSERT_FALSE(parseCondition("tick>5 or (TickCount<3 and food<=50%food_start)", counts));
    EXPECT_FALSE(needsCounts({ticks}));
    EXPECT_TRUE(needsCounts({ticks, counts}));
}

}  // namespace
}  // namespace sotrilka::run
