#include "batch/options.h"

#include <array>
#include <charconv>
#include <system_error>

namespace sotrilka::batch {

namespace {

// Handlers return an error message, or nothing when the option was taken.
using Handler = std::optional<std::string> (*)(BatchOptions&, std::string_view value);

struct OptionSpec {
    std::string_view name;
    std::string_view argument;  // empty for a flag
    std::string_view help;
    Handler handle;
};

std::optional<std::string> setOnce(std::string& target, std::string_view name,
                                   std::string_view value) {
    if (!target.empty()) return std::string(name) + " given more than once";
    if (value.empty()) return std::string(name) + " needs a file name";
    target = value;
    return std::nullopt;
}

template <typename T>
bool parseDecimal(std::string_view text, T& out) {
    // Digits only: from_chars would take a minus sign, and we want no '+' or spaces either.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<std::string> handleSet(BatchOptions& o, std::string_view value) {
    const size_t eq = value.find('=');
    if (eq == std::string_view::npos) {
        return "--set needs NAME=VALUE, got '" + std::string(value) + "'";
    }
    const std::string_view name = value.substr(0, eq);
    const std::string_view number = value.substr(eq + 1);
    const TSetting* setting = FindSetting(name);
    if (setting == nullptr) return "unknown setting '" + std::string(name) + "'";
    const std::string range = std::to_string(setting->Min) + ".." + std::to_string(setting->Max);
    int v = 0;
    if (!parseDecimal(number, v) || v < setting->Min || v > setting->Max) {
        return "setting " + std::string(name) + " must be a whole number in " + range + ", got '" +
               std::string(number) + "'";
    }
    o.settings.push_back({setting, v});
    return std::nullopt;
}

constexpr std::array<OptionSpec, 9> Options{{
    {"--world", "FILE", "the environment picture (a bitmap); required",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.world, "--world", v); }},
    {"--lite", "", "run the ants-only tick",
     [](BatchOptions& o, std::string_view) -> std::optional<std::string> {
         o.lite = true;
         return std::nullopt;
     }},
    {"--ticks", "N", "number of ticks to run (default 1000)",
     [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
         if (!parseDecimal(v, o.ticks)) {
             return "--ticks needs a whole number of ticks, got '" + std::string(v) + "'";
         }
         return std::nullopt;
     }},
    {"--set", "NAME=VALUE", "change a setting as its scroll bar does (repeatable); then one reset",
     handleSet},
    {"--stopped", "", "do not start the simulation: ticks run with Running false",
     [](BatchOptions& o, std::string_view) -> std::optional<std::string> {
         o.stopped = true;
         return std::nullopt;
     }},
    {"--state", "FILE", "write the final parameters and agent records as text",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.state, "--state", v); }},
    {"--trace", "FILE", "write one line of hashes after every tick",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.trace, "--trace", v); }},
    {"--out", "FILE", "write the final raster as a 24-bit BMP, or PNG when FILE ends in .png",
     [](BatchOptions& o, std::string_view v) { return setOnce(o.out, "--out", v); }},
    {"--help", "", "print this text",
     [](BatchOptions& o, std::string_view) -> std::optional<std::string> {
         o.help = true;
         return std::nullopt;
     }},
}};

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : Options) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string_view>& args) {
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionSpec* spec = findOption(args[i]);
        if (spec == nullptr) {
            result.error = "unknown option '" + std::string(args[i]) + "'";
            return result;
        }
        std::string_view value;
        if (!spec->argument.empty()) {
            if (i + 1 >= args.size()) {
                result.error = std::string(spec->name) + " needs " + std::string(spec->argument);
                return result;
            }
            value = args[++i];
        }
        if (auto error = spec->handle(result.options, value)) {
            result.error = std::move(error);
            return result;
        }
        if (result.options.help) return result;
    }
    if (result.options.world.empty()) result.error = "--world FILE is required";
    return result;
}

std::string usageText() {
    std::string text =
        "Usage: sotrilka_batch --world FILE [--lite] [--ticks N] [--set NAME=VALUE]... "
        "[--stopped] [--state FILE] [--trace FILE] [--out FILE]\n\n"
        "Runs the simulation without a window: loads FILE and resets the world, applies the\n"
        "settings, starts the simulation and runs N ticks, then writes the outputs.\n\n"
        "Options:\n";
    for (const OptionSpec& spec : Options) {
        std::string left = "  " + std::string(spec.name);
        if (!spec.argument.empty()) left += " " + std::string(spec.argument);
        if (left.size() < 22)
            left.resize(22, ' ');
        else
            left += "  ";
        text += left + std::string(spec.help) + "\n";
    }
    text += "\nSettings (NAME: range, default):\n";
    for (const TSetting& s : Settings) {
        text += "  " + std::string(s.Name) + ": " + std::to_string(s.Min) + ".." +
                std::to_string(s.Max) + ", " + std::to_string(s.Default);
        if (s.Id == TSettingId::TimerInterval) text += " (no effect here)";
        text += "\n";
    }
    text +=
        "\nExit status: 0 success, 1 the world could not be loaded or an output not written,\n"
        "2 bad usage.\n";
    return text;
}

}  // namespace sotrilka::batch
