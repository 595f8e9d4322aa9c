// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/command.h"

#include <algorithm>
#include <map>
#include <utility>

namespace sotrilka::run {

namespace {

// The pixels of one material painted at one tick, row by row: disjoint, sorted runs.
using Runs = std::map<int64_t, std::vector<std::pair<int64_t, int64_t>>>;  // y -> [x, end)

// Adds a rectangle to the runs row by row and puts each touched row back in order at once, since
// coverOf relies on runs that are sorted and neither overlap nor touch. The ends are worked out in
// 64 bits, so a rectangle near the int32_t limit does not wrap.
void addRect(Runs& rows, const PaintRect& r) {
    for (int64_t y = r.y; y < int64_t{r.y} + r.height; ++y) {
        auto& row = rows[y];
        row.emplace_back(r.x, int64_t{r.x} + r.width);
        std::sort(row.begin(), row.end());
        std::vector<std::pair<int64_t, int64_t>> joined;
        for (const auto& run : row) {
            // Runs that only touch are joined as well: [2, 5) and [5, 8) become [2, 8). The larger
            // end is kept because a run may lie wholly inside the one before it.
            if (!joined.empty() && run.first <= joined.back().second) {
                joined.back().second = std::max(joined.back().second, run.second);
            } else {
                joined.push_back(run);
            }
        }
        row = std::move(joined);
    }
}

// Rectangles covering exactly the runs: a run joins the rectangle above it when that
// rectangle spans the same columns and ends on the row above.
std::vector<PaintRect> coverOf(const Runs& rows, Material material) {
    std::vector<PaintRect> done;
    std::vector<PaintRect> open;  // ending on the last row seen
    int64_t last = 0;
    for (const auto& row : rows) {
        const int64_t y = row.first;
        std::vector<PaintRect> next;
        for (const auto& run : row.second) {
            const int64_t from = run.first;
            const int64_t to = run.second;
            // The match must be exact in both columns, and as the runs of a row are disjoint at
            // most one rectangle fits. After an empty row y is not last + 1, so nothing is
            // continued across the gap. Runs [2, 6) on rows 3 and 4 give one rectangle at x 2, y
            // 3, 4 wide and 2 high.
            const auto above = std::find_if(open.begin(), open.end(), [&](const PaintRect& r) {
                return y == last + 1 && r.x == from && int64_t{r.x} + r.width == to;
            });
            if (above != open.end()) {
                PaintRect r = *above;
                // Taken out of `open`, so that what remains there after the row is just the
                // rectangles that have ended.
                open.erase(above);
                ++r.height;
                next.push_back(r);
            } else {
                next.push_back({material, static_cast<int32_t>(from), static_cast<int32_t>(y),
                                static_cast<int32_t>(to - from), 1});
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
        last = y;
    }
    done.insert(done.end(), open.begin(), open.end());
    // Rectangles are finished in the order of their last rows; sorting by top row, then column,
    // gives an order that depends only on the painted pixels.
    std::sort(done.begin(), done.end(), [](const PaintRect& a, const PaintRect& b) {
        return std::pair(a.y, a.x) < std::pair(b.y, b.x);
    });
    return done;
}

}  // namespace

// Shortens the list without changing what is painted. Only neighbouring paints of one tick and one
// material are merged: among those the order makes no difference, while a paint of another
// material in between may cover pixels and so ends the group.
std::vector<Control> compactControls(const std::vector<Control>& controls) {
    std::vector<Control> out;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        if (c.kind == ControlKind::Paint) {
            Runs rows;
            size_t j = i;
            for (; j < controls.size() && controls[j].kind == ControlKind::Paint &&
                   controls[j].tick == c.tick && controls[j].paint.material == c.paint.material;
                 ++j) {
                addRect(rows, controls[j].paint);
            }
            for (const PaintRect& r : coverOf(rows, c.paint.material)) {
                Control p = c;
                p.paint = r;
                out.push_back(p);
            }
            // The loop's own ++i then goes on at j, the first control outside the group.
            i = j - 1;
            continue;
        }
        if (c.kind == ControlKind::Start) {
            // The last stop, later than the last start and at this tick: both go.
            const auto stop = std::find_if(out.rbegin(), out.rend(), [](const Control& o) {
                return o.kind == ControlKind::Stop || o.kind == ControlKind::Start;
            });
            if (stop != out.rend() && stop->kind == ControlKind::Stop && stop->tick == c.tick) {
                // A reverse iterator's base() points one element further on, so it is stepped once
                // first to erase the stop itself. The start is then dropped by not being added.
                out.erase(std::next(stop).base());
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> commandArguments(const std::string& world, const RunSpec& spec,
                                          const std::vector<Control>& controls, uint64_t ticks,
                                          const std::string& out) {
    std::vector<std::string> args{"--world", world};
    if (spec.program == TProgram::AntsOnly) args.emplace_back("--lite");
    args.emplace_back("--seed");
    args.push_back(std::to_string(spec.seed));
    for (const SettingValue& s : spec.settings) {
        args.emplace_back("--set");
        args.push_back(std::string(SettingOf(s.id).Name) + '=' + std::to_string(s.value));
    }
    // Compacted before the test for a start below, so that a stop and start pair at tick 0 is
    // already gone and cannot hide a later start of that tick.
    std::vector<Control> list = compactControls(controls);
    if (spec.stopped) {
        // A start before anything at tick 0 that reads the running flag is the batch
        // runner's own start.
        const auto first = std::find_if(list.begin(), list.end(), [](const Control& c) {
            return c.tick == 0 && (c.kind == ControlKind::Start || c.kind == ControlKind::Stop);
        });
        // Example: a stopped run whose only control is a start at tick 0 gets neither --stopped
        // nor an --at. If a stop comes first, or nothing at tick 0 touches the flag, --stopped is
        // given and the list stays whole.
        if (first != list.end() && first->kind == ControlKind::Start) {
            list.erase(first);
        } else {
            args.emplace_back("--stopped");
        }
    }
    for (const Control& c : list) {
        args.emplace_back("--at");
        args.push_back(controlText(c));
    }
    args.emplace_back("--ticks");
    args.push_back(std::to_string(ticks));
    if (!out.empty()) {
        args.emplace_back("--out");
        args.push_back(out);
    }
    return args;
}

// Gives no seed, settings or program, because the checkpoint named by `from` holds them.
std::vector<std::string> resumedArguments(const std::string& from, uint64_t fromTick,
                                          const std::vector<Control>& controls, uint64_t ticks,
                                          const std::string& out) {
    std::vector<std::string> args{"--from", from};
    for (const Control& c : compactControls(controls)) {
        args.emplace_back("--at");
        args.push_back(controlText(c));
    }
    args.emplace_back("--ticks");
    // `ticks` counts from the start of the run and the option from the checkpoint: going from tick
    // 300 to 1000 gives --ticks 700. `ticks` must not be below `fromTick`, as the subtraction is
    // unsigned.
    args.push_back(std::to_string(ticks - fromTick));
    if (!out.empty()) {
        args.emplace_back("--out");
        args.push_back(out);
    }
    return args;
}

std::string shellQuoted(std::string_view argument) {
    // An empty argument is not plain: it has to become '' or the shell would drop it.
    const bool plain =
        !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   std::string_view("_/.,:=+@%-").find(c) != std::string_view::npos;
        });
    if (plain) return std::string(argument);
    std::string quoted = "'";
    for (const char c : argument) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quotes are closed, an escaped
            // quote is added and they are opened again: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

// Each argument is quoted by itself before the joining spaces are added, so a path with a space in
// it remains one argument.
std::string commandLine(std::string_view program, const std::vector<std::string>& arguments) {
    std::string line = shellQuoted(program);
    for (const std::string& a : arguments)
        line += ' ' + shellQuoted(a);
    return line;
}

}  // namespace sotrilka::run
