// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of file the video writer makes, by suffix: which muxer, which encoder and which
// pixels each one takes. Read by TVideoFile, which answers for the suffixes without loading
// FFmpeg, and by the writer's module, which encodes them; the table is a part of the
// interface between the two (see video_module.h).
#pragma once

#include <string>
#include <string_view>

namespace sotrilka {

// The pixels an encoder takes, as the module turns them into FFmpeg's formats.
enum class TVideoPixels { Yuv420, Rgb24, Rgb8 };

struct TVideoKind {
    std::string_view Suffix;
    const char* Muxer;
    const char* Encoders[2];  // the first one the library has
    TVideoPixels Pixels;
};

inline constexpr TVideoKind VideoKinds[] = {
    {".webm", "webm", {"libvpx-vp9", "libvpx"}, TVideoPixels::Yuv420},
    {".mp4", "mp4", {"libx264", "mpeg4"}, TVideoPixels::Yuv420},
    {".png", "apng", {"apng", nullptr}, TVideoPixels::Rgb24},
    {".apng", "apng", {"apng", nullptr}, TVideoPixels::Rgb24},
    {".gif", "gif", {"gif", nullptr}, TVideoPixels::Rgb8},
};

// The kind of a file by its name's suffix (any case), or none.
inline const TVideoKind* VideoKindOf(std::string_view fileName) {
    for (const TVideoKind& k : VideoKinds) {
        if (fileName.size() < k.Suffix.size()) continue;
        std::string end(fileName.substr(fileName.size() - k.Suffix.size()));
        for (char& c : end)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (end == k.Suffix) return &k;
    }
    return nullptr;
}

}  // namespace sotrilka
