// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace sotrilka::batch {

namespace {

using namespace std::chrono_literals;

// Writes a progress line for a long run, either redrawn in place on a terminal or appended as log
// lines. An update is dropped until the next due time, and a written one sets that time anew. The
// closing call depends on whether a line was shown before, so it comes once, after the last
// update.
constexpr auto FirstLineAfter = 500ms;
constexpr auto TerminalRefresh = 250ms;
constexpr auto LogRefresh = 5s;

// Rounds to the nearest second and treats a negative time as 0. For example, 61.6 gives 1:02 and
// 3725 gives 1:02:05.
std::string clockText(double seconds) {
    const auto s = static_cast<uint64_t>(std::llround(std::max(seconds, 0.0)));
    char buffer[48];
    if (s >= 3600) {
        std::snprintf(
            buffer, sizeof buffer, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
            static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    } else {
        std::snprintf(buffer, sizeof buffer, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    }
    return buffer;
}

}  // namespace

// The address is compared as well, since isatty alone would answer for the process's stderr even
// when err is some other stream.
bool stderrIsTerminal(const std::ostream& err) {
    return &err == &std::cerr && isatty(STDERR_FILENO) == 1;
}

// next_ is computed from start_ and forced_, which works because the class declares both of them
// before it.
ProgressLine::ProgressLine(ProgressMode mode, bool terminal, std::ostream& err,
                           std::string_view unit, uint64_t total)
    : enabled_(mode == ProgressMode::On || (mode == ProgressMode::Auto && terminal)),
      terminal_(terminal),
      forced_(mode == ProgressMode::On),
      err_(err),
      unit_(unit),
      total_(total),
      start_(Clock::now()),
      next_(start_ + (forced_ && !terminal ? LogRefresh : FirstLineAfter)) {}

std::string ProgressLine::lineText(uint64_t done, uint64_t total, std::string_view unit,
                                   double seconds) {
    std::string text = std::to_string(done) + "/" + std::to_string(total) + " " + std::string(unit);
    // Without elapsed time or progress there is no rate to divide by, so only the counts are
    // shown. With 300 of 1200 done after 2 seconds the rate is 150, and 900 / 150 gives 0:06 left.
    if (seconds > 0 && done > 0) {
        const double rate = static_cast<double>(done) / seconds;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, rate >= 100 ? "%.0f" : "%.2f", rate);
        text += ", " + std::string(buffer) + " " + std::string(unit) + "/s";
        if (done < total) {
            text += ", " + clockText(static_cast<double>(total - done) / rate) + " left";
        } else {
            text += ", " + clockText(seconds) + " in all";
        }
    }
    return text;
}

void ProgressLine::updateNow(uint64_t done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now < next_) return;
    write(done, now);
    // Counted from now and not from the missed due time, so a long gap is not followed by a burst
    // of lines.
    next_ = now + (terminal_ ? TerminalRefresh : LogRefresh);
}

void ProgressLine::finish(uint64_t done) {
    if (!enabled_) return;
    // A short run on a terminal leaves no line behind; --progress always ends with one.
    if (anyShown_ || forced_) write(done, Clock::now());
    if (terminal_ && anyShown_) err_ << '\n';
    err_.flush();
}

void ProgressLine::write(uint64_t done, Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string text = "sotrilka_batch: " + lineText(done, total_, unit_, seconds);
    if (terminal_) {
        const size_t width = text.size();
        if (width < lastWidth_) text.append(lastWidth_ - width, ' ');  // wipe a longer line
        // The width is kept without the padding, so a 55-character line after one of 60 adds 5
        // spaces and the next line is measured against 55.
        lastWidth_ = width;
        err_ << '\r' << text;
    } else {
        err_ << text << '\n';
    }
    err_.flush();
    anyShown_ = true;
}

}  // namespace sotrilka::batch
