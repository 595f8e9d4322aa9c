// SPDX-License-Identifier: GPL-3.0-or-later
// The --video recording: the frames --frames writes (the same ticks, the same pixels) as
// one video or animated picture, with the lab's lesson view over them for --markers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/options.h"
#include "video/video_file.h"
#include "world/simulation.h"

namespace sotrilka::batch {

class VideoWriter {
  public:
    // Opens the file for frames of `world`'s size; nothing to do without --video.
    std::optional<std::string> open(const BatchOptions& options, const TWorld& world);

    bool due(uint64_t tick) const { return file_ && tick % every_ == 0; }

    // Encodes the world as it is after `tick` ticks. The first failure ends the recording
    // (the file is dropped) and is kept for finish.
    void write(uint64_t tick, const TSimulation& sim);

    // Finishes and puts the file in place; the first failure, if any.
    std::optional<std::string> finish();

  private:
    std::unique_ptr<TVideoFile> file_;  // none without --video, or once a write failed
    std::string name_;
    int width_ = 0;  // the world's size as the recording began
    int height_ = 0;
    uint64_t every_ = 1;
    bool markers_ = false;
    std::vector<int32_t> picture_;  // the frame the markers are drawn on
    std::optional<std::string> error_;
};

}  // namespace sotrilka::batch
