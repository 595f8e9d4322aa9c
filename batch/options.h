// The batch runner's command line: one table of options drives parsing and --help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/settings.h"

namespace sotrilka::batch {

struct SettingValue {
    const TSetting* setting = nullptr;
    int value = 0;
};

struct BatchOptions {
    std::string world;
    bool lite = false;
    uint64_t ticks = 1000;
    std::vector<SettingValue> settings;  // in the order given
    bool stopped = false;
    std::string state;
    std::string trace;
    std::string out;
    bool help = false;
};

struct ParseResult {
    BatchOptions options;
    std::optional<std::string> error;  // one line, without the program name
};

// `args` excludes the program name.
ParseResult parseOptions(const std::vector<std::string_view>& args);

// The text --help prints.
std::string usageText();

}  // namespace sotrilka::batch
