// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/sidecar.h"

#include <nettle/sha2.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "batch/sweep.h"
#include "observe/decimal.h"
#include "observe/trace.h"
#include "picture/output_file.h"
#include "sotrilka/version.h"

namespace sotrilka::batch {

namespace {

using Json = nlohmann::json;

// Streams the file in 64 KiB blocks, so a large world need not fit in memory. The size is the
// count of the bytes hashed, so size and hash describe the same read. On a failure `world` may be
// left half filled, and the caller must drop it.
std::optional<std::string> hashWorld(const std::string& name, SidecarWorld& world) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "Cannot read world " + name + ": " + std::strerror(errno);
    sha256_ctx hash;
    sha256_init(&hash);
    char buffer[1 << 16];
    world = {name, 0, {}};
    // The last read usually comes up short and ends the loop, yet its bytes still count: a file of
    // 100000 bytes is hashed as 65536 and then 34464. After an exact multiple of the block, one
    // more read adds 0 bytes.
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto n = static_cast<size_t>(in.gcount());
        sha256_update(&hash, n, reinterpret_cast<const uint8_t*>(buffer));
        world.size += n;
    }
    // The loop ends on a read error as well as at the end of the file. Only the bad bit tells them
    // apart; without this test the hash of a part would pass for the hash of the whole.
    if (in.bad()) return "Cannot read world " + name + ": " + std::strerror(errno);
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&hash, sizeof digest, digest);
    static constexpr char Hex[] = "0123456789abcdef";
    world.sha256.clear();
    for (const uint8_t byte : digest) {
        // High half first: the byte 0xa7 becomes "a7", and the 32 bytes of the digest become 64
        // digits.
        world.sha256.push_back(Hex[byte >> 4]);
        world.sha256.push_back(Hex[byte & 15]);
    }
    return std::nullopt;
}

// The text of a JSON string: quotes and backslashes escaped, control characters as
// \b \f \n \r \t or \u00XX, bytes that are no UTF-8 as U+FFFD.
std::string quoted(const std::string& text) {
    // With the default handler dump() throws on bytes that are no UTF-8, which a file name or an
    // argument may hold.
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The layout sidecars have always had: keys in order, four spaces a level, "key": value,
// and an empty array or object on two lines.
void appendJson(const Json& value, size_t depth, std::string& out) {
    // The caller has already indented the line on which the value starts, so the padding serves
    // only the lines below it: at depth 1 the closing bracket stands after four spaces and the
    // members after eight.
    const std::string pad(4 * depth, ' ');
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        out += object ? "{\n" : "[\n";
        size_t left = value.size();
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += pad + "    ";
            if (object) out += quoted(it.key()) + ": ";
            appendJson(*it, depth + 1, out);
            // JSON allows no comma after the last item, hence the countdown. An empty container
            // skips the loop, which leaves its two brackets on two lines.
            out += --left == 0 ? "\n" : ",\n";
        }
        out += pad + (object ? "}" : "]");
    } else if (value.is_string()) {
        out += quoted(value.get_ref<const std::string&>());
    } else {
        // Numbers, booleans and null hold no text, so the plain dump cannot meet broken UTF-8
        // here.
        out += value.dump();
    }
}

// Starts from an explicit array, so that an empty list is written as an array. A default Json
// would be null, which readSidecar refuses for a list.
Json textArray(const std::vector<std::string>& items) {
    Json array = Json::array();
    for (const std::string& item : items)
        array.push_back(item);
    return array;
}

// A whole number from 0 to `max`.
bool readUnsigned(const Json* v, uint64_t max, uint64_t& n) {
    // The parser marks only whole numbers without a sign as unsigned, so -1, 5.0 and "5" are all
    // refused. `n` is set even when it is past `max`, so the result must be looked at first.
    if (v == nullptr || !v->is_number_unsigned()) return false;
    n = v->get<uint64_t>();
    return n <= max;
}

// Gives null for a missing key and also for a value that is no object, so nested lookups need no
// type check before them. The pointer leads into `object` and lasts no longer than it does.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A missing or mistyped value becomes an empty string. Where that matters, the caller tests the
// value as well, since the result alone does not show it.
std::string textOf(const Json* v) {
    return v != nullptr && v->is_string() ? v->get<std::string>() : std::string();
}

}  // namespace

std::string utcDate() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // Fills the local `utc`, where plain gmtime would return storage shared by the whole process.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string settingText(const SettingValue& value) {
    std::string text = std::string(value.setting->Name) + "=";
    observe::appendDecimal(int64_t{value.value}, text);
    return text;
}

std::string sidecarPath(const std::string& output) {
    return output + ".json";
}

// Hashes each input file again from disk and copies the rest from the options. It returns at the
// first file it cannot read, leaving `sidecar` partly filled. The `run` field stays empty here.
std::optional<std::string> makeSidecar(const BatchOptions& options, Sidecar& sidecar) {
    sidecar = {};
    sidecar.program = options.lite ? "lite" : "full";
    sidecar.version = std::string(FullVersion);
    sidecar.hashes = observe::TraceHashName;
    sidecar.commandLine = options.commandLine;
    std::vector<std::string> single = {options.from.empty() ? options.world : options.from};
    // Checkpoints take the place of the single file. Their entries are added in the same order as
    // their files, because a checkpoint and its hashed file are matched by position.
    if (options.checkpoints) {
        single.clear();
        for (const run::SweepCheckpoint& c : *options.checkpoints) {
            single.push_back(c.file);
            SidecarCheckpoint& s = sidecar.checkpoints.emplace_back();
            s.world = c.world;
            s.seed = c.seed;
            s.tick = c.tick;
            for (const run::SettingValue& v : c.settings)
                s.settings.push_back(settingText({&SettingOf(v.id), v.value}));
        }
    }
    const std::vector<std::string>& files = options.worlds.empty() ? single : options.worlds;
    for (size_t w = 0; w < files.size(); ++w) {
        SidecarWorld world;
        if (auto error = hashWorld(files[w], world)) return error;
        // hashWorld has set the name to the path; a name from the options replaces it, and a
        // checkpoint's own name replaces both. The name is part of what sweepDifference compares.
        // A list of names shorter than the files leaves the remaining paths in place.
        if (w < options.worldNames.size()) world.name = options.worldNames[w];
        if (options.checkpoints) world.name = (*options.checkpoints)[w].name;
        sidecar.worlds.push_back(world);
    }
    sidecar.seed = options.seed;
    sidecar.seeds = options.seeds;
    for (const SettingValue& s : options.settings)
        sidecar.settings.push_back(settingText(s));
    for (const TimedAction& a : options.actions) {
        sidecar.actions.push_back(a.text);
        // Only a load reads a file. Its bytes are hashed because the action's text stays the same
        // when the picture behind it changes.
        if (a.control.kind != run::ControlKind::Load) continue;
        SidecarWorld picture;
        if (auto error = hashWorld(a.control.file, picture)) return error;
        picture.name = a.control.file;
        sidecar.loads.push_back(picture);
    }
    for (const run::Condition& c : options.until)
        sidecar.until.push_back(c.text);
    for (const NamedCondition& e : options.events)
        sidecar.events.push_back(e.name + "=" + e.condition.text);
    for (const SweepRange& s : options.sweeps)
        sidecar.sweeps.push_back(s.text);
    for (const observe::Region& r : options.areas.regions)
        sidecar.regions.push_back(observe::regionText(r));
    sidecar.patches = options.areas.patches;
    sidecar.ticks = options.ticks;
    sidecar.stopped = options.stopped;
    // Counts the whole sweep and not this shard, so that the parts of one sweep agree on it.
    sidecar.runs = combinationCount(options);
    sidecar.shardIndex = options.shardIndex;
    sidecar.shardCount = options.shardCount;
    sidecar.date = utcDate();
    sidecar.statsEvery = options.statsEvery;
    sidecar.experiment = options.experiment;
    sidecar.experimentText = options.experimentText;
    // For one checkpoint the hashed file is the checkpoint itself, so the world its run started on
    // is kept here. A folder's checkpoints carry theirs in their own entries.
    if (!options.from.empty() && !options.fromFolder) {
        sidecar.from = Sidecar::From{options.fromTick, options.world};
    }
    return std::nullopt;
}

// Builds the whole object first, then its text, and hands that over in one write. The optional
// keys are left out when they have nothing to say, and readSidecar then keeps the defaults of
// Sidecar.
std::optional<std::string> writeSidecar(const std::string& path, const Sidecar& sidecar) {
    auto filesArray = [](const std::vector<SidecarWorld>& files) {
        Json array = Json::array();
        for (const SidecarWorld& w : files)
            array.push_back({{"name", w.name}, {"size", w.size}, {"sha256", w.sha256}});
        return array;
    };
    // A braced list made only of pairs that begin with a string becomes an object, at the inner
    // levels too. The order here does not reach the file, as the library's default object keeps
    // its keys sorted.
    Json object{
        {"program", sidecar.program},
        {"version", sidecar.version},
        {"command_line", textArray(sidecar.commandLine)},
        {"worlds", filesArray(sidecar.worlds)},
        {"seed", sidecar.seed},
        {"seeds", sidecar.seeds},
        {"settings", textArray(sidecar.settings)},
        {"sweeps", textArray(sidecar.sweeps)},
        {"actions", textArray(sidecar.actions)},
        {"loads", filesArray(sidecar.loads)},
        {"until", textArray(sidecar.until)},
        {"events", textArray(sidecar.events)},
        {"ticks", sidecar.ticks},
        {"stopped", sidecar.stopped},
        {"runs", sidecar.runs},
        {"shard", {{"index", sidecar.shardIndex}, {"count", sidecar.shardCount}}},
        {"date", sidecar.date},
        {"stats_every", sidecar.statsEvery},
    };
    // Named from the hashes after the first ones on; a sidecar that names none had those.
    if (sidecar.hashes != LegacyHashes) object["hashes"] = sidecar.hashes;
    // Only when given, so that a sidecar of a sweep without them is as it always was.
    if (!sidecar.regions.empty()) object["regions"] = textArray(sidecar.regions);
    // Written only when true; a reader takes the missing key as false.
    if (sidecar.patches) object["patches"] = true;
    if (sidecar.run) {
        const SidecarRun& r = *sidecar.run;
        object["run"] = {{"number", r.number},
                         {"world", r.world},
                         {"seed", r.seed},
                         {"swept", textArray(r.swept)}};
    }
    // One entry for each world, in the same order; readSidecar refuses a file in which the two
    // counts differ.
    if (!sidecar.checkpoints.empty()) {
        Json array = Json::array();
        for (const SidecarCheckpoint& c : sidecar.checkpoints) {
            array.push_back({{"world", c.world},
                             {"seed", c.seed},
                             {"tick", c.tick},
                             {"settings", textArray(c.settings)}});
        }
        object["checkpoints"] = array;
    }
    if (sidecar.from)
        object["from"] = {{"tick", sidecar.from->tick}, {"world", sidecar.from->world}};
    // The file's name and its contents go together, since readSidecar asks for both once the key
    // is there.
    if (!sidecar.experiment.empty()) {
        object["experiment"] = {{"file", sidecar.experiment}, {"contents", sidecar.experimentText}};
    }
    std::string text;
    appendJson(object, 0, text);
    return WriteWholeFile(path, text + "\n");
}

std::optional<std::string> writeSidecarBeside(const std::string& output, const Sidecar& sidecar) {
    struct stat info {};
    // Leaving out the sidecar counts as success. stat follows links, so a link to a regular file
    // gets one, and a failed stat does not hold back the write.
    if (::stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return std::nullopt;
    return writeSidecar(sidecarPath(output), sidecar);
}

// Reads on past a bad field, filling in a default or an empty value, and reports only the first
// one at the end. The sidecar is therefore filled even when `error` is set, and the caller must
// look at `error` before using it.
SidecarRead readSidecar(const std::string& path) {
    SidecarRead result;
    // Only a regular file is read: a device or a FIFO could block or never end.
    struct stat info {};
    // A failed stat falls through, so that the open below reports a missing file with its reason.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        result.error = "Cannot open file " + path;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "Cannot read sidecar " + path + ": " + std::strerror(errno);
        return result;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Json o;
    try {
        // An empty file ends up here as empty text, which the parser refuses like any broken JSON.
        o = Json::parse(bytes.str());
    } catch (const Json::parse_error& error) {
        // parse_error derives from Json::exception, so it has to be caught before the general
        // case; only it knows the byte.
        result.error = "Sidecar " + path + " is not a JSON object: it cannot be read at byte " +
                       std::to_string(error.byte);
        return result;
    } catch (const Json::exception&) {
        // A number past what a double holds, say.
        result.error = "Sidecar " + path + " is not a JSON object: it holds a number too large";
        return result;
    }
    if (!o.is_object()) {
        result.error = "Sidecar " + path + " is not a JSON object";
        return result;
    }
    std::string bad;
    // Keeps the first key that fails, so the order of the checks below decides which field the
    // message names.
    auto need = [&](const char* key, bool ok) {
        if (!ok && bad.empty()) bad = key;
    };
    auto isText = [](const Json* v) { return v != nullptr && v->is_string(); };
    // `max` must fit the target's type, as the cast would otherwise cut the value: a seed of
    // 4294967296 is reported as bad, though the target then holds 0. The inner key is the one
    // reported, so a world with a wrong size gives "size" and not "worlds".
    auto number = [&](const Json& from, const char* key, auto& target, uint64_t max) {
        uint64_t n = 0;
        need(key, readUnsigned(member(from, key), max, n));
        target = static_cast<std::remove_reference_t<decltype(target)>>(n);
    };
    auto texts = [&](const Json& from, const char* key, std::vector<std::string>& target) {
        const Json* v = member(from, key);
        need(key, v != nullptr && v->is_array());
        if (v == nullptr || !v->is_array()) return;
        for (const Json& item : *v) {
            // An item that is no string marks the list as bad but still adds an empty text, so the
            // list keeps its length.
            need(key, item.is_string());
            target.push_back(textOf(&item));
        }
    };
    Sidecar& s = result.sidecar;
    need("program", isText(member(o, "program")));
    s.program = textOf(member(o, "program"));
    need("version", isText(member(o, "version")));
    s.version = textOf(member(o, "version"));
    // Named since the hashes changed: a sidecar without the name had the first ones.
    if (member(o, "hashes") != nullptr) {
        need("hashes", isText(member(o, "hashes")));
        s.hashes = textOf(member(o, "hashes"));
    }
    texts(o, "command_line", s.commandLine);
    // An entry that is no object has no members to find, so it is reported as bad instead of
    // making the library throw.
    auto files = [&](const char* key, std::vector<SidecarWorld>& target) {
        const Json* v = member(o, key);
        need(key, v != nullptr && v->is_array());
        if (v == nullptr || !v->is_array()) return;
        for (const Json& w : *v) {
            SidecarWorld world;
            need(key, isText(member(w, "name")) && isText(member(w, "sha256")));
            world.name = textOf(member(w, "name"));
            world.sha256 = textOf(member(w, "sha256"));
            number(w, "size", world.size, UINT64_MAX);
            target.push_back(world);
        }
    };
    files("worlds", s.worlds);
    // Written by later versions only: a sidecar without them had none.
    if (o.contains("loads")) files("loads", s.loads);
    if (o.contains("until")) texts(o, "until", s.until);
    if (o.contains("events")) texts(o, "events", s.events);
    if (o.contains("regions")) texts(o, "regions", s.regions);
    if (const Json* patches = member(o, "patches"); patches != nullptr) {
        need("patches", patches->is_boolean());
        s.patches = patches->is_boolean() && patches->get<bool>();
    }
    number(o, "seed", s.seed, UINT32_MAX);
    number(o, "seeds", s.seeds, UINT32_MAX);
    texts(o, "settings", s.settings);
    texts(o, "sweeps", s.sweeps);
    if (o.contains("actions")) texts(o, "actions", s.actions);
    number(o, "ticks", s.ticks, UINT64_MAX);
    const Json* stopped = member(o, "stopped");
    need("stopped", stopped != nullptr && stopped->is_boolean());
    s.stopped = stopped != nullptr && stopped->is_boolean() && stopped->get<bool>();
    number(o, "runs", s.runs, UINT64_MAX);
    // Stands in for a missing shard, so that the two reads below fail in the ordinary way and
    // "index" is reported.
    static const Json NoObject = Json::object();
    const Json* shardValue = member(o, "shard");
    const Json& shard = shardValue != nullptr ? *shardValue : NoObject;
    number(shard, "index", s.shardIndex, UINT32_MAX);
    number(shard, "count", s.shardCount, UINT32_MAX);
    // The index counts from 0: with a count of 4 it may be 0 to 3. A count of 0 fails as well.
    need("shard", s.shardCount >= 1 && s.shardIndex < s.shardCount);
    // Not required: without a date the field stays empty and no error is set.
    s.date = textOf(member(o, "date"));
    if (o.contains("stats_every")) number(o, "stats_every", s.statsEvery, UINT64_MAX);
    // The test comes first because [] on an object that can be changed would add the missing key
    // as null.
    if (o.contains("run")) {
        const Json& r = o["run"];
        SidecarRun& run = s.run.emplace();
        number(r, "number", run.number, UINT64_MAX);
        need("run", isText(member(r, "world")));
        run.world = textOf(member(r, "world"));
        number(r, "seed", run.seed, UINT32_MAX);
        // Read leniently: a missing or mistyped list leaves `swept` empty without an error.
        if (const Json* swept = member(r, "swept"); swept != nullptr && swept->is_array()) {
            for (const Json& item : *swept)
                run.swept.push_back(textOf(&item));
        }
    }
    if (o.contains("experiment")) {
        const Json& e = o["experiment"];
        need("experiment", isText(member(e, "file")) && isText(member(e, "contents")));
        s.experiment = textOf(member(e, "file"));
        s.experimentText = textOf(member(e, "contents"));
    }
    if (const Json* checkpoints = member(o, "checkpoints"); checkpoints != nullptr) {
        need("checkpoints", checkpoints->is_array());
        // A value that is no array, already marked as bad, gives an empty loop. The conditional
        // makes a temporary copy, which the range-for keeps alive until the loop ends.
        for (const Json& c : checkpoints->is_array() ? *checkpoints : Json::array()) {
            SidecarCheckpoint& read = s.checkpoints.emplace_back();
            need("checkpoints", isText(member(c, "world")));
            read.world = textOf(member(c, "world"));
            number(c, "seed", read.seed, UINT32_MAX);
            number(c, "tick", read.tick, UINT64_MAX);
            texts(c, "settings", read.settings);
        }
        // Entries and worlds are matched by position, so each world needs exactly one entry.
        need("checkpoints", s.checkpoints.size() == s.worlds.size());
    }
    if (o.contains("from")) {
        const Json& f = o["from"];
        need("from", isText(member(f, "world")));
        Sidecar::From from;
        number(f, "tick", from.tick, UINT64_MAX);
        from.world = textOf(member(f, "world"));
        s.from = from;
    }
    // The inner checks also land here, so the key named may belong to a nested object.
    if (!bad.empty()) result.error = "Sidecar " + path + " has no valid \"" + bad + "\"";
    return result;
}

// Compares field by field and stops at the first difference, taking `a` as the one expected: the
// message on hashes gives the value of `b`, then that of `a`. The lists are compared in order, so
// the same settings given in another order count as a different sweep.
std::optional<std::string> sweepDifference(const Sidecar& a, const Sidecar& b) {
    // First, as the likeliest reason when versions differ too.
    if (a.hashes != b.hashes) return "hashes: " + b.hashes + ", not " + a.hashes;
    if (a.program != b.program) return "program";
    if (a.version != b.version) return "version";
    // Equal counts are settled first, as the loop uses one index for both lists.
    if (a.worlds.size() != b.worlds.size()) return "worlds";
    for (size_t i = 0; i < a.worlds.size(); ++i) {
        const SidecarWorld& wa = a.worlds[i];
        const SidecarWorld& wb = b.worlds[i];
        if (wa.name != wb.name || wa.size != wb.size || wa.sha256 != wb.sha256) return "world";
    }
    if (a.checkpoints != b.checkpoints) return "checkpoints";
    if (a.seed != b.seed) return "seed";
    if (a.seeds != b.seeds) return "seeds";
    if (a.settings != b.settings) return "settings";
    if (a.sweeps != b.sweeps) return "sweeps";
    if (a.actions != b.actions) return "actions";
    // The name counts along with the bytes, so the same picture loaded under another path is a
    // difference too.
    if (a.loads.size() != b.loads.size()) return "pictures loaded";
    for (size_t i = 0; i < a.loads.size(); ++i) {
        const SidecarWorld& la = a.loads[i];
        const SidecarWorld& lb = b.loads[i];
        if (la.name != lb.name || la.size != lb.size || la.sha256 != lb.sha256) {
            return "picture loaded by --at (" + la.name + ")";
        }
    }
    if (a.until != b.until) return "until";
    if (a.events != b.events) return "events";
    if (a.regions != b.regions) return "regions";
    if (a.patches != b.patches) return "patches";
    if (a.ticks != b.ticks) return "ticks";
    if (a.stopped != b.stopped) return "stopped";
    if (a.runs != b.runs) return "runs";
    // The `from` field is not compared by itself, but the checkpoint's file is hashed among the
    // worlds, so another checkpoint has already shown up there.
    return std::nullopt;
}

}  // namespace sotrilka::batch
