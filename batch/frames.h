// SPDX-License-Identifier: GPL-3.0-or-later
// The --frames recording: numbered PNG pictures of the world, encoded on worker threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/options.h"
#include "world/raster.h"

namespace sotrilka::batch {

// What the frames may hold in memory at once beside the run itself: the copies of the
// world waiting or being encoded, and the picture each worker encodes from.
inline constexpr uint64_t FrameMemoryBudget = uint64_t{512} << 20;

struct FramePlan {
    unsigned workers = 1;
    unsigned copies = 1;  // at least `workers`
};

// As many workers as the cores allow (up to 8) with two copies each, fewer where the copies
// and the workers' pictures of a large world would pass FrameMemoryBudget; never less than
// one worker with one copy, whatever the world's size.
FramePlan planFrames(uint64_t worldBytes, unsigned cores);

// Frame n shows the world after n * K ticks, and every number has the same width, so
// that a video tool reads the frames as one sequence. Encoding a PNG takes far longer
// than a tick, so the run hands each frame over as a copy of the raster and goes on;
// at most a few copies wait at a time.
class FrameWriter {
  public:
    FrameWriter() = default;
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;
    ~FrameWriter();

    // Makes the folder, checks that it takes files, and starts the workers for frames of
    // `world`'s size; nothing to do without --frames.
    std::optional<std::string> open(const BatchOptions& options, const TWorld& world);

    bool due(uint64_t tick) const { return enabled_ && tick % every_ == 0; }

    // Queues the world after `tick` ticks; waits while every copy is taken.
    void write(uint64_t tick, const TWorld& world);

    // Waits for every frame; the first failure, if any (later frames are then dropped).
    std::optional<std::string> finish();

    const FramePlan& plan() const { return plan_; }

  private:
    struct Job {
        std::string name;
        size_t copy;
    };
    void work();

    bool enabled_ = false;
    uint64_t every_ = 1;
    int width_ = 6;
    std::string dir_;
    FramePlan plan_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TWorld> copies_;
    std::vector<size_t> free_;
    std::deque<Job> jobs_;
    bool closing_ = false;
    std::optional<std::string> error_;
    std::vector<std::thread> workers_;
};

}  // namespace sotrilka::batch
