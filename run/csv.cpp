// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/csv.h"

namespace sotrilka::run {

// Splits one CSV record into cells by scanning it character by character with a small state
// machine. `position` moves only when the record's line end is reached, while `cells` is
// overwritten at once and holds partial cells after a failure.
CsvRecord readCsvRecord(std::string_view text, size_t& position, std::vector<std::string>& cells) {
    cells.assign(1, std::string());
    // The state of the cell being read: before any of it, unquoted, quoted, or just after
    // the quote that closed it.
    enum { Start, Plain, Quoted, Closed } state = Start;
    for (size_t i = position; i < text.size(); ++i) {
        const char c = text[i];
        if (state == Quoted) {
            if (c != '"') {
                cells.back().push_back(c);
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                // A doubled quote stands for one, and the second is skipped so that it cannot
                // close the cell.
                cells.back().push_back('"');
                ++i;
            } else {
                state = Closed;
            }
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            position = i + (c == '\r' ? 2 : 1);
            return CsvRecord::Read;
        } else if (c == ',') {
            // Opens the next cell at once, so "a," yields "a" and an empty cell.
            cells.emplace_back();
            state = Start;
        } else if (state == Closed) {
            return CsvRecord::Malformed;
        } else if (c == '"') {
            if (state == Plain) return CsvRecord::Malformed;
            state = Quoted;
        } else {
            cells.back().push_back(c);
            state = Plain;
        }
    }
    return CsvRecord::CutShort;
}

}  // namespace sotrilka::run
