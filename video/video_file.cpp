// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "picture/output_file.h"

namespace sotrilka {

namespace {

// One row ties a suffix to its container, the encoders to try in order and the pixel format that
// frames are converted to. Open takes these from the row and sets the remaining options by encoder
// or muxer name.
struct TKind {
    std::string_view Suffix;
    const char* Muxer;
    const char* Encoders[2];  // the first one the library has
    AVPixelFormat Pixels;
};

// Suffixes are kept in lower case because KindOf lowers the name's end before comparing. The
// leading dot keeps ".png" from matching "a.apng", whose last four characters are "apng". A suffix
// added here has to be added to the text in Suffixes() as well.
constexpr TKind Kinds[] = {
    {".webm", "webm", {"libvpx-vp9", "libvpx"}, AV_PIX_FMT_YUV420P},
    {".mp4", "mp4", {"libx264", "mpeg4"}, AV_PIX_FMT_YUV420P},
    {".png", "apng", {"apng", nullptr}, AV_PIX_FMT_RGB24},
    {".apng", "apng", {"apng", nullptr}, AV_PIX_FMT_RGB24},
    {".gif", "gif", {"gif", nullptr}, AV_PIX_FMT_RGB8},
};

// The muxers' writes go through a buffer of this size into the output file.
constexpr int IoBufferSize = 1 << 16;

const TKind* KindOf(const std::string& fileName) {
    for (const TKind& k : Kinds) {
        // Without this the unsigned subtraction below would wrap for a name shorter than the
        // suffix, and substr would throw.
        if (fileName.size() < k.Suffix.size()) continue;
        std::string end = fileName.substr(fileName.size() - k.Suffix.size());
        // Lowers ASCII letters only, independent of the locale: "Clip.MP4" gives ".mp4".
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

// The libraries' own callbacks take a writable buffer before FFmpeg 7.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using TIoBytes = const uint8_t*;
#else
using TIoBytes = uint8_t*;
#endif

}  // namespace

// Everything one recording holds. Pixels go through Scale into Frame, through Codec into Packet,
// then through Format and Io to WritePacket, which hands the bytes to Out. The raw pointers are
// owned here, except Stream, which belongs to Format. Io keeps this object's address for its
// callbacks, so the object must not move in memory.
struct TVideoFile::TState {
    explicit TState(const std::string& name) : Name(name), Out(name) {}

    std::string Name;
    TOutputFile Out;
    int64_t Position = 0;  // where the muxer writes next
    // The furthest end written so far; going back to overwrite earlier bytes doesn't shrink it.
    int64_t Size = 0;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scale = nullptr;
    // Frames handed to the encoder, and also the timestamp of the next one.
    int64_t Frames = 0;
    // Set once the header is written and cleared by the first failure, while the rest of the state
    // may live on.
    bool Open = false;

    // Copes with a half-built state, since each of these calls accepts null; that lets Open return
    // early at any step. Out is a member, so it outlives this body.
    ~TState() {
        sws_freeContext(Scale);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        avformat_free_context(Format);
        if (Io) {
            // Freed through Io because the library may have replaced the buffer it was first
            // given.
            av_freep(&Io->buffer);
            avio_context_free(&Io);
        }
        // The output, unless committed, is dropped as it is destroyed.
    }

    static int WritePacket(void* opaque, TIoBytes bytes, int size) {
        TState& s = *static_cast<TState*>(opaque);
        const std::string_view part(reinterpret_cast<const char*>(bytes),
                                    static_cast<size_t>(size));
        // A seekable output is written at Position, so a muxer can go back and patch its header.
        // With Position and Size at 100000, a seek to 40 and a write of 8 bytes leave Position at
        // 48 and Size at 100000.
        const bool written = s.Out.Seekable()
                                 ? s.Out.WriteAt(static_cast<uint64_t>(s.Position), part)
                                 : s.Out.Write(part);
        if (!written) return AVERROR(EIO);
        s.Position += size;
        s.Size = std::max(s.Size, s.Position);
        return size;
    }

    // Moves only Position; the output isn't touched until the next WritePacket.
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        TState& s = *static_cast<TState*>(opaque);
        int64_t to = 0;
        // AVSEEK_FORCE is a flag combined with the mode, so it is masked off before the
        // comparison.
        switch (whence & ~AVSEEK_FORCE) {
            // A question about the size, which leaves the position alone.
            case AVSEEK_SIZE:
                return s.Size;
            case SEEK_SET:
                to = offset;
                break;
            case SEEK_CUR:
                to = s.Position + offset;
                break;
            case SEEK_END:
                to = s.Size + offset;
                break;
            default:
                return AVERROR(EINVAL);
        }
        if (to < 0) return AVERROR(EINVAL);
        s.Position = to;
        return to;
    }

    // A failure of the libraries: the output's own reason when its write failed (a full
    // disk), else what the libraries say. The output is dropped.
    std::string Failure(const std::string& what, int code) {
        // From here IsOpen() is false, so later Add and Finish calls are refused.
        Open = false;
        if (Out.Failed()) {
            if (auto message = Out.Commit()) return *message;
        }
        Out.Cancel();
        return "Cannot write file " + Name + ": " + what + AvError(code);
    }

    // Sends a frame (none: the end) and writes every packet the encoder gives back.
    std::optional<std::string> Encode(AVFrame* frame) {
        int result = avcodec_send_frame(Codec, frame);
        if (result < 0) return Failure("the encoder refused a frame: ", result);
        for (;;) {
            result = avcodec_receive_packet(Codec, Packet);
            // EAGAIN means the encoder wants another frame, EOF that it has been emptied after the
            // null frame. Both are normal ends of the loop.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return std::nullopt;
            if (result < 0) return Failure("the encoder failed: ", result);
            // Each frame lasts a frame's time, the last one too.
            if (Packet->duration == 0) Packet->duration = 1;
            // Packets count in ticks of 1/fps, but the muxer may have chosen another unit when the
            // header was written. At 25 fps and a stream unit of 1/1000, timestamp 3 becomes 120.
            av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            // Takes over the packet's data and leaves Packet blank, ready for the next round.
            result = av_interleaved_write_frame(Format, Packet);
            if (result < 0) return Failure("", result);
        }
    }
};

// Defined here rather than in the header because unique_ptr needs the complete TState to delete
// it.
TVideoFile::TVideoFile() = default;
TVideoFile::~TVideoFile() = default;

bool TVideoFile::Supported(const std::string& fileName) {
    return KindOf(fileName) != nullptr;
}

const char* TVideoFile::Suffixes() {
    return ".webm, .mp4, .png, .apng or .gif";
}

std::optional<std::string> TVideoFile::Open(const std::string& fileName, int width, int height,
                                            int fps) {
    // An unfinished earlier recording is dropped first, even if this call then fails.
    State.reset();
    av_log_set_level(AV_LOG_ERROR);  // the libraries' notes are not the user's
    const std::string cannot = "Cannot write file " + fileName + ": ";
    const TKind* kind = KindOf(fileName);
    if (!kind) return cannot + "not a " + Suffixes() + " file";
    // Held locally until the header is written, so every early return frees whatever was built.
    auto s = std::make_unique<TState>(fileName);
    const AVCodec* codec = nullptr;
    for (const char* name : kind->Encoders)
        if (!codec && name) codec = avcodec_find_encoder_by_name(name);
    if (!codec) return cannot + "no encoder for " + kind->Muxer;
    if (avformat_alloc_output_context2(&s->Format, nullptr, kind->Muxer, fileName.c_str()) < 0)
        return cannot + "no " + kind->Muxer + " writer";
    s->Stream = avformat_new_stream(s->Format, nullptr);
    s->Codec = avcodec_alloc_context3(codec);
    s->Frame = av_frame_alloc();
    s->Packet = av_packet_alloc();
    if (!s->Stream || !s->Codec || !s->Frame || !s->Packet) return cannot + "not enough memory";
    // The chroma of yuv420p is shared by pixel pairs: an even size.
    const bool halves = kind->Pixels == AV_PIX_FMT_YUV420P;
    AVCodecContext* c = s->Codec;
    // Clearing the lowest bit rounds down to even: 641 becomes 640, and 1 becomes 0, which is
    // refused below.
    c->width = halves ? width & ~1 : width;
    c->height = halves ? height & ~1 : height;
    if (c->width < 2 || c->height < 2) return cannot + "the frame is empty";
    if (fps < 1) return cannot + "no frames a second";
    // One tick per frame, so a frame's number serves as its timestamp.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = kind->Pixels;
    c->gop_size = 2 * fps;
    c->thread_count = 0;  // as many as the encoder finds useful
    // Frames in the order shown, each as it comes: nothing held back or reordered.
    c->max_b_frames = 0;
    // Such containers keep the codec's headers in the file header, and the encoder must know this
    // before it is opened.
    if (s->Format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    const std::string_view encoder = codec->name;
    if (encoder == "libvpx-vp9" || encoder == "libvpx") {
        // Sharp edges of a raster at a rate a lesson can wait for.
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "crf", "24", 0);
        if (encoder == "libvpx-vp9") av_dict_set(&options, "row-mt", "1", 0);
        // For VP9 a zero bit rate makes crf a constant quality; VP8 needs a real rate beside it.
        c->bit_rate = 0;
        if (encoder == "libvpx") c->bit_rate = 4'000'000;
    } else if (encoder == "libx264") {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "20", 0);
    } else if (encoder == "mpeg4") {
        c->bit_rate = 4'000'000;
    }
    int result = avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    if (result < 0) return cannot + AvError(result);
    avcodec_parameters_from_context(s->Stream->codecpar, c);
    s->Stream->time_base = c->time_base;
    s->Frame->format = c->pix_fmt;
    s->Frame->width = c->width;
    s->Frame->height = c->height;
    if (av_frame_get_buffer(s->Frame, 0) < 0) return cannot + "not enough memory";
    // Both sizes are equal, so only the pixel format changes.
    s->Scale = sws_getContext(c->width, c->height, AV_PIX_FMT_RGB0, c->width, c->height, c->pix_fmt,
                              SWS_POINT, nullptr, nullptr, nullptr);
    if (!s->Scale) return cannot + "no conversion to " + kind->Muxer;

    // The output is opened only after the encoder and conversion are ready, so an unsupported
    // setup fails before that.
    if (auto error = s->Out.Open()) return error;
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (!buffer) return cannot + "not enough memory";
    const bool seekable = s->Out.Seekable();
    s->Io = avio_alloc_context(buffer, IoBufferSize, 1, s.get(), nullptr, &TState::WritePacket,
                               seekable ? &TState::Seek : nullptr);
    // Until Io exists the state doesn't own the buffer, so it is freed by hand.
    if (!s->Io) {
        av_free(buffer);
        return cannot + "not enough memory";
    }
    s->Io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
    s->Format->pb = s->Io;
    s->Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* muxing = nullptr;
    // Animated pictures play over and over.
    if (std::string_view(kind->Muxer) == "apng") av_dict_set(&muxing, "plays", "0", 0);
    if (std::string_view(kind->Muxer) == "gif") av_dict_set(&muxing, "loop", "0", 0);
    result = avformat_write_header(s->Format, &muxing);
    av_dict_free(&muxing);
    if (result < 0) return s->Failure("", result);
    s->Open = true;
    // Only the pointer moves; the address Io holds stays valid.
    State = std::move(s);
    return std::nullopt;
}

std::optional<std::string> TVideoFile::Add(const uint8_t* pixels, int bytesPerLine) {
    if (!IsOpen()) return std::string("no video is being written");
    TState& s = *State;
    // The encoder may still hold the previous frame's buffer; this provides a fresh one in that
    // case.
    if (av_frame_make_writable(s.Frame) < 0) return s.Failure("", AVERROR(ENOMEM));
    const uint8_t* source[1] = {pixels};
    const int stride[1] = {bytesPerLine};
    // Takes the height from Codec, so the dropped last row of an odd-sized picture is never read.
    sws_scale(s.Scale, source, stride, 0, s.Codec->height, s.Frame->data, s.Frame->linesize);
    s.Frame->pts = s.Frames++;
    return s.Encode(s.Frame);
}

std::optional<std::string> TVideoFile::Finish() {
    if (!IsOpen()) return std::string("no video is being written");
    TState& s = *State;
    std::optional<std::string> error = s.Encode(nullptr);
    if (!error) {
        const int result = av_write_trailer(s.Format);
        if (result < 0) error = s.Failure("", result);
    }
    if (!error) {
        // The trailer may still sit in the buffer. The flush returns nothing, so its outcome is
        // read from Io->error, and Commit runs only if that is clear.
        avio_flush(s.Io);
        error = s.Io->error < 0 ? s.Failure("", s.Io->error) : s.Out.Commit();
    }
    // Done on success and failure alike, after which Frames(), Width() and Height() return 0.
    State.reset();
    return error;
}

bool TVideoFile::IsOpen() const {
    return State && State->Open;
}

int64_t TVideoFile::Frames() const {
    return State ? State->Frames : 0;
}

int TVideoFile::Width() const {
    // The encoded width, after any rounding to even.
    return State ? State->Codec->width : 0;
}

int TVideoFile::Height() const {
    return State ? State->Codec->height : 0;
}

}  // namespace sotrilka
