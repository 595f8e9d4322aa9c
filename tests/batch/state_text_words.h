// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the --state text back: the words of one line in a known shape.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/batch/batch_support.h"

namespace sotrilka::batch {

using test::Lines;

// Splits `line` at single spaces and checks each word against `shape`, one letter a word:
// u unsigned decimal, i signed decimal, b 0 or 1, h 16 lowercase hex digits, w any word.
std::vector<std::string> Words(const std::string& line, std::string_view shape);

}  // namespace sotrilka::batch
