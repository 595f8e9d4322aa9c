// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace sotrilka {
namespace lab {

namespace {

// Turns raw frames into a video or an animated picture: the file's suffix picks a row of Kinds,
// which fixes the muxer, the encoders to try and the pixel format. Open prepares encoder,
// converter and output and writes the header; Add converts and stamps one frame and passes it
// through Encode, which hands the packets to the muxer; Finish drains the encoder, writes the
// trailer and renames the file. One TState owns all the FFmpeg objects, so an early return from
// Open releases whatever exists by then. Its destructor also removes the ".part" file unless
// Finish has cleared that name.
struct TKind {
    std::string_view Suffix;
    const char* Muxer;
    const char* Encoders[2];  // the first one the library has
    AVPixelFormat Pixels;
};

// Encoders stand in order of preference, with null where there is no second choice. RGB24 keeps a
// picture's colours exact, while RGB8 packs each pixel into 8 bits, so a GIF's colours are
// approximate.
constexpr TKind Kinds[] = {
    {".webm", "webm", {"libvpx-vp9", "libvpx"}, AV_PIX_FMT_YUV420P},
    {".mp4", "mp4", {"libx264", "mpeg4"}, AV_PIX_FMT_YUV420P},
    {".png", "apng", {"apng", nullptr}, AV_PIX_FMT_RGB24},
    {".apng", "apng", {"apng", nullptr}, AV_PIX_FMT_RGB24},
    {".gif", "gif", {"gif", nullptr}, AV_PIX_FMT_RGB8},
};

const TKind* KindOf(const std::string& fileName) {
    for (const TKind& k : Kinds) {
        // Without this test the unsigned subtraction below would wrap for a name shorter than the
        // suffix.
        if (fileName.size() < k.Suffix.size()) continue;
        std::string end = fileName.substr(fileName.size() - k.Suffix.size());
        // Only ASCII letters are lowered, whatever the locale, so "run.WEBM" matches. The dot is
        // part of the suffix, so "a.apng" is not taken for ".png".
        for (char& c : end)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (end == k.Suffix) return &k;
    }
    return nullptr;
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// All that one recording owns. The pointers start as null so that the destructor can run at any
// stage of Open.
struct TVideoFile::TState {
    std::string Name;
    std::string Part;  // written here until finished
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scale = nullptr;
    // Frames given to the encoder so far, which is also the time stamp of the next one.
    int64_t Frames = 0;
    // True from the written header until Finish begins; Add and Finish refuse to work otherwise.
    bool Open = false;

    ~TState() {
        sws_freeContext(Scale);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        if (Format) {
            // The file is closed before the context that holds its handle is freed, and before the
            // removal below, which some systems refuse for an open file.
            if (Format->pb) avio_closep(&Format->pb);
            avformat_free_context(Format);
        }
        if (!Part.empty()) {
            // The error code form does not throw on a failed removal, as a destructor must not,
            // and the file may never have been created.
            std::error_code ignored;
            std::filesystem::remove(Part, ignored);
        }
    }

    // Sends a frame (none: the end) and writes every packet the encoder gives back.
    std::optional<std::string> Encode(AVFrame* frame) {
        // A null frame puts the encoder into draining, after which it takes no more frames.
        int result = avcodec_send_frame(Codec, frame);
        if (result < 0) return "the encoder refused a frame: " + AvError(result);
        for (;;) {
            result = avcodec_receive_packet(Codec, Packet);
            // EAGAIN means that the encoder wants another frame first, EOF that it is drained:
            // both are a normal end of this loop.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return std::nullopt;
            if (result < 0) return "the encoder failed: " + AvError(result);
            // Each frame lasts a frame's time, the last one too.
            if (Packet->duration == 0) Packet->duration = 1;
            // The encoder counts in frames, but the muxer may have chosen its own unit when the
            // header was written. At 25 frames a second and a unit of 1 ms, stamp 3 becomes 120
            // and duration 1 becomes 40, which is why the duration is set before this.
            av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, ready for the
            // next turn.
            result = av_interleaved_write_frame(Format, Packet);
            if (result < 0) return "cannot write " + Name + ": " + AvError(result);
        }
    }
};

TVideoFile::TVideoFile() = default;
// Defaulted here and not in the header, since unique_ptr can delete a TState only where the type
// is complete.
TVideoFile::~TVideoFile() = default;

bool TVideoFile::Supported(const std::string& fileName) {
    return KindOf(fileName) != nullptr;
}

std::optional<std::string> TVideoFile::Open(const std::string& fileName, int width, int height,
                                            int fps) {
    // An unfinished recording is dropped first. Were it dropped at the end, its destructor could
    // remove the new ".part" file when both have the same name.
    State.reset();
    av_log_set_level(AV_LOG_ERROR);  // the libraries' notes are not the user's
    const TKind* kind = KindOf(fileName);
    if (!kind) return "cannot write " + fileName + ": not a .webm, .mp4, .png, .apng or .gif file";
    // Kept in a local until everything has worked, so a failed Open leaves the object closed.
    auto s = std::make_unique<TState>();
    s->Name = fileName;
    s->Part = fileName + ".part";
    const AVCodec* codec = nullptr;
    for (const char* name : kind->Encoders)
        if (!codec && name) codec = avcodec_find_encoder_by_name(name);
    if (!codec) return std::string("cannot write ") + fileName + ": no encoder for " + kind->Muxer;
    if (avformat_alloc_output_context2(&s->Format, nullptr, kind->Muxer, s->Part.c_str()) < 0)
        return "cannot write " + fileName + ": no " + kind->Muxer + " writer";
    s->Stream = avformat_new_stream(s->Format, nullptr);
    s->Codec = avcodec_alloc_context3(codec);
    s->Frame = av_frame_alloc();
    s->Packet = av_packet_alloc();
    if (!s->Stream || !s->Codec || !s->Frame || !s->Packet)
        return "cannot write " + fileName + ": not enough memory";
    // The chroma of yuv420p is shared by pixel pairs: an even size.
    const bool halves = kind->Pixels == AV_PIX_FMT_YUV420P;
    AVCodecContext* c = s->Codec;
    // Clearing the lowest bit rounds down to even: 641 becomes 640, and 1 becomes 0, which the
    // test below turns away.
    c->width = halves ? width & ~1 : width;
    c->height = halves ? height & ~1 : height;
    if (c->width < 2 || c->height < 2) return "cannot write " + fileName + ": the frame is empty";
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = kind->Pixels;
    c->gop_size = 2 * fps;
    // Frames in the order shown, each as it comes: nothing held back or reordered.
    c->max_b_frames = 0;
    // Some containers keep the codec's setup in the file header and not in the stream; the encoder
    // has to know this before it is opened.
    if (s->Format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    const std::string_view encoder = codec->name;
    if (encoder == "libvpx-vp9" || encoder == "libvpx") {
        // Sharp edges of a raster at a rate a lesson can wait for.
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "crf", "24", 0);
        // For VP9 a zero bit rate leaves the quality to crf alone; VP8 needs a rate to work
        // within, so it gets one.
        c->bit_rate = 0;
        if (encoder == "libvpx") c->bit_rate = 4'000'000;
    } else if (encoder == "libx264") {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "20", 0);
    } else if (encoder == "mpeg4") {
        c->bit_rate = 4'000'000;
    }
    int result = avcodec_open2(c, codec, &options);
    // Freed before the result is looked at, so that a failure does not leak the options left over.
    av_dict_free(&options);
    if (result < 0) return "cannot write " + fileName + ": " + AvError(result);
    // Only after the encoder is opened, as opening fills in the setup data that the header needs.
    avcodec_parameters_from_context(s->Stream->codecpar, c);
    s->Stream->time_base = c->time_base;
    s->Frame->format = c->pix_fmt;
    s->Frame->width = c->width;
    s->Frame->height = c->height;
    if (av_frame_get_buffer(s->Frame, 0) < 0) return "cannot write " + fileName + ": no memory";
    // Source and target have the same size, so only the pixel format changes and no pixel is
    // blended with another by scaling.
    s->Scale = sws_getContext(c->width, c->height, AV_PIX_FMT_BGR0, c->width, c->height, c->pix_fmt,
                              SWS_POINT, nullptr, nullptr, nullptr);
    if (!s->Scale) return "cannot write " + fileName + ": no conversion to " + kind->Muxer;
    // The file is created only after encoder and converter are ready, so earlier failures leave
    // nothing on the disk.
    result = avio_open(&s->Format->pb, s->Part.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) return "cannot write " + s->Part + ": " + AvError(result);
    AVDictionary* muxing = nullptr;
    // Animated pictures play over and over.
    if (std::string_view(kind->Muxer) == "apng") av_dict_set(&muxing, "plays", "0", 0);
    if (std::string_view(kind->Muxer) == "gif") av_dict_set(&muxing, "loop", "0", 0);
    result = avformat_write_header(s->Format, &muxing);
    av_dict_free(&muxing);
    if (result < 0) return "cannot write " + fileName + ": " + AvError(result);
    s->Open = true;
    State = std::move(s);
    return std::nullopt;
}

std::optional<std::string> TVideoFile::Add(const uint8_t* pixels, int bytesPerLine) {
    if (!IsOpen()) return std::string("no video is being written");
    TState& s = *State;
    // The encoder may still hold a reference to the last frame's buffer; this gives the frame a
    // fresh one if so, rather than overwriting it.
    if (av_frame_make_writable(s.Frame) < 0) return "cannot write " + s.Name + ": no memory";
    const uint8_t* source[1] = {pixels};
    const int stride[1] = {bytesPerLine};
    // Reads as many rows as the encoder has, so the last row of an odd height is left out. The
    // caller's stride may be wider than the row.
    sws_scale(s.Scale, source, stride, 0, s.Codec->height, s.Frame->data, s.Frame->linesize);
    // In units of 1/fps seconds: at 25 frames a second, frame 50 is shown at 2 s.
    s.Frame->pts = s.Frames++;
    return s.Encode(s.Frame);
}

std::optional<std::string> TVideoFile::Finish() {
    if (!IsOpen()) return std::string("no video is being written");
    TState& s = *State;
    // Cleared first, so after a failure below neither Add nor Finish runs again; the partial file
    // goes when the state is destroyed.
    s.Open = false;
    if (auto error = s.Encode(nullptr)) return error;
    int result = av_write_trailer(s.Format);
    if (result < 0) return "cannot write " + s.Name + ": " + AvError(result);
    // Closing flushes what is buffered, so a full disk may show only here. It also nulls the
    // handle, which keeps the destructor from closing it twice.
    result = avio_closep(&s.Format->pb);
    if (result < 0) return "cannot write " + s.Name + ": " + AvError(result);
    std::error_code error;
    std::filesystem::rename(s.Part, s.Name, error);
    if (error) return "cannot write " + s.Name + ": " + error.message();
    // The file now has its final name; an empty Part tells the destructor that there is nothing to
    // remove.
    s.Part.clear();
    State.reset();
    return std::nullopt;
}

bool TVideoFile::IsOpen() const {
    return State && State->Open;
}

int64_t TVideoFile::Frames() const {
    // Falls back to 0 after a successful Finish, which drops the state: read the count before.
    return State ? State->Frames : 0;
}

int TVideoFile::Width() const {
    // The encoded width, which can be one less than the width given to Open.
    return State ? State->Codec->width : 0;
}

int TVideoFile::Height() const {
    return State ? State->Codec->height : 0;
}

}  // namespace lab
}  // namespace sotrilka
