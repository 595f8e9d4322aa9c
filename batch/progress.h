// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line of a long run on stderr: done, rate, time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "batch/options.h"

namespace sotrilka::batch {

// True when the stream is the process's stderr and that is a terminal.
bool stderrIsTerminal(const std::ostream& err);

class ProgressLine {
  public:
    using Clock = std::chrono::steady_clock;

    // `unit` names what is counted ("ticks", "runs"). On a terminal the line is redrawn in
    // place a few times a second once the run has taken half a second; elsewhere (only
    // with --progress) a line is written every few seconds, and at the end.
    ProgressLine(ProgressMode mode, bool terminal, std::ostream& err, std::string_view unit,
                 uint64_t total);

    bool shown() const { return enabled_; }

    // Cheap enough to call after every tick: the clock is read every 64th call.
    void update(uint64_t done) {
        if (enabled_ && (++calls_ & 63u) == 0) updateNow(done);
    }
    // Reads the clock on every call; for counts that grow slowly, such as runs.
    void updateNow(uint64_t done);
    // Writes the last line (when any line was due) and ends it.
    void finish(uint64_t done);

    // The text of one line, for example "1200/5000 ticks, 8000 ticks/s, 0:01 left".
    static std::string lineText(uint64_t done, uint64_t total, std::string_view unit,
                                double seconds);

  private:
    void write(uint64_t done, Clock::time_point now);

    bool enabled_;
    bool terminal_;
    bool forced_;
    std::ostream& err_;
    std::string unit_;
    uint64_t total_;
    uint64_t calls_ = 0;
    bool anyShown_ = false;
    size_t lastWidth_ = 0;
    Clock::time_point start_;
    Clock::time_point next_;
};

}  // namespace sotrilka::batch
