// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/condition.h"

#include <algorithm>
#include <compare>

#include "observe/decimal.h"
#include "run/areas.h"

namespace sotrilka::run {

namespace {

using observe::parseWhole;

// Turns condition text such as "food>=3 and tick<500" into a flat tree of comparisons and tests it
// against a run's numbers. parseCondition cuts the text into tokens and a recursive-descent reader
// appends comparisons and nodes; ConditionWatch then gathers one row of column values at the start
// and after each tick and evaluates the trees on it. Comparisons refer to columns by index, so the
// current values, the start values and the bound area columns have to share one layout: tick,
// TickCount, the counts, then the areas. Area names are resolved to indices later than parsing,
// and again when the number of area columns changes.
constexpr size_t TickColumn = 0;
constexpr size_t TickCountColumn = 1;
// The counts begin here, after the two columns that are read without counting anything;
// needsCounts relies on that split.
constexpr size_t FirstCount = 2;

// The search in parseComparison replaces its match only for a strictly smaller position, so of two
// operators found at the same place the earlier entry wins.
constexpr struct {
    std::string_view text;
    Comparison::Compare compare;
} Operators[] = {
    // The two-character operators first, so that "<=" is not read as "<".
    {"<=", Comparison::Compare::LessEqual}, {">=", Comparison::Compare::GreaterEqual},
    {"==", Comparison::Compare::Equal},     {"<", Comparison::Compare::Less},
    {">", Comparison::Compare::Greater},
};

// A 128-bit product of two 64-bit numbers, as (high, low), compared whole.
struct Wide {
    // The defaulted comparison goes through the members in order of declaration, so high has to
    // stay before low for the order to be the numeric one.
    uint64_t high = 0;
    uint64_t low = 0;
    friend auto operator<=>(const Wide&, const Wide&) = default;
};

// Long multiplication on 32-bit halves, so that no partial product overflows. The middle sum adds
// three numbers below 2^32 and therefore fits in 64 bits; its upper half is the carry into high.
// With a = b = 2^32 the halves are 1 and 0, which gives high 1 and low 0.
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

// The columns of regions and patches (run/areas.h), known only once a run's regions and
// patches are: food@NAME, ants@NAME, patches_touched, patches_empty.
bool isAreaColumn(std::string_view name) {
    if (name == "patches_touched" || name == "patches_empty") return true;
    const size_t at = name.find('@');
    if (at == std::string_view::npos) return false;
    const std::string_view what = name.substr(0, at);
    const std::string_view area = name.substr(at + 1);
    const auto nameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    // The text after the first '@' must be one or more ASCII letters, digits or underscores, so
    // "food@" and "food@a@b" are refused. This checks the form alone; whether such an area exists
    // is settled in bindAreaColumns.
    return (what == "food" || what == "ants") && !area.empty() &&
           std::all_of(area.begin(), area.end(), nameChar);
}

// The index found here is also the index into the value vectors, which holds as long as
// conditionColumns lists the names in the order columnValues fills them.
std::optional<size_t> columnOf(std::string_view name) {
    const std::vector<std::string> columns = conditionColumns();
    const auto it = std::find(columns.begin(), columns.end(), name);
    if (it == columns.end()) return std::nullopt;
    return static_cast<size_t>(it - columns.begin());
}

}  // namespace

// The order is a contract with TickColumn, TickCountColumn and FirstCount: a name's position here
// is where its value stands in a row of values.
std::vector<std::string> conditionColumns() {
    std::vector<std::string> columns{"tick", "TickCount"};
    for (const std::string_view c : observe::CountColumns)
        columns.emplace_back(c);
    return columns;
}

namespace {

// Splits at the leftmost operator, resolves the column on the left, then reads the right side as a
// plain number or as a share of a start value. The result is built in a local and assigned on
// success, so a failed parse leaves `comparison` untouched. Spaces are not skipped here; tokens
// has already taken them out.
std::optional<std::string> parseComparison(std::string_view text, Comparison& comparison) {
    const std::string shape =
        "a condition is COLUMN OP NUMBER or COLUMN OP P%COLUMN_start "
        "(OP one of <, <=, ==, >=, >), got '" +
        std::string(text) + "'";
    Comparison c;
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
    // No operator at all, or nothing to the left of it.
    if (at == std::string_view::npos || at == 0) return shape;
    const std::string_view left = text.substr(0, at);
    const std::string_view right = text.substr(at + length);
    const auto column = columnOf(left);
    if (column) {
        c.column = *column;
    } else if (isAreaColumn(left)) {
        // An area's column index depends on the run's regions and patches, so the name is kept and
        // the index stays Unbound until bindAreaColumns fills it in.
        c.column = Comparison::Unbound;
        c.area = left;
    } else {
        return "unknown column '" + std::string(left) + "' in '" + std::string(text) +
               "'; the columns are " + columnList();
    }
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
        comparison = c;
        return std::nullopt;
    }
    // P%COLUMN_start, P a whole or decimal number of percent; P% alone is of the column's
    // own start.
    constexpr std::string_view suffix = "_start";
    const std::string_view share = right.substr(0, percent);
    std::string_view of = right.substr(percent + 1);
    if (of.empty()) {
        c.startColumn = c.column;
        c.areaStart = c.area;
        // A share of the tick's own start is refused, so "tick<50%" gets the message about the
        // shape.
        if (c.column == TickColumn) return shape;
    } else {
        // The length test comes first so that the substr below it cannot start before the
        // beginning, and it also refuses a bare "_start", which names no column.
        if (of.size() <= suffix.size() || of.substr(of.size() - suffix.size()) != suffix) {
            return shape;
        }
        of.remove_suffix(suffix.size());
        const auto startColumn = columnOf(of);
        if (startColumn && *startColumn != TickColumn) {
            c.startColumn = *startColumn;
        } else if (isAreaColumn(of)) {
            c.startColumn = Comparison::Unbound;
            c.areaStart = of;
        } else {
            return "unknown column '" + std::string(of) + "' in '" + std::string(text) +
                   "'; the columns are " + columnList();
        }
    }
    c.ofStart = true;
    const size_t point = share.find('.');
    const std::string_view whole = share.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : share.substr(point + 1);
    uint64_t w = 0;
    uint64_t f = 0;
    // Tested before the general check so that a whole part made of digits but past the limit gets
    // the message about size instead of the one about shape.
    if (allDigits(whole) && (!parseWhole(whole, w) || w > 1000000)) {
        return tooLarge(whole, "1000000 (percent)");
    }
    if (!parseWhole(whole, w) || (point != std::string_view::npos && !parseWhole(fraction, f)) ||
        fraction.size() > 6 || w > 1000000) {
        return shape;
    }
    // The share is kept as an exact fraction. 12.5% has one decimal, so the denominator is 1000
    // and the numerator 12 * 10 + 5 = 125. The scale comes from the number of digits written, not
    // from f, so 0.05% gives 5 / 10000. With at most six decimals and 1000000 percent, the
    // numerator stays near 10^12 and cannot overflow.
    c.denominator = 100;
    for (size_t i = 0; i < fraction.size(); ++i)
        c.denominator *= 10;
    c.numerator = w * (c.denominator / 100) + f;
    comparison = c;
    return std::nullopt;
}

// A condition's words: comparisons (the words between the keywords and parentheses, their
// spaces taken out), "and", "or", "(" and ")", each with its place in the text.
struct Token {
    enum class Kind : uint8_t { Comparison, And, Or, Open, Close, End };
    Kind kind = Kind::End;
    size_t place = 0;  // counted from 1
    std::string text;
};

// Keywords count only as whole lower-case words, while parentheses also split a word they touch.
// "food >= 3 and (tick > 5)" becomes a comparison at 1, And at 11, Open at 15, a comparison at 16,
// Close at 24 and End at 25.
std::vector<Token> tokens(std::string_view text) {
    std::vector<Token> out;
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    while (i < text.size()) {
        if (space(text[i])) {
            ++i;
        } else if (text[i] == '(' || text[i] == ')') {
            out.push_back({text[i] == '(' ? Token::Kind::Open : Token::Kind::Close, i + 1, {}});
            ++i;
        } else {
            const size_t begin = i;
            while (i < text.size() && !space(text[i]) && text[i] != '(' && text[i] != ')')
                ++i;
            const std::string_view word = text.substr(begin, i - begin);
            if (word == "and" || word == "or") {
                out.push_back({word == "and" ? Token::Kind::And : Token::Kind::Or, begin + 1, {}});
            } else if (!out.empty() && out.back().kind == Token::Kind::Comparison) {
                out.back().text += word;  // "food >= 3": one comparison
            } else {
                out.push_back({Token::Kind::Comparison, begin + 1, std::string(word)});
            }
        }
    }
    // The closing End token lets the reader look at tokens_[next_] without a bounds check, since
    // it steps past other kinds of token but not past this one.
    out.push_back({Token::Kind::End, text.size() + 1, {}});
    return out;
}

// Reads   condition := all ("or" all)*,   all := one ("and" one)*,
//         one := "(" condition ")" | comparison.
class ConditionReader {
  public:
    // The text is viewed, not copied, and the condition is written through a reference, so both
    // must outlive the reader.
    ConditionReader(std::string_view text, Condition& condition)
        : text_(text), tokens_(tokens(text)), condition_(condition) {}

    std::optional<std::string> read() {
        // One comparison alone says what is wrong with it as it always has.
        const bool alone = tokens_.size() == 2 && tokens_[0].kind == Token::Kind::Comparison;
        // End alone means blank text. No operator can be found in it, so parseComparison returns
        // its message about the shape and an empty condition is an error.
        if (tokens_.size() == 1) {
            Comparison c;
            return parseComparison(text_, c);  // nothing but spaces
        }
        uint32_t root = 0;
        if (auto error = either(0, root)) {
            if (alone && !atomError_.empty()) return atomError_;
            return error;
        }
        // A complete condition was read but tokens remain, as with the extra ')' in "food>3)".
        if (tokens_[next_].kind != Token::Kind::End) {
            return expected("'and', 'or' or the end", tokens_[next_]);
        }
        return std::nullopt;
    }

  private:
    // Handles "or", the loosest operator, by joining the operands that all has read, from left to
    // right. For "a or b and c", with three comparisons as nodes 0, 1 and 2, all joins 1 and 2 as
    // node 3, and node 4 is then the Or of 0 and 3.
    std::optional<std::string> either(size_t depth, uint32_t& node) {
        if (auto error = all(depth, node)) return error;
        while (tokens_[next_].kind == Token::Kind::Or) {
            ++next_;
            uint32_t right = 0;
            if (auto error = all(depth, right)) return error;
            node = join(Condition::Node::Kind::Or, node, right);
        }
        return std::nullopt;
    }

    std::optional<std::string> all(size_t depth, uint32_t& node) {
        if (auto error = one(depth, node)) return error;
        while (tokens_[next_].kind == Token::Kind::And) {
            ++next_;
            uint32_t right = 0;
            if (auto error = one(depth, right)) return error;
            node = join(Condition::Node::Kind::And, node, right);
        }
        return std::nullopt;
    }

    std::optional<std::string> one(size_t depth, uint32_t& node) {
        const Token& t = tokens_[next_];
        if (t.kind == Token::Kind::Open) {
            // Limits the recursion through either, all and one; the test comes before the
            // parenthesis is consumed.
            if (depth == Condition::MaxDepth) {
                return "more than " + std::to_string(Condition::MaxDepth) +
                       " parentheses inside each other at character " + std::to_string(t.place) +
                       " of '" + std::string(text_) + "'";
            }
            ++next_;
            // Parentheses add no node of their own: the inner condition's node is handed up as it
            // is, and grouping shows only in how the nodes are linked.
            if (auto error = either(depth + 1, node)) return error;
            if (tokens_[next_].kind != Token::Kind::Close) {
                return "the parenthesis at character " + std::to_string(t.place) + " of '" +
                       std::string(text_) + "' is not closed";
            }
            ++next_;
            return std::nullopt;
        }
        if (t.kind != Token::Kind::Comparison) return expected("a comparison", t);
        // Checked before parsing, so a comparison past the limit is reported as one too many even
        // when it is malformed.
        if (condition_.comparisons.size() == Condition::MaxComparisons) {
            return "more than " + std::to_string(Condition::MaxComparisons) + " comparisons in '" +
                   std::string(text_) + "'";
        }
        Comparison c;
        if (auto error = parseComparison(t.text, c)) {
            // Kept without the position, so that read can return the bare message when the
            // condition is a single comparison.
            atomError_ = *error;
            return *error + " at character " + std::to_string(t.place) + " of '" +
                   std::string(text_) + "'";
        }
        ++next_;
        condition_.comparisons.push_back(c);
        // For a Compare node, first is an index into comparisons and second is unused; for And and
        // Or both are indices into nodes.
        condition_.nodes.push_back({Condition::Node::Kind::Compare,
                                    static_cast<uint32_t>(condition_.comparisons.size() - 1), 0});
        node = static_cast<uint32_t>(condition_.nodes.size() - 1);
        return std::nullopt;
    }

    // A join is appended after both its operands, so children have smaller indices than their
    // parent and the root ends up last. The evaluation of a whole condition depends on this.
    uint32_t join(Condition::Node::Kind kind, uint32_t left, uint32_t right) {
        condition_.nodes.push_back({kind, left, right});
        return static_cast<uint32_t>(condition_.nodes.size() - 1);
    }

    std::string expected(std::string_view what, const Token& t) const {
        std::string found;
        switch (t.kind) {
            case Token::Kind::End:
                found = "the end";
                break;
            case Token::Kind::Comparison:
                found = "'" + t.text + "'";
                break;
            case Token::Kind::And:
                found = "'and'";
                break;
            case Token::Kind::Or:
                found = "'or'";
                break;
            case Token::Kind::Open:
                found = "'('";
                break;
            case Token::Kind::Close:
                found = "')'";
                break;
        }
        return "expected " + std::string(what) + " at character " + std::to_string(t.place) +
               " of '" + std::string(text_) + "', found " + found +
               " (a condition is comparisons joined by 'and' and 'or', in parentheses where "
               "needed)";
    }

    std::string_view text_;
    std::vector<Token> tokens_;
    Condition& condition_;
    size_t next_ = 0;
    std::string atomError_;
};

// Walks the tree from `node`, skipping the right side when the left one decides. Children precede
// their parents, so the recursion ends.
bool evaluate(const Condition& c, uint32_t node, const std::vector<uint64_t>& values,
              const std::vector<uint64_t>& start) {
    const Condition::Node& n = c.nodes[node];
    switch (n.kind) {
        case Condition::Node::Kind::Compare:
            return holds(c.comparisons[n.first], values, start);
        case Condition::Node::Kind::And:
            return evaluate(c, n.first, values, start) && evaluate(c, n.second, values, start);
        case Condition::Node::Kind::Or:
            return evaluate(c, n.first, values, start) || evaluate(c, n.second, values, start);
    }
    return false;
}

}  // namespace

// Parses into a local condition and moves it out on success, so on an error the caller's condition
// keeps its former content. Area columns are still unbound afterwards.
std::optional<std::string> parseCondition(std::string_view text, Condition& condition) {
    Condition c;
    c.text = text;
    ConditionReader reader(text, c);
    if (auto error = reader.read()) return error;
    condition = std::move(c);
    return std::nullopt;
}

// Fills the fixed part of the row, in the order of conditionColumns. Area values are not included;
// ConditionWatch::check appends them behind it.
std::vector<uint64_t> columnValues(Run& run) {
    std::vector<uint64_t> values(2 + observe::CountColumns.size());
    values[TickColumn] = run.tick();
    values[TickCountColumn] = run.sim().Params.TickCount;
    const auto counts = observe::countValues(run.counts());
    std::copy(counts.begin(), counts.end(), values.begin() + FirstCount);
    return values;
}

// Looks up each area name and stores its index, offset by the fixed columns, so the first area
// column follows directly after the last count. The names are kept, which allows binding again
// with another list. On an error the comparisons before the unknown name are already bound, so a
// caller that goes on must reset them.
std::optional<std::string> bindAreaColumns(Condition& condition,
                                           const std::vector<std::string>& areaColumns) {
    const size_t base = 2 + observe::CountColumns.size();
    const auto bind = [&](const std::string& name, size_t& column) -> std::optional<std::string> {
        if (name.empty()) return std::nullopt;
        const auto it = std::find(areaColumns.begin(), areaColumns.end(), name);
        if (it == areaColumns.end()) {
            std::string list;
            for (const std::string& c : areaColumns)
                list += (list.empty() ? "" : ", ") + c;
            return "unknown column '" + name + "' in '" + condition.text + "'; " +
                   (list.empty() ? std::string("there are no regions or patches (--region, "
                                               "--patches)")
                                 : "the columns of regions and patches are " + list);
        }
        column = base + static_cast<size_t>(it - areaColumns.begin());
        return std::nullopt;
    };
    for (Comparison& c : condition.comparisons) {
        if (auto error = bind(c.area, c.column)) return error;
        if (auto error = bind(c.areaStart, c.startColumn)) return error;
    }
    return std::nullopt;
}

// An index outside its vector makes the comparison false whatever the operator.
bool holds(const Comparison& c, const std::vector<uint64_t>& values,
           const std::vector<uint64_t>& start) {
    if (c.column >= values.size() || (c.ofStart && c.startColumn >= start.size())) return false;
    // Exact: value * denominator against numerator * start, both as 128-bit products.
    const Wide left = multiply(values[c.column], c.ofStart ? c.denominator : 1);
    // Multiplying both sides avoids division, and with it rounding and a zero divisor. For 12.5%
    // of a start of 80, the right side is 125 * 80 = 10000, which a value of 10 equals as 10 *
    // 1000. With a start of 0 the right side is 0, so "<" cannot hold and ">=" holds for every
    // value.
    const Wide right = c.ofStart ? multiply(c.numerator, start[c.startColumn]) : Wide{0, c.number};
    switch (c.compare) {
        case Comparison::Compare::Less:
            return left < right;
        case Comparison::Compare::LessEqual:
            return left <= right;
        case Comparison::Compare::Equal:
            return left == right;
        case Comparison::Compare::GreaterEqual:
            return left >= right;
        case Comparison::Compare::Greater:
            return left > right;
    }
    return false;
}

bool holds(const Condition& c, const std::vector<uint64_t>& values,
           const std::vector<uint64_t>& start) {
    // The root is the last node, because joins are appended after their operands. A condition
    // without nodes does not hold.
    return !c.nodes.empty() &&
           evaluate(c, static_cast<uint32_t>(c.nodes.size() - 1), values, start);
}

// True when some comparison reads a count column, on the left or as a start value. Area columns
// are left out because their values come from the AreaWatch, and they are recognised by name, so
// the answer is the same before and after binding.
bool needsCounts(const std::vector<Condition>& conditions) {
    return std::any_of(conditions.begin(), conditions.end(), [](const Condition& c) {
        return std::any_of(c.comparisons.begin(), c.comparisons.end(), [](const Comparison& k) {
            return (k.area.empty() && k.column >= FirstCount) ||
                   (k.ofStart && k.areaStart.empty() && k.startColumn >= FirstCount);
        });
    });
}

// `areas` may be null, meaning no area columns; otherwise it is kept as a pointer and must outlive
// the watch. pending_ counts the events that have no tick yet, so that check can stop looking once
// all have happened.
ConditionWatch::ConditionWatch(std::vector<Condition> until, std::vector<Condition> events,
                               const AreaWatch* areas)
    : areas_(areas), until_(std::move(until)), events_(std::move(events)) {
    std::vector<Condition> all = until_;
    all.insert(all.end(), events_.begin(), events_.end());
    counts_ = needsCounts(all);
    eventTicks_.assign(events_.size(), std::nullopt);
    pending_ = events_.size();
}

// Has to run before ticked, because the shares are measured against start_, which is filled here.
// Area start values go behind the fixed ones, matching the row built in check, so one index serves
// both vectors. The check at the end lets a condition that already holds stop the run before a
// further tick.
void ConditionWatch::started(Run& run) {
    // The run's own start, also when it goes on from a checkpoint.
    start_ = run.startValues();
    if (areas_) {
        bindAreas();
        start_.insert(start_.end(), areas_->startValues().begin(), areas_->startValues().end());
    }
    check(run);
}

void ConditionWatch::bindAreas() {
    // A load may bring another number of patches, and so other columns.
    const size_t count = areas_->values().size();
    // The number of columns serves as the sign of a change, so the names are not looked up again
    // on each tick.
    if (count == areaColumnsBound_) return;
    areaColumnsBound_ = count;
    const std::vector<std::string> columns = areaColumns(areas_->spec(), areas_->columnPatches());
    for (std::vector<Condition>* list : {&until_, &events_}) {
        for (Condition& c : *list) {
            // An error here is not reported. The condition may be half bound, or still carry
            // indices from the former set of columns, so its area columns are all reset;
            // comparisons on other columns keep working, and an "or" with one of them can still
            // hold.
            if (!bindAreaColumns(c, columns)) continue;
            for (Comparison& k : c.comparisons) {
                if (!k.area.empty()) k.column = Comparison::Unbound;
                if (!k.areaStart.empty()) k.startColumn = Comparison::Unbound;
            }
        }
    }
}

void ConditionWatch::ticked(Run& run) {
    check(run);
}

void ConditionWatch::check(Run& run) {
    // Nothing is gathered when there is no stop condition and each event has its tick.
    if (until_.empty() && pending_ == 0) return;
    if (counts_) {
        values_ = columnValues(run);
    } else {
        // The counts stay 0 because no comparison reads them, but their places are kept so that
        // area indices do not shift. Assigning also drops the area values appended by the previous
        // check.
        values_.assign(2 + observe::CountColumns.size(), 0);
        values_[TickColumn] = run.tick();
        values_[TickCountColumn] = run.sim().Params.TickCount;
    }
    if (areas_) {
        // Binding comes before any evaluation, so the indices fit the row that is about to be
        // tested.
        bindAreas();
        values_.insert(values_.end(), areas_->values().begin(), areas_->values().end());
    }
    // Events come before the stop conditions, so one that first holds on the stopping tick is
    // still recorded. Each event keeps the first tick at which it held.
    for (size_t i = 0; pending_ != 0 && i < events_.size(); ++i) {
        if (!eventTicks_[i] && holds(events_[i], values_, start_)) {
            eventTicks_[i] = run.tick();
            --pending_;
        }
    }
    // A stop is requested once, while events go on being recorded if more ticks follow.
    if (stoppedBy_) return;
    for (const Condition& c : until_) {
        if (holds(c, values_, start_)) {
            // When several conditions hold at the same tick, the first in the given order is
            // named. The pointer leads into until_, so that vector must not be resized or replaced
            // afterwards.
            stoppedBy_ = &c;
            run.requestStop();
            return;
        }
    }
}

}  // namespace sotrilka::run
