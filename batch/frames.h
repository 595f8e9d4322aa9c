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

    // Makes the folder and starts the workers; nothing to do without --frames.
    std::optional<std::string> open(const BatchOptions& options);

    bool due(uint64_t tick) const { return enabled_ && tick % every_ == 0; }

    // Queues the world after `tick` ticks; waits while every copy is taken.
    void write(uint64_t tick, const TWorld& world);

    // Waits for every frame; the first failure, if any (later frames are then dropped).
    std::optional<std::string> finish();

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
