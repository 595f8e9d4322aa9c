// SPDX-License-Identifier: GPL-3.0-or-later
// The observers every program shares: the trace line and the counts row of each tick,
// as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "observe/statistics.h"
#include "observe/trace.h"
#include "run/run.h"

namespace sotrilka::run {

class AreaWatch;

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
};

// The counts rows: "tick,TickCount,<counts>" after every `every`-th tick, under the header
// that the constructor writes.
// With `areas` (added to the run before the rows), the columns of its regions and patches
// follow the counts.
class CountsRows final : public Observer {
  public:
    CountsRows(TextOut& out, uint64_t every, const AreaWatch* areas = nullptr);
    void started(Run& run) override;
    void ticked(Run& run) override;

    static std::string header();

  private:
    TextOut& out_;
    uint64_t every_;
    const AreaWatch* areas_;
    observe::CountsRowWriter writer_;
};

// The rows of a long series of many runs: the counts rows, each after the run's own cells
// ("<run>,<world>,<program>,<seed>,<swept values>,"), every `every`-th tick. No header:
// seriesHeader gives it once for all the runs.
// With `areas`, the columns of its regions and patches follow the counts.
class SeriesRows final : public Observer {
  public:
    SeriesRows(TextOut& out, uint64_t every, std::string prefix, const AreaWatch* areas = nullptr)
        : out_(out), every_(every), prefix_(std::move(prefix)), areas_(areas) {}
    void ticked(Run& run) override;

  private:
    TextOut& out_;
    uint64_t every_;
    std::string prefix_;
    const AreaWatch* areas_;
    observe::CountsRowWriter writer_;
};

// "run,world,program,seed,<swept settings>,tick,TickCount,<counts>,<area columns>\n".
std::string seriesHeader(const std::vector<std::string>& swept,
                         const std::vector<std::string>& areaColumns = {});

}  // namespace sotrilka::run
