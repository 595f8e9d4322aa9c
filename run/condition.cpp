// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/condition.h"

#include <algorithm>
#include <charconv>
#include <compare>

namespace sotrilka::run {

namespace {

constexpr size_t TickColumn = 0;
constexpr size_t TickCountColumn = 1;
constexpr size_t FirstCount = 2;

constexpr struct {
    std::string_view text;
    Condition::Compare compare;
} Operators[] = {
    // The two-character operators first, so that "<=" is not read as "<".
    {"<=", Condition::Compare::LessEqual}, {">=", Condition::Compare::GreaterEqual},
    {"==", Condition::Compare::Equal},     {"<", Condition::Compare::Less},
    {">", Condition::Compare::Greater},
};

bool parseWhole(std::string_view text, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A 128-bit product of two 64-bit numbers, as (high, low), compared whole.
struct Wide {
    uint64_t high = 0;
    uint64_t low = 0;
    friend auto operator<=>(const Wide&, const Wide&) = default;
};

Wide multiply(uint64_t a, uint64_t b) {
    const uint64_t aLow = a & 0xffffffffu, aHigh = a >> 32;
    const uint64_t bLow = b & 0xffffffffu, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t middle = (lowLow >> 32) + (highLow & 0xffffffffu) + (lowHigh & 0xffffffffu);
    return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xffffffffu)};
}

std::string columnList() {
    std::string list;
    for (const std::string& c : conditionColumns())
        list += (list.empty() ? "" : ", ") + c;
    return list;
}

std::optional<size_t> columnOf(std::string_view name) {
    const std::vector<std::string> columns = conditionColumns();
    const auto it = std::find(columns.begin(), columns.end(), name);
    if (it == columns.end()) return std::nullopt;
    return static_cast<size_t>(it - columns.begin());
}

}  // namespace

std::vector<std::string> conditionColumns() {
    std::vector<std::string> columns{"tick", "TickCount"};
    for (const std::string_view c : observe::CountColumns)
        columns.emplace_back(c);
    return columns;
}

std::optional<std::string> parseCondition(std::string_view text, Condition& condition) {
    const std::string shape =
        "a condition is COLUMN OP NUMBER or COLUMN OP P%COLUMN_start "
        "(OP one of <, <=, ==, >=, >), got '" +
        std::string(text) + "'";
    Condition c;
    c.text = text;
    size_t at = std::string_view::npos;
    size_t length = 0;
    for (const auto& o : Operators) {
        const size_t found = text.find(o.text);
        if (found != std::string_view::npos && found < at) {
            at = found;
            length = o.text.size();
            c.compare = o.compare;
        }
    }
    if (at == std::string_view::npos || at == 0) return shape;
    const std::string_view left = text.substr(0, at);
    const std::string_view right = text.substr(at + length);
    const auto column = columnOf(left);
    if (!column) {
        return "unknown column '" + std::string(left) + "' in '" + std::string(text) +
               "'; the columns are " + columnList();
    }
    c.column = *column;
    const size_t percent = right.find('%');
    // Digits that make a number past what a condition takes are told as such.
    const auto tooLarge = [&text](std::string_view digits, const std::string& most) {
        return "the number " + std::string(digits) + " in '" + std::string(text) +
               "' is larger than " + most + ", the largest a condition takes";
    };
    const auto allDigits = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (percent == std::string_view::npos) {
        if (!parseWhole(right, c.number)) {
            return allDigits(right) ? tooLarge(right, std::to_string(UINT64_MAX)) : shape;
        }
        condition = std::move(c);
        return std::nullopt;
    }
    // P%COLUMN_start, P a whole or decimal number of percent.
    constexpr std::string_view suffix = "_start";
    const std::string_view share = right.substr(0, percent);
    std::string_view of = right.substr(percent + 1);
    if (of.size() <= suffix.size() || of.substr(of.size() - suffix.size()) != suffix) return shape;
    of.remove_suffix(suffix.size());
    const auto startColumn = columnOf(of);
    if (!startColumn || *startColumn == TickColumn) {
        return "unknown column '" + std::string(of) + "' in '" + std::string(text) +
               "'; the columns are " + columnList();
    }
    c.ofStart = true;
    c.startColumn = *startColumn;
    const size_t point = share.find('.');
    const std::string_view whole = share.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : share.substr(point + 1);
    uint64_t w = 0;
    uint64_t f = 0;
    if (allDigits(whole) && (!parseWhole(whole, w) || w > 1000000)) {
        return tooLarge(whole, "1000000 (percent)");
    }
    if (!parseWhole(whole, w) || (point != std::string_view::npos && !parseWhole(fraction, f)) ||
        fraction.size() > 6 || w > 1000000) {
        return shape;
    }
    c.denominator = 100;
    for (size_t i = 0; i < fraction.size(); ++i)
        c.denominator *= 10;
    c.numerator = w * (c.denominator / 100) + f;
    condition = std::move(c);
    return std::nullopt;
}

std::vector<uint64_t> columnValues(Run& run) {
    std::vector<uint64_t> values(2 + observe::CountColumns.size());
    values[TickColumn] = run.tick();
    values[TickCountColumn] = run.sim().Params.TickCount;
    const auto counts = observe::countValues(run.counts());
    std::copy(counts.begin(), counts.end(), values.begin() + FirstCount);
    return values;
}

bool holds(const Condition& c, const std::vector<uint64_t>& values,
           const std::vector<uint64_t>& start) {
    // Exact: value * denominator against numerator * start, both as 128-bit products.
    const Wide left = multiply(values[c.column], c.ofStart ? c.denominator : 1);
    const Wide right = c.ofStart ? multiply(c.numerator, start[c.startColumn]) : Wide{0, c.number};
    switch (c.compare) {
        case Condition::Compare::Less:
            return left < right;
        case Condition::Compare::LessEqual:
            return left <= right;
        case Condition::Compare::Equal:
            return left == right;
        case Condition::Compare::GreaterEqual:
            return left >= right;
        case Condition::Compare::Greater:
            return left > right;
    }
    return false;
}

bool needsCounts(const std::vector<Condition>& conditions) {
    return std::any_of(conditions.begin(), conditions.end(), [](const Condition& c) {
        return c.column >= FirstCount || (c.ofStart && c.startColumn >= FirstCount);
    });
}

ConditionWatch::ConditionWatch(std::vector<Condition> until, std::vector<Condition> events)
    : until_(std::move(until)), events_(std::move(events)) {
    std::vector<Condition> all = until_;
    all.insert(all.end(), events_.begin(), events_.end());
    counts_ = needsCounts(all);
    eventTicks_.assign(events_.size(), std::nullopt);
    pending_ = events_.size();
}

void ConditionWatch::started(Run& run) {
    // The run's own start, also when it goes on from a checkpoint.
    start_ = run.startValues();
    check(run);
}

void ConditionWatch::ticked(Run& run) {
    check(run);
}

void ConditionWatch::check(Run& run) {
    if (until_.empty() && pending_ == 0) return;
    if (counts_) {
        values_ = columnValues(run);
    } else {
        values_.assign(2 + observe::CountColumns.size(), 0);
        values_[TickColumn] = run.tick();
        values_[TickCountColumn] = run.sim().Params.TickCount;
    }
    for (size_t i = 0; pending_ != 0 && i < events_.size(); ++i) {
        if (!eventTicks_[i] && holds(events_[i], values_, start_)) {
            eventTicks_[i] = run.tick();
            --pending_;
        }
    }
    if (stoppedBy_) return;
    for (const Condition& c : until_) {
        if (holds(c, values_, start_)) {
            stoppedBy_ = &c;
            run.requestStop();
            return;
        }
    }
}

}  // namespace sotrilka::run
