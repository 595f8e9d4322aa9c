// SPDX-License-Identifier: GPL-3.0-or-later
// The video writer's module: frames encoded and muxed through FFmpeg's libraries into the
// sink TVideoFile gives it (see video_module.h). Only its entry is exported.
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
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "video/video_kinds.h"
#include "video/video_module.h"

namespace sotrilka {

namespace {

// The muxers' writes go through a buffer of this size into the sink.
constexpr int IoBufferSize = 1 << 16;

// Translates the pixel layout of the kinds table into FFmpeg's name for it. Prepare gives the
// result to both the encoder and the scaler, so the two agree on the layout.
AVPixelFormat PixelFormat(TVideoPixels pixels) {
    switch (pixels) {
        case TVideoPixels::Yuv420:
            return AV_PIX_FMT_YUV420P;
        case TVideoPixels::Rgb24:
            return AV_PIX_FMT_RGB24;
        case TVideoPixels::Rgb8:
            return AV_PIX_FMT_RGB8;
    }
    return AV_PIX_FMT_NONE;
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

// The state of one output file. Prepare builds the encoder and the scaler, Start attaches the sink
// and writes the header, Add runs once a frame and Finish drains and closes. The FFmpeg objects
// are owned here and freed by the destructor at whatever stage the writer stopped, except Stream,
// which belongs to Format.
struct TWriter {
    std::string Name;
    std::string Message;  // the last failure, as the interface hands it out
    TVideoSink Sink{};
    int64_t Position = 0;  // where the muxer writes next
    // The furthest end written so far, not the current place. After a seek back to 0 in a file of
    // 1000 bytes, a write of 8 leaves Position at 8 and Size at 1000.
    int64_t Size = 0;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scale = nullptr;
    // Frames handed to the encoder so far, which is also the next frame's timestamp.
    int64_t Frames = 0;
    // True only from a written header until Finish or the first failure; Add and Finish refuse to
    // work without it.
    bool Open = false;

    // Works on a half-prepared writer too, since the FFmpeg free functions used here accept null.
    ~TWriter() {
        sws_freeContext(Scale);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        avformat_free_context(Format);
        if (Io) {
            // The buffer is freed through Io, not through the pointer Start allocated, because the
            // library may have replaced it. Freeing the context alone would leave the buffer
            // behind.
            av_freep(&Io->buffer);
            avio_context_free(&Io);
        }
    }

    // Called by FFmpeg when its buffer is flushed. The sink gets the offset with every block, so
    // it needs no file position of its own; Position moves only after a write that succeeded.
    static int WritePacket(void* opaque, TIoBytes bytes, int size) {
        TWriter& w = *static_cast<TWriter*>(opaque);
        if (w.Sink.Write(w.Sink.Opaque, bytes, size, w.Position) != 0) return AVERROR(EIO);
        w.Position += size;
        w.Size = std::max(w.Size, w.Position);
        return size;
    }

    // Only moves Position; nothing reaches the sink until the next write, which carries the new
    // offset.
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        TWriter& w = *static_cast<TWriter*>(opaque);
        int64_t to = 0;
        // AVSEEK_FORCE is a flag that may be mixed into whence, so it is masked off before the
        // comparison. AVSEEK_SIZE is a question about the length and must leave Position alone.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE:
                return w.Size;
            case SEEK_SET:
                to = offset;
                break;
            case SEEK_CUR:
                to = w.Position + offset;
                break;
            case SEEK_END:
                to = w.Size + offset;
                break;
            default:
                return AVERROR(EINVAL);
        }
        if (to < 0) return AVERROR(EINVAL);
        w.Position = to;
        return to;
    }

    // A failure of the libraries: what they say. The writer is closed.
    std::string Failure(const std::string& what, int code) {
        Open = false;
        return "Cannot write file " + Name + ": " + what + AvError(code);
    }

    // Sends a frame (none: the end) and writes every packet the encoder gives back.
    std::optional<std::string> Encode(AVFrame* frame) {
        // A null frame puts the encoder into draining, after which it takes no more frames.
        int result = avcodec_send_frame(Codec, frame);
        if (result < 0) return Failure("the encoder refused a frame: ", result);
        for (;;) {
            result = avcodec_receive_packet(Codec, Packet);
            // EAGAIN means the encoder wants another frame before it gives more, so a call may
            // rightly write no packet at all. EOF comes once draining is complete.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return std::nullopt;
            if (result < 0) return Failure("the encoder failed: ", result);
            // Each frame lasts a frame's time, the last one too.
            if (Packet->duration == 0) Packet->duration = 1;
            // The encoder counts in frames, the muxer in its own units. At 25 frames a second,
            // timestamp 50 is two seconds, which becomes 2000 in a stream counted in milliseconds.
            av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            // This takes over the packet's data and leaves Packet blank, ready for the next round
            // of the loop.
            result = av_interleaved_write_frame(Format, Packet);
            if (result < 0) return Failure("", result);
        }
    }

    std::optional<std::string> Prepare(const char* fileName, int width, int height, int fps) {
        av_log_set_level(AV_LOG_ERROR);  // the libraries' notes are not the user's
        Name = fileName;
        const std::string cannot = "Cannot write file " + Name + ": ";
        const TVideoKind* kind = VideoKindOf(Name);
        if (!kind) return cannot + "not a known kind of video";
        const AVCodec* codec = nullptr;
        // The table lists encoders by preference, and the first one found in this build of the
        // library stays; a null entry is skipped.
        for (const char* name : kind->Encoders)
            if (!codec && name) codec = avcodec_find_encoder_by_name(name);
        if (!codec) return cannot + "no encoder for " + kind->Muxer;
        if (avformat_alloc_output_context2(&Format, nullptr, kind->Muxer, fileName) < 0)
            return cannot + "no " + kind->Muxer + " writer";
        Stream = avformat_new_stream(Format, nullptr);
        Codec = avcodec_alloc_context3(codec);
        Frame = av_frame_alloc();
        Packet = av_packet_alloc();
        if (!Stream || !Codec || !Frame || !Packet) return cannot + "not enough memory";
        // The chroma of yuv420p is shared by pixel pairs: an even size.
        const bool halves = kind->Pixels == TVideoPixels::Yuv420;
        AVCodecContext* c = Codec;
        // Clearing the lowest bit rounds down, so 641 x 481 becomes 640 x 480 and the last column
        // and row are not encoded. A size of 1 becomes 0 and is refused below.
        c->width = halves ? width & ~1 : width;
        c->height = halves ? height & ~1 : height;
        if (c->width < 2 || c->height < 2) return cannot + "the frame is empty";
        if (fps < 1) return cannot + "no frames a second";
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->pix_fmt = PixelFormat(kind->Pixels);
        // At most two seconds between key frames, 50 frames at 25 a second, which bounds how far a
        // player must decode after a seek.
        c->gop_size = 2 * fps;
        c->thread_count = 0;  // as many as the encoder finds useful
        // Frames in the order shown, each as it comes: nothing held back or reordered.
        c->max_b_frames = 0;
        // Some containers keep the codec's setup once in the file header instead of in the stream.
        // The flag must be set before the encoder is opened, which is when that setup is made.
        if (Format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        const std::string_view encoder = codec->name;
        if (encoder == "libvpx-vp9" || encoder == "libvpx") {
            // Sharp edges of a raster at a rate a lesson can wait for.
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", "8", 0);
            av_dict_set(&options, "crf", "24", 0);
            if (encoder == "libvpx-vp9") av_dict_set(&options, "row-mt", "1", 0);
            // libvpx-vp9 holds a constant quality by crf only when the bit rate is zero; libvpx
            // needs a real rate beside its crf.
            c->bit_rate = 0;
            if (encoder == "libvpx") c->bit_rate = 4'000'000;
        } else if (encoder == "libx264") {
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set(&options, "crf", "20", 0);
        } else if (encoder == "mpeg4") {
            c->bit_rate = 4'000'000;
        }
        int result = avcodec_open2(c, codec, &options);
        // Opening removes the options it recognised and leaves the others in the dictionary, so it
        // is freed on success and failure alike.
        av_dict_free(&options);
        if (result < 0) return cannot + AvError(result);
        avcodec_parameters_from_context(Stream->codecpar, c);
        // Only a proposal: writing the header may replace it with a unit the container prefers, so
        // Encode reads the stream's value afresh for each packet.
        Stream->time_base = c->time_base;
        Frame->format = c->pix_fmt;
        Frame->width = c->width;
        Frame->height = c->height;
        if (av_frame_get_buffer(Frame, 0) < 0) return cannot + "not enough memory";
        // Source and target sizes are equal, so this changes only the pixel format. The source is
        // four bytes a pixel with the last one ignored.
        Scale = sws_getContext(c->width, c->height, AV_PIX_FMT_RGB0, c->width, c->height,
                               c->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
        if (!Scale) return cannot + "no conversion to " + kind->Muxer;
        return std::nullopt;
    }

    std::optional<std::string> Start(const TVideoSink& sink) {
        const std::string cannot = "Cannot write file " + Name + ": ";
        // Scale is the last thing Prepare makes, so a null one means that Prepare did not finish.
        // An existing Io means Start was already called, and a writer starts only once.
        if (!Codec || !Scale || Io) return cannot + "the encoder is not ready";
        // The struct is copied, so the caller's own may go away, but what Opaque points to must
        // last as long as the writer can write.
        Sink = sink;
        auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
        if (!buffer) return cannot + "not enough memory";
        const bool seekable = sink.Seekable != 0;
        // The callbacks get this writer's address as their opaque pointer, so the object must stay
        // where it was created.
        Io = avio_alloc_context(buffer, IoBufferSize, 1, this, nullptr, &TWriter::WritePacket,
                                seekable ? &TWriter::Seek : nullptr);
        if (!Io) {
            av_free(buffer);
            return cannot + "not enough memory";
        }
        // Muxers look at this before going back to fill in earlier fields; with 0 they must
        // produce the file strictly in order.
        Io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
        Format->pb = Io;
        Format->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVDictionary* muxing = nullptr;
        // Animated pictures play over and over.
        const std::string_view muxer = Format->oformat->name;
        if (muxer == "apng") av_dict_set(&muxing, "plays", "0", 0);
        if (muxer == "gif") av_dict_set(&muxing, "loop", "0", 0);
        const int result = avformat_write_header(Format, &muxing);
        av_dict_free(&muxing);
        if (result < 0) return Failure("", result);
        Open = true;
        return std::nullopt;
    }

    std::optional<std::string> Add(const uint8_t* pixels, int bytesPerLine) {
        if (!Open) return std::string("no video is being written");
        // The encoder may still hold a reference to the previous frame's pixels. This gives Frame
        // a buffer of its own in that case, so that the scaler does not draw over them.
        if (av_frame_make_writable(Frame) < 0) return Failure("", AVERROR(ENOMEM));
        const uint8_t* source[1] = {pixels};
        const int stride[1] = {bytesPerLine};
        sws_scale(Scale, source, stride, 0, Codec->height, Frame->data, Frame->linesize);
        // Timestamps run 0, 1, 2 in units of one frame's time, matching the encoder's time base of
        // 1/fps.
        Frame->pts = Frames++;
        return Encode(Frame);
    }

    // The order matters: the delayed packets must be written before the trailer, and the buffer
    // flushed after it. A failed step skips the ones that follow.
    std::optional<std::string> Finish() {
        if (!Open) return std::string("no video is being written");
        std::optional<std::string> error = Encode(nullptr);
        if (!error) {
            const int result = av_write_trailer(Format);
            if (result < 0) error = Failure("", result);
        }
        if (!error) {
            avio_flush(Io);
            // The flush returns nothing, so a sink that failed, on a full disk for example, shows
            // only in the error kept by Io.
            if (Io->error < 0) error = Failure("", Io->error);
        }
        Open = false;
        return error;
    }
};

// The interface's form of a result: nothing, or the reason kept in the writer.
template <typename TCall>
const char* Answer(void* writer, TCall call) {
    // Every refusal closes the writer, even a call made out of order: a second Start on an open
    // writer returns its reason and ends the video. Exceptions for lack of memory become a message
    // here, so they do not cross the plain C interface.
    TWriter& w = *static_cast<TWriter*>(writer);
    try {
        std::optional<std::string> error = call(w);
        if (!error) return nullptr;
        w.Open = false;
        w.Message = std::move(*error);
    } catch (const std::bad_alloc&) {
        w.Open = false;
        w.Message = "Not enough memory to write " + w.Name;
    }
    return w.Message.c_str();
}

// The entries are matched to TVideoModule by position, so their order must follow the struct. The
// lambdas capture nothing, which lets them convert to plain function pointers.
const TVideoModule Module = {
    VideoModuleAbi,
    []() -> void* { return new (std::nothrow) TWriter; },
    [](void* writer) { delete static_cast<TWriter*>(writer); },
    [](void* writer, const char* fileName, int width, int height, int fps, int* encodedWidth,
       int* encodedHeight) {
        return Answer(writer, [&](TWriter& w) {
            // The encoded size is reported after a failure too: 0 x 0 when Prepare stopped before
            // the codec context existed.
            std::optional<std::string> error = w.Prepare(fileName, width, height, fps);
            *encodedWidth = w.Codec ? w.Codec->width : 0;
            *encodedHeight = w.Codec ? w.Codec->height : 0;
            return error;
        });
    },
    [](void* writer, const TVideoSink* sink) {
        return Answer(writer, [&](TWriter& w) { return w.Start(*sink); });
    },
    [](void* writer, const uint8_t* pixels, int bytesPerLine) {
        return Answer(writer, [&](TWriter& w) { return w.Add(pixels, bytesPerLine); });
    },
    [](void* writer) { return Answer(writer, [](TWriter& w) { return w.Finish(); }); },
};

}  // namespace

}  // namespace sotrilka

// C linkage keeps the name unmangled, so it can be looked up by the text in VideoModuleEntry; the
// two must change together.
extern "C" __attribute__((visibility("default"))) const sotrilka::TVideoModule*
sotrilka_video_module(void) {
    return &sotrilka::Module;
}
