// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/join.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "batch/aggregate.h"
#include "batch/run.h"
#include "batch/sweep.h"
#include "batch/sweep_plot.h"
#include "observe/decimal.h"
#include "picture/output_file.h"
#include "run/csv.h"

namespace sotrilka::batch {

namespace {

// Text of a file, shown in a message: a line end or another control character in it is
// written as an escape, so that the message stays one line.
std::string shown(std::string_view text) {
    // The byte is tested as unsigned because a plain char may be negative: bytes of 0x80 and up,
    // as in UTF-8 text, would otherwise count as below 0x20 and be escaped. A backslash already in
    // the text is kept as it is, so the result is for reading and not for turning back. Byte 0x1b
    // comes out as \x1b.
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char Hex[] = "0123456789abcdef";
            out += {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
        } else {
            out += c;
        }
    }
    return out;
}

bool parseRun(std::string_view text, uint64_t& run) {
    return observe::parseWhole(text, run);
}

// The sweep a sidecar describes, as options, so that each run's place in its grid is known.
std::optional<std::string> sweepOfSidecar(const Sidecar& s, BatchOptions& options) {
    // The sidecar's fields are spelled out again as command line arguments, so that parseOptions
    // applies the same parsing to them as to a typed command. What the options cannot carry, the
    // checkpoints and their program, is filled in after the parse.
    std::vector<std::string> args;
    if (!s.checkpoints.empty()) {
        // A sweep over checkpoints: their folder is not read again, the sidecar says what
        // each one's runs are.
        args.insert(args.end(), {"--from", "checkpoints/"});
    } else {
        for (const SidecarWorld& w : s.worlds)
            args.insert(args.end(), {"--world", w.name});
        args.insert(args.end(),
                    {"--seed", std::to_string(s.seed), "--seeds", std::to_string(s.seeds)});
    }
    for (const std::string& set : s.settings)
        args.insert(args.end(), {"--set", set});
    for (const std::string& sweep : s.sweeps)
        args.insert(args.end(), {"--sweep", sweep});
    for (const std::string& until : s.until)
        args.insert(args.end(), {"--until", until});
    for (const std::string& event : s.events)
        args.insert(args.end(), {"--event", event});
    for (const std::string& region : s.regions)
        args.insert(args.end(), {"--region", region});
    if (s.patches) args.emplace_back("--patches");
    if (s.program == "lite" && s.checkpoints.empty()) args.emplace_back("--lite");
    args.insert(args.end(), {"--ticks", std::to_string(s.ticks)});
    // The views point into the strings of args, so they are made only after the last insertion; a
    // later one could move the strings.
    const std::vector<std::string_view> views(args.begin(), args.end());
    ParseResult parsed = parseOptions(views);
    if (parsed.error) return shown(*parsed.error);
    options = std::move(parsed.options);
    std::vector<run::SweepCheckpoint> checkpoints;
    for (size_t i = 0; i < s.checkpoints.size(); ++i) {
        const SidecarCheckpoint& c = s.checkpoints[i];
        run::SweepCheckpoint& made = checkpoints.emplace_back();
        // Checkpoint i takes its name from worlds[i], so the two lists must run in parallel.
        made.file = s.worlds[i].name;
        made.name = s.worlds[i].name;
        made.world = c.world;
        made.seed = c.seed;
        made.tick = c.tick;
        for (const std::string& text : c.settings) {
            const size_t equals = text.find('=');
            const TSetting* setting = nullptr;
            int value = 0;
            // The order of the tests matters. Without an equals sign, equals + 1 would wrap to 0,
            // and setting may be dereferenced only once findSetting has found it.
            if (equals == std::string::npos ||
                run::findSetting(std::string_view(text).substr(0, equals), setting) ||
                run::parseSettingValue(*setting, std::string_view(text).substr(equals + 1),
                                       value)) {
                return "its checkpoint " + shown(made.file) + " names the setting " + shown(text);
            }
            made.settings.push_back({setting->Id, value});
        }
        // For a sweep over checkpoints --lite was left out of the arguments above, so the program
        // is set here directly.
        options.lite = s.program == "lite";
    }
    if (!checkpoints.empty()) {
        options.checkpoints =
            std::make_shared<const std::vector<run::SweepCheckpoint>>(std::move(checkpoints));
    }
    // Later checks hand run numbers below s.runs to choiceOf as places in this grid, which holds
    // only if the grid and the sidecar agree on the number of runs.
    if (combinationCount(options) != s.runs) {
        return "its " + std::to_string(s.runs) + " runs are not the grid's " +
               std::to_string(combinationCount(options));
    }
    return std::nullopt;
}

// The first cell of a row that its run does not have in the sweep's grid: its world, seed
// or a setting's value.
std::optional<std::string> offTheGrid(const BatchOptions& grid, uint64_t run,
                                      const std::vector<std::string>& columns,
                                      const std::vector<std::string>& values) {
    // The run number alone fixes what the row must say. Cells are compared as text, so 07 does not
    // match 7, and a column the header lacks is passed over. The caller must have checked that
    // values has as many cells as columns, since a position found in one indexes the other.
    const RunChoice choice = choiceOf(grid, run);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"world", worldName(grid, choice)}, {"seed", std::to_string(choice.seed)}};
    const std::vector<int> settings = settingValues(grid, choice);
    for (size_t i = 0; i < settings.size(); ++i)
        expected.emplace_back(std::string(Settings[i].Name), std::to_string(settings[i]));
    for (const auto& [column, value] : expected) {
        const auto at = std::find(columns.begin(), columns.end(), column);
        if (at != columns.end() && values[static_cast<size_t>(at - columns.begin())] != value) {
            return column + " " + shown(values[static_cast<size_t>(at - columns.begin())]) +
                   " where the sweep has " + shown(value);
        }
    }
    return std::nullopt;
}

// A record as a join writes it: ended by a newline, also when it was read with CRLF.
std::string lfRecord(std::string_view record) {
    // Only the CR of the final line end goes: "3,4\r\n" has 5 characters, and erasing one at
    // position 3 leaves "3,4\n". A CRLF inside a quoted cell stays, being part of the cell's data.
    std::string text(record);
    if (text.ends_with("\r\n")) text.erase(text.size() - 2, 1);
    return text;
}

}  // namespace

// The sidecar is read first because every row is checked against it: its run count, its shard and
// the grid rebuilt from it. Rows go into part one by one, so after an error part may be partly
// filled and must not be used.
std::optional<std::string> readSummaryPart(const std::string& path, SummaryPart& part,
                                           bool keepCutEnd) {
    // Clears what an earlier use left, since rows are added to the map and an old one would look
    // like a duplicate.
    part = {};
    part.path = path;
    // Only a regular file is read: a device or a FIFO could block or never end.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return "Cannot open file " + path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "Cannot read summary " + path + ": " + std::strerror(errno);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    SidecarRead read = readSidecar(sidecarPath(path));
    if (read.error) return *read.error;
    part.sidecar = std::move(read.sidecar);
    const Sidecar& s = part.sidecar;
    BatchOptions grid;
    if (auto error = sweepOfSidecar(s, grid)) {
        return "Sidecar " + sidecarPath(path) + " names no sweep: " + *error;
    }

    std::vector<std::string> columns;
    size_t next = 0;
    // The read moves next past the header record, to where the first row begins. A header without
    // its line end is refused too, even with keepCutEnd.
    if (run::readCsvRecord(text, next, columns) != run::CsvRecord::Read) {
        return "Summary " + path + " has no header line";
    }
    part.header = lfRecord(std::string_view(text).substr(0, next));
    const auto runColumn = std::find(columns.begin(), columns.end(), "run");
    if (runColumn == columns.end()) return "Summary " + path + " has no run column";
    const auto runIndex = static_cast<size_t>(runColumn - columns.begin());

    std::vector<std::string> values;
    for (size_t line = 2; next < text.size();) {
        // A record starts on `line`; a quoted cell may carry it over further lines.
        const size_t start = next;
        const run::CsvRecord got = run::readCsvRecord(text, next, values);
        const std::string where = path + " line " + std::to_string(line);
        // Leaving the loop keeps the complete rows before the cut. The run of the cut row is then
        // simply absent from part.rows.
        if (got == run::CsvRecord::CutShort && keepCutEnd) break;
        if (got == run::CsvRecord::CutShort) return "Summary " + where + " is cut short";
        uint64_t run = 0;
        // The number of cells is compared before values[runIndex] is read, as a short row might
        // not reach that cell.
        if (got != run::CsvRecord::Read || values.size() != columns.size() ||
            !parseRun(values[runIndex], run)) {
            return "Summary " + where + " is not a row of its columns";
        }
        const std::string_view row(text.data() + start, next - start);
        line += static_cast<size_t>(std::count(row.begin(), row.end(), '\n'));
        const std::string runText = "run " + std::to_string(run);
        // Must come before offTheGrid, which looks the run up in a grid of s.runs places.
        if (run >= s.runs) {
            return "Summary " + path + ": " + runText + " is past the sweep's " +
                   std::to_string(s.runs) + " runs";
        }
        // Shard k of n holds the runs that leave k when divided by n: shard 1/4 has runs 1, 5, 9
        // and so on.
        if (run % s.shardCount != s.shardIndex) {
            return "Summary " + path + ": " + runText + " is not in its shard " +
                   std::to_string(s.shardIndex) + "/" + std::to_string(s.shardCount);
        }
        if (auto cell = offTheGrid(grid, run, columns, values)) {
            return "Summary " + path + ": " + runText + " has " + *cell;
        }
        // emplace leaves the first row in place when the run is already there and reports it
        // through second.
        if (!part.rows.emplace(run, lfRecord(row)).second) {
            return "Summary " + path + ": " + runText + " is there twice";
        }
    }
    return std::nullopt;
}

// kept is assigned only after all checks have passed. On an error, or when there is nothing to
// resume, it stays as the caller passed it.
std::optional<std::string> resumableRows(const std::string& summary, const Sidecar& sidecar,
                                         const std::string& header,
                                         std::map<uint64_t, std::string>& kept) {
    struct stat info {};
    if (::stat(summary.c_str(), &info) != 0) return std::nullopt;
    const std::string sidecarName = sidecarPath(summary);
    // Only ENOENT means that there is no sidecar. Another failure, such as a folder that may not
    // be searched, goes on to readSidecar rather than being taken for a summary with nothing to
    // keep.
    if (::stat(sidecarName.c_str(), &info) != 0 && errno == ENOENT) return std::nullopt;
    const std::string cannot = "Cannot resume " + summary + ": ";
    // The sidecar is read here ahead of readSummaryPart, which reads it again, so that a bad one
    // is reported as a reason not to resume.
    if (SidecarRead read = readSidecar(sidecarName); read.error) {
        return cannot + "it is left as it is, since its sidecar is no sweep's (" + *read.error +
               ")";
    }
    SummaryPart part;
    if (auto problem = readSummaryPart(summary, part, true)) return problem;
    if (auto field = sweepDifference(sidecar, part.sidecar)) {
        return cannot + "it is of another sweep (different " + *field + ")";
    }
    // The shard is compared apart from the sweep, because a join accepts different shards of one
    // sweep while a resumed summary must be of the very same shard.
    if (part.sidecar.shardIndex != sidecar.shardIndex ||
        part.sidecar.shardCount != sidecar.shardCount) {
        return cannot + "it is shard " + std::to_string(part.sidecar.shardIndex) + "/" +
               std::to_string(part.sidecar.shardCount) + ", not " +
               std::to_string(sidecar.shardIndex) + "/" + std::to_string(sidecar.shardCount);
    }
    // The stored header has had a CRLF turned into a newline, so header must be given with a plain
    // newline at its end.
    if (part.header != header) return cannot + "its columns differ from this program's";
    kept = std::move(part.rows);
    return std::nullopt;
}

// Walks the sorted runs with next as the lowest run not yet accounted for; the gap between next
// and the run met is missing. With 0, 1, 3, 4, 5, 7, 8, 9 present of 13, run 3 gives "2", run 7
// gives "6", and the last call adds 10 to 12 as "10-12".
std::string missingRuns(const std::vector<uint64_t>& present, uint64_t runs, size_t most) {
    std::vector<uint64_t> sorted = present;
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    size_t ranges = 0;
    auto add = [&](uint64_t from, uint64_t to) {  // [from, to)
        if (from >= to || ranges > most) return;
        // The first range past the limit adds the dots and leaves ranges at most + 1, so the test
        // above silences later calls and the dots appear once.
        if (++ranges > most) {
            text += ",...";
            return;
        }
        if (!text.empty()) text += ",";
        text += std::to_string(from);
        if (to - from > 1) text += "-" + std::to_string(to - 1);
    };
    uint64_t next = 0;
    for (const uint64_t r : sorted) {
        if (r >= runs) break;
        add(next, r);
        // With a run present twice, next is already past it: the call above gets an empty range
        // and max keeps next from going back.
        next = std::max(next, r + 1);
    }
    add(next, runs);
    return text;
}

// All parts are read and checked against the first before the summary is written, so a part that
// does not fit leaves options.summary untouched. The list of missing shards is the one file that
// may be written on that path.
int joinSummaries(const BatchOptions& options, std::ostream& err) {
    // Adds the full stop, so messages passed to it must not end in one.
    auto fail = [&err](const std::string& message) {
        err << message << ".\n";
        return ExitFailed;
    };
    // Sized once and never grown afterwards, because owner keeps pointers to its elements. At
    // least one part is needed, since the first serves as the measure for the others.
    std::vector<SummaryPart> parts(options.join.size());
    std::map<uint64_t, const SummaryPart*> owner;
    for (size_t i = 0; i < parts.size(); ++i) {
        SummaryPart& part = parts[i];
        if (auto error = readSummaryPart(options.join[i], part)) return fail(*error);
        const SummaryPart& first = parts.front();
        if (auto field = sweepDifference(first.sidecar, part.sidecar)) {
            return fail("Cannot join " + part.path + ": a part of another sweep than " +
                        first.path + " (different " + *field + ")");
        }
        if (part.header != first.header) {
            return fail("Cannot join " + part.path + ": its columns differ from " + first.path);
        }
        for (const auto& row : part.rows) {
            // When the run is already owned, the iterator leads to the part that brought it first,
            // which the message names.
            const auto [it, added] = owner.emplace(row.first, &part);
            if (!added) {
                return fail("Cannot join " + part.path + ": run " + std::to_string(row.first) +
                            " is also in " + it->second->path);
            }
        }
    }
    const Sidecar& identity = parts.front().sidecar;
    // The keys are distinct and each was checked to be below its part's number of runs, so an
    // equal count means that every run is there.
    if (owner.size() != identity.runs) {
        std::vector<uint64_t> present;
        std::map<uint64_t, uint64_t> held;  // rows of each shard, in the first part's division
        for (const auto& row : owner) {
            present.push_back(row.first);
            ++held[row.first % identity.shardCount];
        }
        // The shards that hold a missing run, the first few by name and every one in a file
        // beside the summary, written as found: a sidecar may state a sweep of millions of
        // runs in as many shards, which no message or memory could hold. A shard without a
        // row misses runs; one with rows, when it has fewer than its runs.
        const uint64_t shards = std::min<uint64_t>(identity.shardCount, identity.runs);
        // Counts the runs of shard k: of 10 runs in 4 shards, shard 1 has (10 - 1 - 1) / 4 + 1 = 3
        // (1, 5, 9) and shard 2 has 7 / 4 + 1 = 2 (2, 6). k must be below the number of runs or
        // the unsigned subtraction wraps; the limit on shards sees to that.
        auto shortOfRuns = [&](uint64_t k, uint64_t rows) {
            return rows < (identity.runs - 1 - k) / identity.shardCount + 1;
        };
        // Starts with the shards that have no row at all, then adds those with too few. With 10
        // runs in 4 shards, of which shard 0 holds 3 rows and shard 1 holds 2, that is 2 + 0 + 1 =
        // 3.
        uint64_t missing = shards - held.size();
        for (const auto& [k, rows] : held)
            missing += shortOfRuns(k, rows) ? 1 : 0;
        constexpr uint64_t Named = 4;
        // Far more shards than any cluster runs as tasks; a sidecar that states more is
        // listed no further.
        constexpr uint64_t Listed = 1000000;
        const std::string list = options.summary + ".missing";
        std::optional<TOutputFile> listFile;
        std::optional<std::string> listError;
        // The file is made only when the message cannot name all the shards.
        if (missing > Named) {
            listFile.emplace(list);
            listError = listFile->Open();
        }
        std::string again;
        std::string chunk;
        // Counts the missing shards met so far, not the shards looked at. Without a usable list
        // the loop ends after the fourth; with one it goes on to the limit of the list.
        uint64_t named = 0;
        for (uint64_t k = 0;
             k < shards && (named < Named || (listFile && !listError && named < Listed)); ++k) {
            const auto it = held.find(k);
            if (it != held.end() && !shortOfRuns(k, it->second)) continue;
            const std::string shard =
                "--shard " + std::to_string(k) + "/" + std::to_string(identity.shardCount);
            if (named++ < Named) again += (again.empty() ? "" : " ") + shard;
            if (listFile && !listError) {
                chunk += shard + "\n";
                // Written out in pieces of about 64 KiB, so that a long list is not held in memory
                // whole.
                if (chunk.size() >= (1 << 16)) {
                    listFile->Write(chunk);
                    chunk.clear();
                }
            }
        }
        if (missing > Named) {
            if (!listError) {
                listFile->Write(chunk);
                // The result of Commit replaces listError before the message is put together, so
                // the message says the shards are listed only if the file was completed.
                listError = listFile->Commit();
            }
            again += " and " + std::to_string(missing - Named) + " more shards, " +
                     (listError           ? "which could not be listed in " + list
                      : missing <= Listed ? "all listed in " + list + ", one a line"
                                          : "the first " + std::to_string(Listed) + " listed in " +
                                                list + ", one a line");
        }
        return fail("Cannot join into " + options.summary + ": runs " +
                    missingRuns(present, identity.runs, 2 * Named) + " of " +
                    std::to_string(identity.runs) + " are missing (run again with " + again + ")");
    }

    // The map is ordered by run, so the rows come out in run order whatever the order of the
    // parts. Each row and the header already end in a newline.
    std::string text = parts.front().header;
    for (const auto& [run, part] : owner)
        text += part->rows.at(run);
    Sidecar sidecar = identity;
    sidecar.commandLine = options.commandLine;
    // Shard 0 of 1 marks a whole sweep. The joined summary can thus be read back as a part itself,
    // since each run modulo 1 is 0.
    sidecar.shardIndex = 0;
    sidecar.shardCount = 1;
    sidecar.date = utcDate();
    if (auto error = WriteWholeFile(options.summary, text)) return fail(*error);
    if (auto error = writeSidecarBeside(options.summary, sidecar)) return fail(*error);
    if (options.aggregate.empty() && options.sweepPlot.empty()) return ExitOk;

    // The aggregate and the sweep plot of the whole sweep, as the sweep would have made them.
    BatchOptions grid;
    if (auto error = sweepOfSidecar(identity, grid)) {
        return fail("Cannot aggregate " + options.summary + ": " + *error);
    }
    // The columns to plot are taken from the join's own options, as the sidecar's arguments above
    // include no --y.
    grid.y = options.y;
    // aggregateSpec places the plot's x at the first swept setting, counted back from the end of
    // the combination columns, so without a sweep there is no such column. The summary and its
    // sidecar are already written at this point and stay.
    if (!options.sweepPlot.empty() && grid.sweeps.empty()) {
        return fail("--sweep-plot needs a sweep with a --sweep; " + options.summary + " has none");
    }
    Aggregator aggregator(aggregateSpec(grid, parts.front().header, !options.aggregate.empty(),
                                        !options.sweepPlot.empty()));
    std::string aggregate = aggregator.header();
    // Rows must go in by run order: for a sweep over worlds aggregateSpec sets a fixed number of
    // runs for each combination, counting on these to come one after the other.
    for (const auto& [run, part] : owner)
        aggregator.add(summaryCells(part->rows.at(run)), aggregate);
    aggregator.finish(aggregate);
    if (!options.aggregate.empty()) {
        if (auto error = WriteWholeFile(options.aggregate, aggregate)) return fail(*error);
        if (auto error = writeSidecarBeside(options.aggregate, sidecar)) return fail(*error);
    }
    if (!options.sweepPlot.empty()) {
        std::string png;
        // The panels are taken after finish, once the last rows have been worked in.
        if (auto error = sweepPlotPng(aggregator.panels(), sweepPlotInfo(grid, aggregator), png)) {
            return fail(*error);
        }
        if (auto error = WriteWholeFile(options.sweepPlot, png)) return fail(*error);
    }
    return ExitOk;
}

}  // namespace sotrilka::batch
