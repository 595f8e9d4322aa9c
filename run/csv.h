// SPDX-License-Identifier: GPL-3.0-or-later
// Reading back the CSV the programs write (csvCell, run/summary.h): a cell holding a comma, a quote
// or a line end is quoted, its quotes doubled, so one record may span several lines. A record ends
// at a newline outside quotes, or at a carriage return and newline (CRLF) there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sotrilka::run {

enum class CsvRecord {
    Read,       // a whole record, ended by its newline
    CutShort,   // the text ends before the record's newline (inside a quoted cell, or not)
    Malformed,  // a quote inside an unquoted cell, or anything but a comma or the line
                // end after a closing quote
};

// Reads the record of `text` that starts at `position` into `cells`, quotes taken off. On
// Read, `position` is moved past the newline that ends it; otherwise it is left as it was.
CsvRecord readCsvRecord(std::string_view text, size_t& position, std::vector<std::string>& cells);

}  // namespace sotrilka::run
