// SPDX-License-Identifier: GPL-3.0-or-later
// --video: the frames of --frames as one file, read back by FFmpeg's own tools.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "picture/picture_file.h"
#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

// The output of a shell command (its exit status must be 0).
std::string Output(const std::string& command, const std::string& dir) {
    const std::string out = dir + "/command.out";
    const int status = std::system((command + " >'" + out + "' 2>&1").c_str());
    std::string text = ReadFile(out);
    fs::remove(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << text;
    return text;
}

// What ffprobe reads of a file's video stream: "codec,width,height,rate,frames".
std::string Probe(const std::string& file, const std::string& dir) {
    std::string text = Output(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 '" +
            file + "'",
        dir);
    while (!text.empty() && (text.back() == '\n' || text.back() == ','))
        text.pop_back();
    return text;
}

// Every frame as ffmpeg decodes it, red, green and blue bytes, one frame after another.
std::string Decoded(const std::string& file, const std::string& dir) {
    const std::string raw = dir + "/decoded.rgb";
    Output("ffmpeg -nostdin -v error -y -i '" + file +
               "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 '" + raw + "'",
           dir);
    std::string bytes = ReadFile(raw);
    fs::remove(raw);
    return bytes;
}

// Frame `n` of decoded bytes against a world: the first pixel that differs, or "".
std::string Difference(const std::string& decoded, size_t n, const TWorld& world) {
    const size_t frame = static_cast<size_t>(world.Width) * world.Height * 3;
    for (int32_t y = 0; y < world.Height; ++y) {
        for (int32_t x = 0; x < world.Width; ++x) {
            const size_t at = n * frame + (static_cast<size_t>(y) * world.Width + x) * 3;
            const auto byte = [&](size_t i) { return static_cast<uint8_t>(decoded[at + i]); };
            const int32_t v = byte(2) << 16 | byte(1) << 8 | byte(0);
            if (v != world.Pixel(x, y)) {
                return "frame " + std::to_string(n) + " at " + std::to_string(x) + "," +
                       std::to_string(y);
            }
        }
    }
    return "";
}

// An animated PNG keeps every colour: decoded, its frames are --frames's pictures, pixel
// for pixel, at the same ticks; and a run stopped by a condition finishes its file.
TEST(BatchVideoTest, AnAnimatedPictureHoldsTheFramesPixelForPixel) {
    const std::string dir = TempDir();
    for (const auto& [until, frames] : {std::pair<std::string, size_t>{"", 4}, {"tick>=70", 3}}) {
        SCOPED_TRACE(until.empty() ? "to the last tick" : until);
        fs::remove_all(dir + "/f");
        std::vector<std::string> args = {"--ticks", "90",          "--every",  "30",
                                         "--fps",   "10",          "--frames", dir + "/f",
                                         "--video", dir + "/v.png"};
        if (!until.empty()) args.insert(args.end(), {"--until", until});
        const BatchResult r = RunBatch(Args(args));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Probe(dir + "/v.png", dir), "apng,624,417,10/1," + std::to_string(frames));
        const std::string decoded = Decoded(dir + "/v.png", dir);
        ASSERT_EQ(decoded.size(), frames * 624 * 417 * 3);
        for (size_t n = 0; n < frames; ++n) {
            TWorld world;
            const std::string picture = dir + "/f/frame_00000" + std::to_string(n) + ".png";
            ASSERT_FALSE(LoadPicture(picture, world));
            EXPECT_EQ(Difference(decoded, n, world), "");
        }
        EXPECT_FALSE(fs::exists(dir + "/f/frame_00000" + std::to_string(frames) + ".png"));
    }
    // Nothing beside the outputs: no part of a file left.
    EXPECT_EQ(Listing(dir).count("v.png"), 1u);
    for (const std::string& name : Listing(dir))
        EXPECT_TRUE(name == "v.png" || name.starts_with("f")) << name;
}

// Each kind by its suffix opens in FFmpeg's own reader with every frame; WebM and MP4 at
// the even size their colour needs.
TEST(BatchVideoTest, EachKindOpensWithEveryFrameAtItsSize) {
    const std::string dir = TempDir();
    struct Kind {
        std::string file;
        std::string probed;
    };
    for (const Kind& kind :
         {Kind{"v.webm", "vp9,624,416,25/1,6"}, Kind{"v.MP4", "h264,624,416,25/1,6"},
          Kind{"v.apng", "apng,624,417,25/1,6"}, Kind{"v.gif", "gif,624,417,25/1,6"}}) {
        const BatchResult r =
            RunBatch(Args({"--ticks", "50", "--every", "10", "--video", dir + "/" + kind.file}));
        ASSERT_EQ(r.exitCode, 0) << kind.file << ": " << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Probe(dir + "/" + kind.file, dir), kind.probed) << kind.file;
    }
    const BatchResult fast =
        RunBatch(Args({"--ticks", "4", "--video", dir + "/fast.webm", "--fps", "50"}));
    ASSERT_EQ(fast.exitCode, 0) << fast.err;
    EXPECT_EQ(Probe(dir + "/fast.webm", dir), "vp9,624,416,50/1,5");
}

// A video that cannot be made is refused before the first tick; one that fails on the way
// is dropped; either way the run fails with one line naming the file and the reason, and
// leaves nothing behind.
TEST(BatchVideoTest, AVideoThatCannotBeWrittenLeavesNothing) {
    const std::string dir = TempDir();
    WriteFile(dir + "/file", "x");
    struct Case {
        std::string video;
        std::optional<ResourceLimit> limit;
        std::string line;
    };
    for (const Case& c : {
             Case{dir + "/missing/v.webm", std::nullopt,
                  "Cannot create file " + dir + "/missing/v.webm: No such file or directory."},
             Case{dir + "/file/v.mp4", std::nullopt,
                  "Cannot create file " + dir + "/file/v.mp4: Not a directory."},
             Case{dir + "/big.png", ResourceLimit{RLIMIT_FSIZE, 300'000},
                  "Cannot write file " + dir + "/big.png: File too large."},
         }) {
        const BatchResult r = RunBatch(
            Args({"--ticks", "100", "--video", c.video, "--out", dir + "/o.png"}), {}, c.limit);
        EXPECT_EQ(r.exitCode, 1) << c.video;
        EXPECT_EQ(r.err, c.line + "\n");
        // Refused before the run, the run writes nothing else either.
        if (!c.limit) {
            EXPECT_FALSE(fs::exists(dir + "/o.png"));
        }
        fs::remove(dir + "/o.png");
        EXPECT_EQ(Listing(dir), std::set<std::string>{"file"}) << c.video;
    }
}

}  // namespace
}  // namespace sotrilka::test
