// SPDX-License-Identifier: GPL-3.0-or-later
// What --join and --resume read: a sidecar, and a summary part with its sidecar.
//
// Sidecar, checked: a refusal is one line; an accepted sidecar written again by the
// program's writer reads back as the same sidecar, field for field, and that one written
// again gives the same bytes (the writer's output is a fixed point of reading).
//
// Summary part, checked: a refusal is one line; an accepted part accounts for every byte
// of the file (its header and its rows, each row of a run of the part's shard and of the
// sweep, add up to the file's size); joined alone by the program's --join it is either
// refused (it lacks runs; one line, and nothing written) or written as its header and its
// rows in run order, with a sidecar that reads back as the part's own less the command
// line, the shard and the date, and the joined summary reads again as the same part.
#include <filesystem>
#include <sstream>

#include "batch/join.h"
#include "batch/sidecar.h"
#include "fuzz/checks/checks.h"
#include "fuzz/checks/scratch.h"

namespace sotrilka::fuzz {

namespace {

// A sweep of 12 runs over one world: four values of AntCount, three seeds each.
constexpr std::string_view DefaultSidecar = R"({
    "actions": [],
    "command_line": [],
    "date": "2026-01-01T00:00:00Z",
    "program": "full",
    "runs": 12,
    "seed": 0,
    "seeds": 3,
    "settings": [],
    "shard": {"count": 1, "index": 0},
    "stats_every": 1,
    "stopped": false,
    "sweeps": ["AntCount=10:40:10"],
    "ticks": 20,
    "version": "0.1",
    "worlds": [{"name": "w.bmp", "sha256": "00", "size": 54}]
})";

std::string RefusedNotOnOneLine(const std::string& message) {
    return "a refusal not on one line: " + message;
}

}  // namespace

TFailure CheckSidecar(std::string_view input) {
    const std::string path = ScratchPath("sidecar.csv.json");
    WriteScratch(path, input);
    const batch::SidecarRead read = batch::readSidecar(path);
    if (read.error) {
        if (!IsOneLine(*read.error)) return RefusedNotOnOneLine(*read.error);
        return std::nullopt;
    }
    const std::string again = ScratchPath("again.csv.json");
    if (auto error = batch::writeSidecar(again, read.sidecar)) {
        return "an accepted sidecar cannot be written: " + *error;
    }
    const batch::SidecarRead reread = batch::readSidecar(again);
    if (reread.error) return "a sidecar as written is refused: " + *reread.error;
    if (Describe(reread.sidecar) != Describe(read.sidecar)) {
        return "a sidecar written and read again differs";
    }
    const std::string written = ReadBytes(again);
    if (auto error = batch::writeSidecar(again, reread.sidecar)) return error;
    if (ReadBytes(again) != written) return "a sidecar read back is written with other bytes";
    return std::nullopt;
}

TFailure CheckSummary(std::string_view input) {
    const size_t nul = input.find('\0');
    const std::string_view sidecar =
        nul == std::string_view::npos ? DefaultSidecar : input.substr(0, nul);
    const std::string_view summary = nul == std::string_view::npos ? input : input.substr(nul + 1);
    const std::string path = ScratchPath("part.csv");
    WriteScratch(path, summary);
    WriteScratch(batch::sidecarPath(path), sidecar);
    const std::string joined = ScratchPath("joined.csv");
    std::filesystem::remove(joined);
    std::filesystem::remove(batch::sidecarPath(joined));

    batch::SummaryPart part;
    if (auto error = batch::readSummaryPart(path, part)) {
        if (!IsOneLine(*error)) return RefusedNotOnOneLine(*error);
        return std::nullopt;
    }
    const batch::Sidecar& s = part.sidecar;
    std::string inRunOrder = part.header;
    for (const auto& [run, row] : part.rows) {
        if (run >= s.runs || run % s.shardCount != s.shardIndex) {
            return "a row of a run outside the part's shard";
        }
        if (row.empty() || row.back() != '\n') return "a row without its line end";
        inRunOrder += row;
    }
    // A record read with CRLF is kept with a plain line end: the file's bytes less one for
    // each such record (a CR before a line end inside quotes is part of its cell).
    const std::string lfSummary = [&] {
        std::string lf;
        bool quoted = false;
        for (size_t i = 0; i < summary.size(); ++i) {
            if (summary[i] == '"') quoted = !quoted;
            if (!quoted && summary[i] == '\r' && i + 1 < summary.size() && summary[i + 1] == '\n')
                continue;
            lf.push_back(summary[i]);
        }
        return lf;
    }();
    if (!lfSummary.starts_with(part.header) || inRunOrder.size() != lfSummary.size()) {
        return "an accepted part whose header and rows are not the file";
    }

    batch::BatchOptions options;
    options.join = {path};
    options.summary = joined;
    std::ostringstream err;
    const int status = batch::joinSummaries(options, err);
    if (part.rows.size() != s.runs) {
        if (status == 0) return "a part without every run joined";
        const std::string message = err.str();
        if (!message.ends_with(".\n") || !IsOneLine(message.substr(0, message.size() - 1))) {
            return "a refused join's message is not one line: " + message;
        }
        if (std::filesystem::exists(joined)) return "a refused join wrote its summary";
        return std::nullopt;
    }
    if (status != 0) return "a part of every run not joined: " + err.str();
    if (ReadBytes(joined) != inRunOrder) return "a joined part is not its header and rows";
    const batch::SidecarRead joinedSidecar = batch::readSidecar(batch::sidecarPath(joined));
    if (joinedSidecar.error) return "a joined sidecar is refused: " + *joinedSidecar.error;
    batch::Sidecar expected = s;
    expected.commandLine = options.commandLine;
    expected.shardIndex = 0;
    expected.shardCount = 1;
    expected.date = joinedSidecar.sidecar.date;
    if (Describe(joinedSidecar.sidecar) != Describe(expected)) {
        return "a joined sidecar is not the part's";
    }
    batch::SummaryPart again;
    if (auto error = batch::readSummaryPart(joined, again)) {
        return "a joined summary is refused: " + *error;
    }
    if (again.header != part.header || again.rows != part.rows) {
        return "a joined summary reads as another part";
    }
    return std::nullopt;
}

}  // namespace sotrilka::fuzz
