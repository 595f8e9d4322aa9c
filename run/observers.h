// SPDX-License-Identifier: GPL-3.0-or-later
// The observers every program shares: the trace line and the counts row of each tick,
// as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "observe/statistics.h"
#include "observe/trace.h"
#include "run/run.h"

namespace sotrilka::run {

// Text an observer writes. With a spill, the text is handed over whenever it passes
// SpillSize (the spill writes it and clears it); without one, it is all kept.
struct TextOut {
    static constexpr size_t SpillSize = size_t{1} << 16;
    std::string text;
    std::function<void(std::string&)> spill;

    void spillIfFull() {
        if (spill && text.size() >= SpillSize) spill(text);
    }
};

// "<i> <TickCount> <rasterhash> <statehash>\n" after every tick.
class TraceLines final : public Observer {
  public:
    explicit TraceLines(TextOut& out) : out_(out) {}
    void ticked(Run& run) override;

  private:
    TextOut& out_;
    observe::TraceWriter writer_;
};

// The counts rows: "tick,TickCount,<counts>" after every `every`-th tick, under the header
// that the constructor writes.
class CountsRows final : public Observer {
  public:
    CountsRows(TextOut& out, uint64_t every);
    void ticked(Run& run) override;

    static std::string header();

  private:
    TextOut& out_;
    uint64_t every_;
    observe::CountsRowWriter writer_;
};

}  // namespace sotrilka::run
