// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/checkpoint.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "observe/statistics.h"
#include "world/colours.h"
#include "world/settings.h"

namespace sotrilka::run {

namespace {

// Saves a run as one string of bytes and reads it back. checkpointBytes() writes this mark, the
// version, the run's spec, its start values, its state and the controls to come, then a checksum;
// readCheckpoint() takes them in the same order. The fields carry no names in the bytes, so
// writeState() and readState() must agree on order and width. Values read are held to what a run
// can make before the caller's checkpoint is replaced.
constexpr std::string_view Magic{"SOTRILKA RUN\r\n\x1a\n", 16};

// The largest raster a checkpoint may hold, as the picture readers allow.
constexpr uint64_t MaxPixels = uint64_t{16384} * 16384;
// Counts read from the bytes are tested against this, 16,777,216, before the loops that use them.
constexpr uint32_t MaxListed = 1u << 24;  // settings, controls
// The statistics columns' values at the start: tick, TickCount and the counts.
constexpr uint32_t StartColumns = 2 + observe::CountColumns.size();

// Appends values to a string it holds by reference, which must outlive it. Numbers go out lowest
// byte first whatever the machine's own order.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}
    template <typename T>
    void number(T v) {
        using U = std::make_unsigned_t<T>;
        // Unsigned, so that negative numbers go out in two's complement: -1 as an int32_t gives
        // four bytes of 0xff.
        auto u = static_cast<U>(v);
        // The 16-bit number 0x1234 goes out as 0x34, then 0x12.
        for (size_t i = 0; i < sizeof(T); ++i) {
            out_.push_back(static_cast<char>(u & 0xff));
            u = static_cast<U>(u >> 4 >> 4);
        }
    }
    void flag(bool v) { number<uint8_t>(v ? 1 : 0); }
    void text(std::string_view t) {
        // The length goes first, so the text may hold any bytes, zeros and line ends among them.
        number<uint32_t>(static_cast<uint32_t>(t.size()));
        out_.append(t);
    }
    void raster(const TWorld& w) {
        number<int32_t>(w.Width);
        number<int32_t>(w.Height);
        const size_t at = out_.size();
        out_.resize(at + w.Pixels.size() * 4);
        // Taken after the resize, which may move the string's storage.
        char* p = out_.data() + at;
        for (const int32_t v : w.Pixels) {
            const auto u = static_cast<uint32_t>(v);
            p[0] = static_cast<char>(u & 0xff);
            p[1] = static_cast<char>((u >> 8) & 0xff);
            p[2] = static_cast<char>((u >> 16) & 0xff);
            p[3] = static_cast<char>(u >> 24);
            p += 4;
        }
    }

  private:
    std::string& out_;
};

// Takes values in the order Writer put them. A failure is remembered, so a caller may read a whole
// group and ask failed() once. It holds a view, so the bytes must outlive it.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool failed() const { return failed_; }
    size_t left() const { return in_.size() - at_; }
    template <typename T>
    T number() {
        if (left() < sizeof(T)) {
            // Moving to the end makes later numbers fail too, instead of being read from the wrong
            // place; each gives 0.
            failed_ = true;
            at_ = in_.size();
            return T{};
        }
        std::make_unsigned_t<T> u = 0;
        // Goes from the highest byte down, the reverse of Writer: bytes 0x34, 0x12 give 0x12
        // first, then 0x1234. The test comes before the decrement, so i runs from sizeof(T) - 1 to
        // 0.
        for (size_t i = sizeof(T); i-- > 0;)
            u = static_cast<decltype(u)>((u << 4 << 4) | static_cast<unsigned char>(in_[at_ + i]));
        at_ += sizeof(T);
        return static_cast<T>(u);
    }
    bool flag() {
        const uint8_t v = number<uint8_t>();
        // Writer puts out 0 or 1 alone, so another byte means that the contents are wrong.
        if (v > 1) failed_ = true;
        return v == 1;
    }
    std::string text() {
        const uint32_t n = number<uint32_t>();
        // Tested before the string is made, so that a huge length in a short input allocates
        // nothing.
        if (n > left()) {
            failed_ = true;
            at_ = in_.size();
            return {};
        }
        std::string t(in_.substr(at_, n));
        at_ += n;
        return t;
    }
    // A raster; false when its size is impossible or its pixels are cut short.
    bool raster(TWorld& w) {
        const int32_t width = number<int32_t>();
        const int32_t height = number<int32_t>();
        // The sides are widened to 64 bits before they are multiplied, as 65536 by 65536 already
        // overflows 32 bits, and negative ones are refused first, as they would turn into huge
        // numbers. The test against left() keeps the allocation below to the pixels that are
        // really there.
        if (failed_ || width < 0 || height < 0 || uint64_t(width) * uint64_t(height) > MaxPixels ||
            uint64_t(width) * uint64_t(height) * 4 > left()) {
            failed_ = true;
            return false;
        }
        std::vector<int32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        const char* p = in_.data() + at_;
        for (int32_t& v : pixels) {
            v = static_cast<int32_t>(uint32_t(static_cast<unsigned char>(p[0])) |
                                     uint32_t(static_cast<unsigned char>(p[1])) << 8 |
                                     uint32_t(static_cast<unsigned char>(p[2])) << 16 |
                                     uint32_t(static_cast<unsigned char>(p[3])) << 24);
            p += 4;
        }
        at_ += pixels.size() * 4;
        w.Assign(width, height, std::move(pixels));
        return true;
    }

  private:
    std::string_view in_;
    size_t at_ = 0;
    bool failed_ = false;
};

// Tests a raster for colours beyond 24 bits, both the run's own and a picture to load. One without
// pixels passes.
bool rasterPossible(const TWorld& w) {
    return std::all_of(w.Pixels.begin(), w.Pixels.end(),
                       [](int32_t v) { return v >= 0 && v <= 0xFFFFFF; });
}

// A float's bits and back (the web toolchain's library has no std::bit_cast).
uint32_t floatBits(float f) {
    static_assert(sizeof(float) == sizeof(uint32_t));
    uint32_t bits = 0;
    // Copies the bits without converting the value: 1.0f gives 0x3F800000, and floatOfBits() gives
    // back exactly 1.0f.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
float floatOfBits(uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Each number is as wide as the member it comes from, so changing a member's type, or the order
// here, changes the format and needs the same change in readState().
void writeState(Writer& w, const TSimulation& sim) {
    const TParameters& p = sim.Params;
    w.flag(p.Running);
    w.number(p.AntCount);
    w.number(p.ActionRadius);
    w.number(floatBits(p.TurnProbability));
    w.number(p.TickCount);
    w.number(p.GuardLimit);
    w.number(p.PredatorCount);
    w.number(p.NestRadius);
    w.number(p.FightLength);
    w.number(p.WorldResetPeriod);
    w.number(p.NestRedrawPeriod);
    w.number(sim.RandomState.S);
    const TTotals& t = sim.Totals;
    for (const uint64_t v :
         {t.FoodTaken, t.GuardsKilled, t.PredatorsKilled, t.PeriodicResets, t.FoodDelivered})
        w.number(v);
    // No count goes before the agents, and guards and predators that are not active are written
    // too. The reader fills the same containers from end to end, so their sizes are part of the
    // format.
    for (const TAnt& a : sim.Ants) {
        w.number(a.X);
        w.number(a.Y);
        for (const bool f : {a.Carrying, a.Exploring, a.LayingTrail, a.ErasingTrail, a.Lost})
            w.flag(f);
        w.number(a.Heading);
        w.number(a.UnderColour);
        w.number(a.Steps);
    }
    for (const TGuard& g : sim.Guards) {
        w.number(g.X);
        w.number(g.Y);
        w.number(g.Heading);
        w.flag(g.AlarmRaised);
        w.number(g.UnderColour);
        w.flag(g.Active);
        w.flag(g.Responding);
    }
    for (const TPredator& q : sim.Predators) {
        w.number(q.X);
        w.number(q.Y);
        w.number(q.Heading);
        w.number(q.AdjacentGuards);
        w.number(q.Opponent);
        w.number(q.UnderColour);
        w.number(q.FightTicks);
        w.flag(q.Active);
    }
    w.raster(sim.World);
}

// Whether the parameters are ones the settings give, every value within its setting's
// range: nothing else changes them, and out of range they divide by zero or overflow.
bool parametersPossible(const TParameters& p) {
    // Takes 64 bits, so that each parameter below fits without wrapping.
    const auto within = [](int64_t v, TSettingId id) {
        const TSetting& s = Settings[static_cast<size_t>(id)];
        return v >= s.Min && v <= s.Max;
    };
    // The checkpoint holds the probability and not the percentage, so it is compared bit for bit
    // with what each whole percent from 0 to 100 gives. A value that none of them gives is
    // refused.
    bool turn = false;
    for (int percent = 0; percent <= 100; ++percent)
        turn = turn || floatBits(TurnProbabilityOfPercent(percent)) == floatBits(p.TurnProbability);
    // GuardLimit is GuardColourBase plus the number of guards, so the base is taken off before the
    // test, in 64 bits, as a limit near the end of the 32-bit range could overflow.
    return turn && within(p.AntCount, TSettingId::AntCount) &&
           within(p.ActionRadius, TSettingId::ActionRadius) &&
           within(p.NestRedrawPeriod, TSettingId::NestRedrawPeriod) &&
           within(int64_t{p.GuardLimit} - GuardColourBase, TSettingId::GuardCount) &&
           within(p.PredatorCount, TSettingId::PredatorCount) &&
           within(p.FightLength, TSettingId::FightLength) &&
           within(p.NestRadius, TSettingId::NestRadius) &&
           within(p.WorldResetPeriod, TSettingId::WorldResetPeriod);
}

// A colour a pixel can hold, and one an agent can hold as what lies under it or beside it
// (the colour beyond the raster among them).
bool pixelPossible(int32_t v) {
    return v >= 0 && v <= 0xFFFFFF;
}
bool heldColourPossible(int32_t v) {
    return v == OutsideColour || pixelPossible(v);
}

// Whether every agent record and pixel holds what a run can make: colours of 24 bits,
// headings 0..7, at most 8 guards beside a predator.
bool statePossible(const TSimulation& sim) {
    // An ant's heading is read as a signed byte and needs both ends tested; those of guards and
    // predators are read unsigned, so the upper end is enough.
    for (const TAnt& a : sim.Ants) {
        if (!heldColourPossible(a.UnderColour) || a.Heading < 0 || a.Heading > 7) return false;
    }
    for (const TGuard& g : sim.Guards) {
        if (!heldColourPossible(g.UnderColour) || g.Heading > 7) return false;
    }
    for (const TPredator& q : sim.Predators) {
        if (!heldColourPossible(q.UnderColour) || !heldColourPossible(q.Opponent) ||
            q.Heading > 7 || q.AdjacentGuards > 8) {
            return false;
        }
    }
    return rasterPossible(sim.World);
}

// The counterpart of writeState(): the type of each read must be as wide as the member written in
// that place. Values are not judged here; the caller asks failed() first, then tests the
// parameters and the state.
void readState(Reader& r, TSimulation& sim) {
    TParameters& p = sim.Params;
    p.Running = r.flag();
    p.AntCount = r.number<uint8_t>();
    p.ActionRadius = r.number<uint16_t>();
    p.TurnProbability = floatOfBits(r.number<uint32_t>());
    p.TickCount = r.number<uint16_t>();
    p.GuardLimit = r.number<int32_t>();
    p.PredatorCount = r.number<uint8_t>();
    p.NestRadius = r.number<uint8_t>();
    p.FightLength = r.number<uint16_t>();
    p.WorldResetPeriod = r.number<uint16_t>();
    p.NestRedrawPeriod = r.number<uint16_t>();
    sim.RandomState.S = r.number<uint32_t>();
    TTotals& t = sim.Totals;
    for (uint64_t* v :
         {&t.FoodTaken, &t.GuardsKilled, &t.PredatorsKilled, &t.PeriodicResets, &t.FoodDelivered})
        *v = r.number<uint64_t>();
    for (TAnt& a : sim.Ants) {
        a.X = r.number<int32_t>();
        a.Y = r.number<int32_t>();
        for (bool* f : {&a.Carrying, &a.Exploring, &a.LayingTrail, &a.ErasingTrail, &a.Lost})
            *f = r.flag();
        a.Heading = r.number<int8_t>();
        a.UnderColour = r.number<int32_t>();
        a.Steps = r.number<uint16_t>();
    }
    for (TGuard& g : sim.Guards) {
        g.X = r.number<int32_t>();
        g.Y = r.number<int32_t>();
        g.Heading = r.number<uint8_t>();
        g.AlarmRaised = r.flag();
        g.UnderColour = r.number<int32_t>();
        g.Active = r.flag();
        g.Responding = r.flag();
    }
    for (TPredator& q : sim.Predators) {
        q.X = r.number<int32_t>();
        q.Y = r.number<int32_t>();
        q.Heading = r.number<uint8_t>();
        q.AdjacentGuards = r.number<uint8_t>();
        q.Opponent = r.number<int32_t>();
        q.UnderColour = r.number<int32_t>();
        q.FightTicks = r.number<uint16_t>();
        q.Active = r.flag();
    }
    // The result can be dropped, as a failure stays in the reader.
    r.raster(sim.World);
}

}  // namespace

// A message's text with its control characters as \xNN, so that it stays one line.
static std::string oneLine(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters. Unsigned, they pass unchanged, so UTF-8 text stays as it is, while a line
        // feed becomes \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out.push_back(Hex[byte >> 4]);
            out.push_back(Hex[byte & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The common CRC-32, as in zip and PNG: the text 123456789 gives 0xCBF43926. The table holds the
// result of eight single-bit steps for each byte value, so the loop below takes a byte at a time.
// It is built on the first call, which the language makes safe between threads.
uint32_t crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ static_cast<unsigned char>(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string checkpointBytes(const Run& run) {
    std::string out(Magic);
    // Room for the run's raster at 4 bytes a pixel, and 64 KiB for the rest. The string still
    // grows when the pictures to load need more.
    out.reserve(out.size() + 64 * 1024 + run.sim().World.Pixels.size() * 4);
    Writer w(out);
    // Must stay straight after the mark and 32 bits wide, as the reader looks at it before it
    // knows the layout of the rest.
    w.number(CheckpointVersion);
    w.number<uint8_t>(run.spec().program == TProgram::AntsOnly ? 1 : 0);
    w.number(run.spec().seed);
    w.flag(run.spec().stopped);
    w.number(static_cast<uint32_t>(run.spec().settings.size()));
    for (const SettingValue& s : run.spec().settings) {
        w.number(static_cast<uint8_t>(s.id));
        w.number<int32_t>(s.value);
    }
    w.text(run.spec().world);
    w.number(run.tick());
    w.number(run.foodStart());
    w.number(static_cast<uint32_t>(run.startValues().size()));
    for (const uint64_t v : run.startValues())
        w.number(v);
    writeState(w, run.sim());
    // Controls already carried out have left their effect in the state. Each i is a place in the
    // whole schedule, which both controls() and pictureOf() are asked with.
    const std::vector<size_t> due = run.controlsToCome();
    w.number(static_cast<uint32_t>(due.size()));
    for (const size_t i : due) {
        w.text(controlText(run.schedule()->controls()[i]));
        const TWorld* picture = run.schedule()->pictureOf(i);
        // Tells the reader whether a raster follows.
        w.flag(picture != nullptr);
        if (picture) w.raster(*picture);
    }
    // The sum is worked out before its own bytes are appended, so it covers everything ahead of
    // it, the mark and version included.
    w.number(crc32(out));
    return out;
}

// Gives nothing on success and a message otherwise. All is read into a local Checkpoint that is
// moved out at the end, so a failure leaves the caller's as it was. Each count is tested against
// the bytes left before its loop runs.
std::optional<std::string> readCheckpoint(std::string_view bytes, Checkpoint& checkpoint) {
    if (bytes.size() < Magic.size() || bytes.substr(0, Magic.size()) != Magic) {
        return std::string("not a checkpoint of a run (it does not begin as one)");
    }
    // Everything but the checksum in the last 4 bytes: of 100 bytes, the first 96.
    const std::string_view body = bytes.substr(0, bytes.size() - std::min<size_t>(4, bytes.size()));
    Reader versionReader(bytes.substr(Magic.size()));
    const uint32_t version = versionReader.number<uint32_t>();
    if (versionReader.failed()) return std::string("the checkpoint is cut short");
    // Tested before the checksum, so that a checkpoint of another version is reported as that and
    // not as damaged.
    if (version < OldestCheckpointVersion || version > CheckpointVersion) {
        return "the checkpoint is of version " + std::to_string(version) + "; this program reads " +
               std::to_string(OldestCheckpointVersion) + " to " + std::to_string(CheckpointVersion);
    }
    Reader tail(bytes.substr(body.size()));
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Changed bytes reach what lies behind the checksum.
    const bool damaged = bytes.size() < Magic.size() + 8;
#else
    // The least is 24 bytes: 16 of mark, 4 of version and 4 of checksum. With fewer, the version
    // and the checksum would share bytes.
    const bool damaged = bytes.size() < Magic.size() + 8 || tail.number<uint32_t>() != crc32(body);
#endif
    if (damaged) {
        return std::string(
            "the checkpoint is damaged or cut short (its checksum does not match its contents)");
    }
    // A raster may take 1 GiB, 268,435,456 pixels of 4 bytes, so running out of memory is turned
    // into a message; what was read so far is freed on the way out.
    try {
        // Begins after the mark and version, 20 bytes in, and ends before the checksum, so that
        // left() is 0 exactly when all has been read.
        Reader r(body.substr(Magic.size() + 4));
        Checkpoint c;
        c.sim = std::make_unique<TSimulation>();
        const uint8_t program = r.number<uint8_t>();
        if (program > 1) return std::string("the checkpoint names no program");
        c.spec.program = program == 1 ? TProgram::AntsOnly : TProgram::Full;
        // The simulation needs the program as well, and readState() does not set it.
        c.sim->Program = c.spec.program;
        c.spec.seed = r.number<uint32_t>();
        c.spec.stopped = r.flag();
        const uint32_t settings = r.number<uint32_t>();
        // A setting takes 5 bytes, one for its id and four for its value, so 100 bytes left can
        // hold 20 at most.
        if (settings > MaxListed || settings > r.left() / 5)
            return std::string("the checkpoint is damaged");
        for (uint32_t i = 0; i < settings; ++i) {
            const uint8_t id = r.number<uint8_t>();
            const int32_t value = r.number<int32_t>();
            if (id >= Settings.size())
                return std::string("the checkpoint names an unknown setting");
            const TSetting& s = Settings[id];
            if (value < s.Min || value > s.Max) return std::string("the checkpoint is damaged");
            c.spec.settings.push_back({s.Id, value});
        }
        // Below version 2 there is no world text, and reading one would take the tick's first
        // bytes for its length.
        if (version >= 2) {
            c.spec.world = r.text();
            if (r.failed()) return std::string("the checkpoint is damaged");
        }
        c.tick = r.number<uint64_t>();
        // No tick can follow the last one a run counts.
        if (c.tick == UINT64_MAX) return std::string("the checkpoint's tick is past the last");
        c.foodStart = r.number<uint64_t>();
        const uint32_t values = r.number<uint32_t>();
        // None when saved before the first tick, else one for each statistics column.
        if (values != 0 && values != StartColumns) {
            return "the checkpoint holds " + std::to_string(values) +
                   " values at the start where a run has " + std::to_string(StartColumns);
        }
        if (values > r.left() / 8) return std::string("the checkpoint is damaged");
        for (uint32_t i = 0; i < values; ++i)
            c.startValues.push_back(r.number<uint64_t>());
        readState(r, *c.sim);
        // Asked before the ranges are tested, since missing bytes read as 0 and would be reported
        // as a parameter out of range.
        if (r.failed()) return std::string("the checkpoint is damaged");
        if (!parametersPossible(c.sim->Params))
            return std::string("the checkpoint's parameters are out of their settings' ranges");
        if (!statePossible(*c.sim)) {
            return std::string(
                "the checkpoint holds an agent or pixel no run can make (a colour beyond 24 "
                "bits, a heading beyond 7)");
        }
        const uint32_t controls = r.number<uint32_t>();
        // A control takes at least 5 bytes: 4 for the length of its text and 1 for the picture's
        // flag.
        if (controls > MaxListed || controls > r.left() / 5)
            return std::string("the checkpoint is damaged");
        for (uint32_t i = 0; i < controls; ++i) {
            Control control;
            const std::string text = r.text();
            if (auto error = parseControl(text, control)) {
                return "the checkpoint holds a control that cannot be read: " + oneLine(*error);
            }
            // Written as this program writes it, so that the checkpoint saved again is the same.
            if (controlText(control) != text) {
                return "the checkpoint holds a control not written as this program writes it: " +
                       oneLine(text);
            }
            // Equal ticks are allowed: saved at tick 50, controls at 50, 50 and 80 pass, while 80
            // then 60, or one at 49, is refused.
            if (control.tick < c.tick ||
                (!c.controls.empty() && control.tick < c.controls.back().tick)) {
                return std::string("the checkpoint's controls are out of order");
            }
            std::shared_ptr<TWorld> picture;
            if (r.flag()) {
                picture = std::make_shared<TWorld>();
                if (!r.raster(*picture)) return std::string("the checkpoint is damaged");
                if (!rasterPossible(*picture)) {
                    return std::string(
                        "the checkpoint holds a picture to load with a colour beyond 24 bits");
                }
            }
            // A load must have its picture, and another kind of control must have none.
            if ((control.kind == ControlKind::Load) != (picture != nullptr)) {
                return std::string("the checkpoint is damaged");
            }
            c.controls.push_back(std::move(control));
            // Null for a control that loads nothing, so that pictures and controls keep the same
            // places.
            c.pictures.push_back(std::move(picture));
        }
        // Bytes left over are refused as well as missing ones.
        if (r.failed() || r.left() != 0) return std::string("the checkpoint is damaged");
        checkpoint = std::move(c);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::string("not enough memory to read the checkpoint");
    }
}

}  // namespace sotrilka::run
