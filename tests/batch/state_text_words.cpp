// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/batch/state_text_words.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sotrilka::batch {

// Splits a line at single spaces and checks each word against the letter at its place in shape. A
// misfit is reported as a test failure and gives an empty vector, which the caller can test for.
std::vector<std::string> Words(const std::string& line, std::string_view shape) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; std::getline(in, w, ' ');)
        words.push_back(w);
    auto fits = [](const std::string& w, char kind) {
        const std::string_view digits = kind == 'h' ? "0123456789abcdef" : "0123456789";
        std::string_view body = w;
        // Only kind i may carry a minus; a lone "-" leaves an empty body and is refused.
        if (kind == 'i' && body.starts_with('-')) body.remove_prefix(1);
        if (kind == 'w') return !body.empty();
        if (kind == 'b') return body == "0" || body == "1";
        if (kind == 'h' && body.size() != 16) return false;
        return !body.empty() && body.find_first_not_of(digits) == std::string_view::npos;
    };
    // The counts are compared first, which keeps shape[i] in range in the loop.
    bool ok = words.size() == shape.size();
    for (size_t i = 0; ok && i < words.size(); ++i)
        ok = fits(words[i], shape[i]);
    if (!ok) {
        ADD_FAILURE() << "'" << line << "' is not of the shape " << shape;
        words.clear();
    }
    return words;
}

}  // namespace sotrilka::batch
