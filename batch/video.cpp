// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/video.h"

#include <new>

#include "batch/video_markers.h"

namespace sotrilka::batch {

// Records chosen ticks of a simulation into one video file, for as long as file_ is set. open sets
// it once the encoder has accepted the first world's size, write adds a frame per call, and finish
// completes the file. A failed write stores its message and drops file_, which turns later writes
// into no-ops until finish returns that message.
std::optional<std::string> VideoWriter::open(const BatchOptions& options, const TWorld& world) {
    if (options.video.empty()) return std::nullopt;
    name_ = options.video;
    every_ = options.every;
    markers_ = options.markers;
    width_ = world.Width;
    height_ = world.Height;
    auto file = std::make_unique<TVideoFile>();
    if (auto error = file->Open(options.video, world.Width, world.Height, options.fps))
        return error;
    // Kept only after Open succeeded, so a failed open leaves the writer idle.
    file_ = std::move(file);
    return std::nullopt;
}

void VideoWriter::write(uint64_t tick, const TSimulation& sim) {
    if (!file_) return;
    const TWorld& world = sim.World;
    // A picture loaded by --at T:load=FILE may have another size than the first world's.
    if (world.Width != width_ || world.Height != height_) {
        error_ = "Cannot write file " + name_ + ": the world is " + std::to_string(world.Width) +
                 " x " + std::to_string(world.Height) + " pixels after tick " +
                 std::to_string(tick) + ", as it began " + std::to_string(width_) + " x " +
                 std::to_string(height_);
        file_.reset();
        return;
    }
    const int32_t* pixels = world.Pixels.data();
    if (markers_) {
        try {
            // The markers go onto a copy, since drawing into world.Pixels would change the
            // simulation itself. The buffer is a member, so later frames can reuse its storage.
            picture_.assign(world.Pixels.begin(), world.Pixels.end());
        } catch (const std::bad_alloc&) {
            error_ = "Not enough memory to write " + name_;
            file_.reset();
            return;
        }
        drawLessonMarkers(picture_.data(), sim);
        pixels = picture_.data();
    }
    // The raster's values are the encoder's red, green, blue and spare bytes as they stand.
    if (auto error = file_->Add(reinterpret_cast<const uint8_t*>(pixels), world.Width * 4)) {
        error_ = std::move(error);
        file_.reset();
    }
}

std::optional<std::string> VideoWriter::finish() {
    // Skipped after a failed write, so the stored message is not overwritten.
    if (file_) error_ = file_->Finish();
    file_.reset();
    return error_;
}

}  // namespace sotrilka::batch
