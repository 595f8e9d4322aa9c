// SPDX-License-Identifier: GPL-3.0-or-later
// TVideoFile on the writer's module: the module, and with it FFmpeg, is loaded the first
// time a file is opened, from beside the program (where the build tree links it) or else
// from where the install puts it, found from the program's own place.
#include "video/video_file.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>

#include "picture/output_file.h"
#include "video/video_kinds.h"
#include "video/video_module.h"

namespace sotrilka {

namespace {

// The module's path: beside the program when it is there, else the installed one.
std::optional<std::string> ModulePath(std::string& error) {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot find the program's own folder: " + failed.message();
        return std::nullopt;
    }
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path beside = folder / SOTRILKA_VIDEO_MODULE_NAME;
    struct stat info {};
    if (::lstat(beside.c_str(), &info) == 0) return beside.string();
    return (folder / SOTRILKA_VIDEO_MODULE_FROM_PROGRAM).lexically_normal().string();
}

// The module's table, loaded once; on failure, the reason naming the module's file (and
// the next file opened tries again).
const TVideoModule* LoadModule(std::string& error) {
    static std::mutex guard;
    static const TVideoModule* loaded = nullptr;
    const std::lock_guard lock(guard);
    if (loaded) return loaded;
    std::string reason;
    const std::optional<std::string> path = ModulePath(reason);
    if (!path) {
        error = "cannot load the video writer: " + reason;
        return nullptr;
    }
    const auto fail = [&](std::string why) {
        // dlerror() begins with the file's name, which the message names already.
        if (why.starts_with(*path + ": ")) why.erase(0, path->size() + 2);
        error = "cannot load the video writer " + *path + ": " + why;
        return nullptr;
    };
    void* handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return fail(::dlerror());
    const auto entry = reinterpret_cast<TVideoModuleEntry>(::dlsym(handle, VideoModuleEntry));
    if (!entry) {
        std::string why = ::dlerror();
        ::dlclose(handle);
        return fail(why);
    }
    const TVideoModule* module = entry();
    if (!module || module->Abi != VideoModuleAbi) {
        const std::string its = module ? std::to_string(module->Abi) : "none";
        ::dlclose(handle);
        return fail("it is of another build (interface " + its + ", this program's is " +
                    std::to_string(VideoModuleAbi) + ")");
    }
    // Kept loaded for the rest of the run: FFmpeg's libraries keep state of their own.
    loaded = module;
    return loaded;
}

}  // namespace

struct TVideoFile::TState {
    explicit TState(const std::string& name, const TVideoModule& module)
        : Name(name), Out(name), Module(module), Writer(module.Create()) {}
    ~TState() {
        if (Writer) Module.Destroy(Writer);
        // The output, unless committed, is dropped as it is destroyed.
    }

    std::string Name;
    TOutputFile Out;
    const TVideoModule& Module;
    void* Writer;
    int Width = 0;
    int Height = 0;
    int64_t Frames = 0;
    bool Open = false;

    static int Write(void* opaque, const uint8_t* bytes, int size, int64_t at) {
        TOutputFile& out = static_cast<TState*>(opaque)->Out;
        const std::string_view part(reinterpret_cast<const char*>(bytes),
                                    static_cast<size_t>(size));
        const bool written =
            out.Seekable() ? out.WriteAt(static_cast<uint64_t>(at), part) : out.Write(part);
        return written ? 0 : -1;
    }

    // A step of the module: nothing, or the reason, which is the output's own when its
    // write failed (a full disk). A failure drops the output.
    std::optional<std::string> Step(const char* failure) {
        if (!failure) return std::nullopt;
        Open = false;
        if (Out.Failed()) {
            if (auto message = Out.Commit()) return *message;
        }
        Out.Cancel();
        return std::string(failure);
    }
};

TVideoFile::TVideoFile() = default;
TVideoFile::~TVideoFile() = default;

bool TVideoFile::Supported(const std::string& fileName) {
    return VideoKindOf(fileName) != nullptr;
}

const char* TVideoFile::Suffixes() {
    return ".webm, .mp4, .png, .apng or .gif";
}

std::optional<std::string> TVideoFile::Open(const std::string& fileName, int width, int height,
                                            int fps) {
    State.reset();
    const std::string cannot = "Cannot write file " + fileName + ": ";
    if (!Supported(fileName)) return cannot + "not a " + Suffixes() + " file";
    std::string error;
    const TVideoModule* module = LoadModule(error);
    if (!module) return cannot + error;
    auto s = std::make_unique<TState>(fileName, *module);
    if (!s->Writer) return cannot + "not enough memory";
    if (auto failure = s->Step(module->Prepare(s->Writer, fileName.c_str(), width, height, fps,
                                               &s->Width, &s->Height)))
        return failure;
    if (auto failure = s->Out.Open()) return failure;
    const TVideoSink sink{s.get(), &TState::Write, s->Out.Seekable() ? 1 : 0};
    if (auto failure = s->Step(module->Start(s->Writer, &sink))) return failure;
    s->Open = true;
    State = std::move(s);
    return std::nullopt;
}

std::optional<std::string> TVideoFile::Add(const uint8_t* pixels, int bytesPerLine) {
    if (!IsOpen()) return std::string("no video is being written");
    TState& s = *State;
    ++s.Frames;
    return s.Step(s.Module.Add(s.Writer, pixels, bytesPerLine));
}

std::optional<std::string> TVideoFile::Finish() {
    if (!IsOpen()) return std::string("no video is being written");
    TState& s = *State;
    std::optional<std::string> error = s.Step(s.Module.Finish(s.Writer));
    if (!error) error = s.Out.Commit();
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
    return State ? State->Width : 0;
}

int TVideoFile::Height() const {
    return State ? State->Height : 0;
}

}  // namespace sotrilka
