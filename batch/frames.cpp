// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/frames.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "picture/picture_file.h"

namespace sotrilka::batch {

namespace {

// Saves pictures of the world as numbered PNG files while the run goes on. open prepares the
// folder, sizes the pool of copies with planFrames and starts the workers; write fills a free copy
// and queues a job; work encodes it and gives the copy back. mutex_ guards the queue, the free
// list, closing_ and error_, and changed_ signals each change to both sides. finish lets the queue
// drain and joins the workers, which must happen before the members they use are destroyed.
constexpr unsigned MostWorkers = 8;

}  // namespace

FramePlan planFrames(uint64_t worldBytes, unsigned cores) {
    // Leaves one core to the run; an unknown count, reported as 0, still gives one worker.
    const unsigned most = std::min(MostWorkers, std::max(2u, cores) - 1);
    for (unsigned workers = most; workers > 1; --workers) {
        // Each worker encodes from a picture of its own as large as the world.
        for (unsigned copies = 2 * workers; copies >= workers; --copies) {
            // For a 64 MiB world and 4 cores, 3 workers with 6 copies need 576 MiB, so the next
            // try, 5 copies at exactly 512 MiB, is taken.
            if ((copies + workers) * worldBytes <= FrameMemoryBudget) return {workers, copies};
        }
    }
    return {1, worldBytes * 3 <= FrameMemoryBudget ? 2u : 1u};
}

FrameWriter::~FrameWriter() {
    finish();
}

std::optional<std::string> FrameWriter::open(const BatchOptions& options, const TWorld& world) {
    if (options.frames.empty()) return std::nullopt;
    every_ = options.every;
    // The name's bytes as they are: std::filesystem converts nothing on this system.
    const std::filesystem::path dir(options.frames);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!error && !std::filesystem::is_directory(dir, error) && !error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) return "Cannot create folder " + options.frames + ": " + error.message();
    if (::access(options.frames.c_str(), W_OK | X_OK) != 0) {
        return "Cannot write into folder " + options.frames + ": " +
               std::generic_category().message(errno);
    }
    dir_ = options.frames;
    // 5000000 ticks with a frame at each need 7 digits; 10000 ticks with one every 10 stay at 6.
    width_ = std::max<int>(6, static_cast<int>(std::to_string(options.ticks / every_).size()));

    plan_ = planFrames(world.Pixels.size() * sizeof(int32_t), std::thread::hardware_concurrency());
    // The copies and the free list are complete before the first worker starts.
    copies_.resize(plan_.copies);
    for (size_t i = 0; i < copies_.size(); ++i)
        free_.push_back(i);
    for (unsigned i = 0; i < plan_.workers; ++i) {
        try {
            workers_.emplace_back(&FrameWriter::work, this);
        } catch (const std::system_error& e) {
            // Fewer workers only make the run slower; none at all leaves nobody to write.
            if (workers_.empty()) return "Cannot start writing frames: " + std::string(e.what());
            break;
        }
    }
    plan_.workers = static_cast<unsigned>(workers_.size());
    // Set last, so that due() stays false after a failed open.
    enabled_ = true;
    return std::nullopt;
}

void FrameWriter::write(uint64_t tick, const TWorld& world) {
    std::string number = std::to_string(tick / every_);
    if (number.size() < static_cast<size_t>(width_)) number.insert(0, width_ - number.size(), '0');
    std::string name = dir_ + (dir_.ends_with('/') ? "" : "/") + "frame_" + number + ".png";

    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty() || error_; });
    if (error_) return;
    const size_t copy = free_.back();
    free_.pop_back();
    try {
        copies_[copy] = world;  // the copy keeps its memory from frame to frame
    } catch (const std::bad_alloc&) {
        // Without this the copy would be lost to the pool and a later write could wait for ever.
        free_.push_back(copy);
        throw;
    }
    jobs_.push_back({std::move(name), copy});
    changed_.notify_all();
}

void FrameWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !jobs_.empty() || closing_; });
        // Closing ends a worker only once the queue is empty, so frames already queued are still
        // handled.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // After a failure jobs are still taken and their copies freed, just not encoded.
        if (!error_) {
            // The copy's index is in neither free_ nor jobs_ now, so no other thread touches it
            // while the lock is off.
            lock.unlock();
            std::optional<std::string> error;
            try {
                error = SavePicture(job.name, copies_[job.copy]);
            } catch (const std::bad_alloc&) {
                error = "Not enough memory to write " + job.name;
            }
            lock.lock();
            if (error && !error_) error_ = std::move(error);
        }
        free_.push_back(job.copy);
        changed_.notify_all();
    }
}

// A second call finds no workers and returns the same error, so the destructor may follow an
// explicit finish.
std::optional<std::string> FrameWriter::finish() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
    enabled_ = false;
    return error_;
}

}  // namespace sotrilka::batch
