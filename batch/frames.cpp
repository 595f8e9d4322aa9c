#include "batch/frames.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>

#include "picture/picture_file.h"

namespace sotrilka::batch {

namespace {

constexpr unsigned MostWorkers = 8;

}  // namespace

FrameWriter::~FrameWriter() {
    finish();
}

std::optional<std::string> FrameWriter::open(const BatchOptions& options) {
    if (options.frames.empty()) return std::nullopt;
    every_ = options.every;
    const QString dir = QString::fromStdString(options.frames);
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        return "Cannot create folder " + options.frames;
    }
    dir_ = options.frames;
    width_ = std::max<int>(6, static_cast<int>(std::to_string(options.ticks / every_).size()));

    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned workers = std::min(MostWorkers, cores - 1);
    copies_.resize(2 * workers);
    for (size_t i = 0; i < copies_.size(); ++i)
        free_.push_back(i);
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back(&FrameWriter::work, this);
    enabled_ = true;
    return std::nullopt;
}

void FrameWriter::write(uint64_t tick, const TWorld& world) {
    std::string number = std::to_string(tick / every_);
    if (number.size() < static_cast<size_t>(width_)) number.insert(0, width_ - number.size(), '0');
    std::string name = QDir(QString::fromStdString(dir_))
                           .filePath(QString::fromStdString("frame_" + number + ".png"))
                           .toStdString();

    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty() || error_; });
    if (error_) return;
    const size_t copy = free_.back();
    free_.pop_back();
    copies_[copy] = world;  // the copy keeps its memory from frame to frame
    jobs_.push_back({std::move(name), copy});
    changed_.notify_all();
}

void FrameWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !jobs_.empty() || closing_; });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        if (!error_) {
            lock.unlock();
            auto error = SavePicture(job.name, copies_[job.copy]);
            lock.lock();
            if (error && !error_) error_ = std::move(error);
        }
        free_.push_back(job.copy);
        changed_.notify_all();
    }
}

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
