// SPDX-License-Identifier: GPL-3.0-or-later
// The interface of the video writer's module: the encoder and muxer on FFmpeg's libraries,
// built as a shared module of its own (sotrilka-video.so) that TVideoFile loads the first
// time a file is opened, so that a program run without a video loads none of FFmpeg.
// Plain C types only. The module encodes and muxes; the file itself is TVideoFile's, and
// the module hands it the bytes through a TVideoSink.
//
// A program refuses a module whose Abi is not its own: raise VideoModuleAbi whenever this
// table, the meaning of one of its functions or the table of kinds (video_kinds.h) changes.
#pragma once

#include <cstdint>

namespace sotrilka {

inline constexpr uint32_t VideoModuleAbi = 1;

// The name of the module's one entry, which returns its table.
inline constexpr const char* VideoModuleEntry = "sotrilka_video_module";

extern "C" {

// Where the muxer's bytes go: Write puts `size` bytes at offset `at` of the file (at the
// end, in order, when the file cannot seek), returning 0, or -1 when the write failed.
struct TVideoSink {
    void* Opaque;
    int (*Write)(void* opaque, const uint8_t* bytes, int size, int64_t at);
    int Seekable;
};

// Each function that can fail returns nothing on success, else the one-line reason, which
// stays valid until the next call on that writer. A writer that failed is closed.
struct TVideoModule {
    uint32_t Abi;  // first, so that any module's can be read
    void* (*Create)(void);
    void (*Destroy)(void* writer);
    // The encoder for `fileName`'s kind, with frames of width x height pixels (WebM and
    // MP4: made even), `fps` a second; the frame's size as encoded in `*encodedWidth` and
    // `*encodedHeight`. Nothing is written yet.
    const char* (*Prepare)(void* writer, const char* fileName, int width, int height, int fps,
                           int* encodedWidth, int* encodedHeight);
    // The file's header, into the sink, which the writer keeps until Finish.
    const char* (*Start)(void* writer, const TVideoSink* sink);
    // One frame of 32-bit pixels (red, green, blue and an unused byte in memory).
    const char* (*Add)(void* writer, const uint8_t* pixels, int bytesPerLine);
    // The encoder emptied and the file's trailer written.
    const char* (*Finish)(void* writer);
};

using TVideoModuleEntry = const TVideoModule* (*)(void);

}  // extern "C"

}  // namespace sotrilka
