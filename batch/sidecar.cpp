// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/sidecar.h"

#include <nettle/sha2.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "batch/sweep.h"
#include "observe/decimal.h"
#include "picture/output_file.h"
#include "sotrilka/version.h"

namespace sotrilka::batch {

namespace {

QString text(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string stdText(const QJsonValue& v) {
    return v.toString().toStdString();
}

QJsonArray textArray(const std::vector<std::string>& items) {
    QJsonArray array;
    for (const std::string& item : items)
        array.append(text(item));
    return array;
}

std::optional<std::string> hashWorld(const std::string& name, SidecarWorld& world) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "Cannot read world " + name + ": " + std::strerror(errno);
    sha256_ctx hash;
    sha256_init(&hash);
    char buffer[1 << 16];
    world = {name, 0, {}};
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto n = static_cast<size_t>(in.gcount());
        sha256_update(&hash, n, reinterpret_cast<const uint8_t*>(buffer));
        world.size += n;
    }
    if (in.bad()) return "Cannot read world " + name + ": " + std::strerror(errno);
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&hash, sizeof digest, digest);
    static constexpr char Hex[] = "0123456789abcdef";
    world.sha256.clear();
    for (const uint8_t byte : digest) {
        world.sha256.push_back(Hex[byte >> 4]);
        world.sha256.push_back(Hex[byte & 15]);
    }
    return std::nullopt;
}

// Qt's JSON keeps a whole number exactly only up to 2^63 - 1. A larger one is written as a
// marked string that the text then gets back as its digits, and read from a number token
// that is marked the same way before the text is parsed. (The mark is two control
// characters, and only the values of the keys that hold counts are taken back.)
constexpr std::string_view BigMark = "\x01\x02";
constexpr std::string_view BigMarkJson = "\"\\u0001\\u0002";

QJsonValue unsignedValue(uint64_t n) {
    if (n <= static_cast<uint64_t>(INT64_MAX)) return static_cast<qint64>(n);
    return QString::fromLatin1(BigMark.data(), BigMark.size()) + QString::number(n);
}

constexpr std::string_view CountKeys[] = {"size", "ticks", "runs", "stats_every", "number"};

std::string unmarkBigNumbers(std::string json) {
    for (size_t at = 0; (at = json.find(BigMarkJson, at)) != std::string::npos;) {
        const size_t digits = at + BigMarkJson.size();
        const size_t end = json.find_first_not_of("0123456789", digits);
        // Only the value of a key that holds a count, never a string that starts alike.
        const bool count = std::any_of(std::begin(CountKeys), std::end(CountKeys), [&](auto key) {
            const std::string before = "\"" + std::string(key) + "\": ";
            return at >= before.size() &&
                   json.compare(at - before.size(), before.size(), before) == 0;
        });
        if (!count || end == std::string::npos || json[end] != '"' || end == digits) {
            at = digits;
            continue;
        }
        json.erase(end, 1);
        json.erase(at, BigMarkJson.size());
    }
    return json;
}

// Number tokens of more than 18 digits, outside strings, become marked strings.
std::string markBigNumbers(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (size_t i = 0; i < json.size();) {
        const char c = json[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, json.size());
            out.append(json, i, end - i);
            i = end;
            continue;
        }
        size_t end = i;
        while (end < json.size() && json[end] >= '0' && json[end] <= '9')
            ++end;
        const bool wholeToken = end < json.size() ? std::strchr(".eE", json[end]) == nullptr : true;
        const bool signedOrPart =
            i > 0 && (json[i - 1] == '-' || json[i - 1] == '.' || json[i - 1] == 'e' ||
                      json[i - 1] == 'E' || json[i - 1] == '+');
        if (end - i > 18 && wholeToken && !signedOrPart) {
            out += BigMarkJson;
            out.append(json, i, end - i);
            out += '"';
            i = end;
        } else if (end > i) {
            out.append(json, i, end - i);
            i = end;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// A whole number from 0 to `max`, written by unsignedValue.
bool readUnsigned(const QJsonValue& v, uint64_t max, uint64_t& n) {
    if (v.isString()) {
        const std::string text = v.toString().toStdString();
        if (!text.starts_with(BigMark)) return false;
        const char* digits = text.data() + BigMark.size();
        if (digits == text.data() + text.size() || *digits < '0' || *digits > '9') return false;
        const auto [end, ec] = std::from_chars(digits, text.data() + text.size(), n);
        return ec == std::errc() && end == text.data() + text.size() && n <= max;
    }
    const qint64 whole = v.toInteger(-1);
    n = static_cast<uint64_t>(whole);
    return v.isDouble() && whole >= 0 && n <= max;
}

}  // namespace

std::string settingText(const SettingValue& value) {
    std::string text = std::string(value.setting->Name) + "=";
    observe::appendDecimal(int64_t{value.value}, text);
    return text;
}

std::string sidecarPath(const std::string& output) {
    return output + ".json";
}

std::optional<std::string> makeSidecar(const BatchOptions& options, Sidecar& sidecar) {
    sidecar = {};
    sidecar.program = options.lite ? "lite" : "full";
    sidecar.version = std::string(FullVersion);
    sidecar.commandLine = options.commandLine;
    const std::vector<std::string> single = {options.from.empty() ? options.world : options.from};
    const std::vector<std::string>& files = options.worlds.empty() ? single : options.worlds;
    for (size_t w = 0; w < files.size(); ++w) {
        SidecarWorld world;
        if (auto error = hashWorld(files[w], world)) return error;
        if (w < options.worldNames.size()) world.name = options.worldNames[w];
        sidecar.worlds.push_back(world);
    }
    sidecar.seed = options.seed;
    sidecar.seeds = options.seeds;
    for (const SettingValue& s : options.settings)
        sidecar.settings.push_back(settingText(s));
    for (const TimedAction& a : options.actions) {
        sidecar.actions.push_back(a.text);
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
    sidecar.ticks = options.ticks;
    sidecar.stopped = options.stopped;
    sidecar.runs = combinationCount(options);
    sidecar.shardIndex = options.shardIndex;
    sidecar.shardCount = options.shardCount;
    sidecar.date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    sidecar.statsEvery = options.statsEvery;
    sidecar.experiment = options.experiment;
    sidecar.experimentText = options.experimentText;
    if (!options.from.empty()) sidecar.from = Sidecar::From{options.fromTick, options.world};
    return std::nullopt;
}

std::optional<std::string> writeSidecar(const std::string& path, const Sidecar& sidecar) {
    auto filesArray = [](const std::vector<SidecarWorld>& files) {
        QJsonArray array;
        for (const SidecarWorld& w : files) {
            array.append(QJsonObject{{"name", text(w.name)},
                                     {"size", unsignedValue(w.size)},
                                     {"sha256", text(w.sha256)}});
        }
        return array;
    };
    const QJsonArray worlds = filesArray(sidecar.worlds);
    QJsonObject object{
        {"program", text(sidecar.program)},
        {"version", text(sidecar.version)},
        {"command_line", textArray(sidecar.commandLine)},
        {"worlds", worlds},
        {"seed", static_cast<qint64>(sidecar.seed)},
        {"seeds", static_cast<qint64>(sidecar.seeds)},
        {"settings", textArray(sidecar.settings)},
        {"sweeps", textArray(sidecar.sweeps)},
        {"actions", textArray(sidecar.actions)},
        {"loads", filesArray(sidecar.loads)},
        {"until", textArray(sidecar.until)},
        {"events", textArray(sidecar.events)},
        {"ticks", unsignedValue(sidecar.ticks)},
        {"stopped", sidecar.stopped},
        {"runs", unsignedValue(sidecar.runs)},
        {"shard", QJsonObject{{"index", static_cast<qint64>(sidecar.shardIndex)},
                              {"count", static_cast<qint64>(sidecar.shardCount)}}},
        {"date", text(sidecar.date)},
        {"stats_every", unsignedValue(sidecar.statsEvery)},
    };
    if (sidecar.run) {
        const SidecarRun& r = *sidecar.run;
        object.insert("run", QJsonObject{{"number", unsignedValue(r.number)},
                                         {"world", text(r.world)},
                                         {"seed", static_cast<qint64>(r.seed)},
                                         {"swept", textArray(r.swept)}});
    }
    if (sidecar.from) {
        object.insert("from", QJsonObject{{"tick", unsignedValue(sidecar.from->tick)},
                                          {"world", text(sidecar.from->world)}});
    }
    if (!sidecar.experiment.empty()) {
        object.insert("experiment", QJsonObject{{"file", text(sidecar.experiment)},
                                                {"contents", text(sidecar.experimentText)}});
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return WriteWholeFile(path, unmarkBigNumbers(bytes.toStdString()));
}

std::optional<std::string> writeSidecarBeside(const std::string& output, const Sidecar& sidecar) {
    struct stat info {};
    if (::stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return std::nullopt;
    return writeSidecar(sidecarPath(output), sidecar);
}

SidecarRead readSidecar(const std::string& path) {
    SidecarRead result;
    // Only a regular file is read: a device or a FIFO could block or never end.
    struct stat info {};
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
    const std::string content = markBigNumbers(bytes.str());
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(content.data(), static_cast<qsizetype>(content.size())), &parseError);
    if (!document.isObject()) {
        result.error =
            "Sidecar " + path + " is not a JSON object: " + parseError.errorString().toStdString();
        return result;
    }
    const QJsonObject o = document.object();
    std::string bad;
    auto need = [&](const char* key, bool ok) {
        if (!ok && bad.empty()) bad = key;
    };
    auto number = [&](const QJsonObject& from, const char* key, auto& target, uint64_t max) {
        uint64_t n = 0;
        need(key, readUnsigned(from.value(key), max, n));
        target = static_cast<std::remove_reference_t<decltype(target)>>(n);
    };
    auto texts = [&](const char* key, std::vector<std::string>& target) {
        const QJsonValue v = o.value(key);
        need(key, v.isArray());
        for (const QJsonValue item : v.toArray()) {
            need(key, item.isString());
            target.push_back(stdText(item));
        }
    };
    Sidecar& s = result.sidecar;
    need("program", o.value("program").isString());
    s.program = stdText(o.value("program"));
    need("version", o.value("version").isString());
    s.version = stdText(o.value("version"));
    texts("command_line", s.commandLine);
    auto files = [&](const char* key, std::vector<SidecarWorld>& target) {
        need(key, o.value(key).isArray());
        for (const QJsonValue item : o.value(key).toArray()) {
            const QJsonObject w = item.toObject();
            SidecarWorld world;
            need(key, w.value("name").isString() && w.value("sha256").isString());
            world.name = stdText(w.value("name"));
            world.sha256 = stdText(w.value("sha256"));
            number(w, "size", world.size, UINT64_MAX);
            target.push_back(world);
        }
    };
    files("worlds", s.worlds);
    // Written by later versions only: a sidecar without them had none.
    if (o.contains("loads")) files("loads", s.loads);
    if (o.contains("until")) texts("until", s.until);
    if (o.contains("events")) texts("events", s.events);
    number(o, "seed", s.seed, UINT32_MAX);
    number(o, "seeds", s.seeds, UINT32_MAX);
    texts("settings", s.settings);
    texts("sweeps", s.sweeps);
    if (o.contains("actions")) texts("actions", s.actions);
    number(o, "ticks", s.ticks, UINT64_MAX);
    need("stopped", o.value("stopped").isBool());
    s.stopped = o.value("stopped").toBool();
    number(o, "runs", s.runs, UINT64_MAX);
    const QJsonObject shard = o.value("shard").toObject();
    number(shard, "index", s.shardIndex, UINT32_MAX);
    number(shard, "count", s.shardCount, UINT32_MAX);
    need("shard", s.shardCount >= 1 && s.shardIndex < s.shardCount);
    s.date = stdText(o.value("date"));
    if (o.contains("stats_every")) number(o, "stats_every", s.statsEvery, UINT64_MAX);
    if (o.contains("run")) {
        const QJsonObject r = o.value("run").toObject();
        SidecarRun& run = s.run.emplace();
        number(r, "number", run.number, UINT64_MAX);
        need("run", r.value("world").isString());
        run.world = stdText(r.value("world"));
        number(r, "seed", run.seed, UINT32_MAX);
        for (const QJsonValue item : r.value("swept").toArray())
            run.swept.push_back(stdText(item));
    }
    if (o.contains("experiment")) {
        const QJsonObject e = o.value("experiment").toObject();
        need("experiment", e.value("file").isString() && e.value("contents").isString());
        s.experiment = stdText(e.value("file"));
        s.experimentText = stdText(e.value("contents"));
    }
    if (o.contains("from")) {
        const QJsonObject f = o.value("from").toObject();
        need("from", f.value("world").isString());
        Sidecar::From from;
        number(f, "tick", from.tick, UINT64_MAX);
        from.world = stdText(f.value("world"));
        s.from = from;
    }
    if (!bad.empty()) result.error = "Sidecar " + path + " has no valid \"" + bad + "\"";
    return result;
}

std::optional<std::string> sweepDifference(const Sidecar& a, const Sidecar& b) {
    if (a.program != b.program) return "program";
    if (a.version != b.version) return "version";
    if (a.worlds.size() != b.worlds.size()) return "worlds";
    for (size_t i = 0; i < a.worlds.size(); ++i) {
        const SidecarWorld& wa = a.worlds[i];
        const SidecarWorld& wb = b.worlds[i];
        if (wa.name != wb.name || wa.size != wb.size || wa.sha256 != wb.sha256) return "world";
    }
    if (a.seed != b.seed) return "seed";
    if (a.seeds != b.seeds) return "seeds";
    if (a.settings != b.settings) return "settings";
    if (a.sweeps != b.sweeps) return "sweeps";
    if (a.actions != b.actions) return "actions";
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
    if (a.ticks != b.ticks) return "ticks";
    if (a.stopped != b.stopped) return "stopped";
    if (a.runs != b.runs) return "runs";
    return std::nullopt;
}

}  // namespace sotrilka::batch
