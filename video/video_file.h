// SPDX-License-Identifier: GPL-3.0-or-later
// A video or an animated picture written frame by frame through FFmpeg's libraries: WebM
// (VP9, else VP8), MP4 (H.264, else MPEG-4 part 2), an animated PNG (exact colours) or a
// GIF (a palette of 256 colours), by the file's suffix. The file is written as every output
// is (see TOutputFile): beside its name, put in place only when finished, so that a file
// of that name is always whole and playable, and gone with nothing left behind when the
// writing fails, is abandoned or the program is ended by a signal. A recording stopped
// early is finished with the frames it has. No Qt: the lab and the batch runner share it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sotrilka {

class TVideoFile {
  public:
    TVideoFile();
    TVideoFile(const TVideoFile&) = delete;
    TVideoFile& operator=(const TVideoFile&) = delete;
    ~TVideoFile();  // a file not finished is dropped

    // Whether the name's suffix (any case) is one of the kinds written.
    static bool Supported(const std::string& fileName);
    // ".webm, .mp4, .png, .apng or .gif": the suffixes, for messages.
    static const char* Suffixes();

    // Frames of width x height pixels, `fps` a second. WebM and MP4 store colour at half
    // the resolution and take even sizes: there an odd width or height loses its last
    // column or row. "Cannot create file NAME: reason" or "Cannot write file NAME: reason"
    // on failure, and nothing is left behind.
    std::optional<std::string> Open(const std::string& fileName, int width, int height, int fps);
    // One frame of 32-bit pixels row by row, each red, green, blue and an unused byte in
    // that order in memory (the raster's own 0x00BBGGRR values on this machine).
    std::optional<std::string> Add(const uint8_t* pixels, int bytesPerLine);
    // The encoder emptied, the file closed and put in place.
    std::optional<std::string> Finish();

    bool IsOpen() const;
    int64_t Frames() const;
    int Width() const;
    int Height() const;

  private:
    struct TState;
    std::unique_ptr<TState> State;
};

}  // namespace sotrilka
