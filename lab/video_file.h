// SPDX-License-Identifier: GPL-3.0-or-later
// A video or an animated picture written frame by frame through FFmpeg's libraries: WebM
// (VP9, else VP8), MP4 (H.264, else MPEG-4 part 2), an animated PNG (exact colours) or a
// GIF, by the file's suffix. It is written beside its name and takes the name only when
// finished, so that a file of that name is always whole and playable; a recording that is
// stopped is finished as well, with the frames it has.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sotrilka {
namespace lab {

class TVideoFile {
  public:
    TVideoFile();
    TVideoFile(const TVideoFile&) = delete;
    TVideoFile& operator=(const TVideoFile&) = delete;
    ~TVideoFile();  // a file not finished is removed

    // The kinds written, as a file dialog's filter names their suffixes.
    static bool Supported(const std::string& fileName);

    // Frames of width x height pixels (odd sizes lose their last column or row), `fps` a
    // second. The message on failure.
    std::optional<std::string> Open(const std::string& fileName, int width, int height, int fps);
    // One frame of 32-bit pixels, blue, green, red and an unused byte, row by row.
    std::optional<std::string> Add(const uint8_t* pixels, int bytesPerLine);
    // The encoder emptied, the file closed and named.
    std::optional<std::string> Finish();

    bool IsOpen() const;
    int64_t Frames() const;
    int Width() const;
    int Height() const;

  private:
    struct TState;
    std::unique_ptr<TState> State;
};

}  // namespace lab
}  // namespace sotrilka
