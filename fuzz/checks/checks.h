// SPDX-License-Identifier: GPL-3.0-or-later
// What each fuzz target checks of one input, beyond the sanitizers. A check feeds the input
// to the entry point the program itself calls on such a file or command line, and returns
// the property the reader broke, or nothing. The libFuzzer targets abort on a broken
// property; the replay test (tests/fuzz) runs the same checks over every committed corpus
// and regression file, built with the normal compiler.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sotrilka::fuzz {

using TFailure = std::optional<std::string>;

struct TFuzzCheck {
    std::string_view Name;  // the target is <Name>_fuzzer; its inputs live in fuzz/*/<Name>/
    TFailure (*Check)(std::string_view input);
};

// The picture loader: arbitrary bytes as a picture file.
TFailure CheckPicture(std::string_view input);
// The command line: arguments separated by NUL bytes.
TFailure CheckOptions(std::string_view input);
// An --experiment file.
TFailure CheckExperiment(std::string_view input);
// A sidecar FILE.json, as --join and --resume read it.
TFailure CheckSidecar(std::string_view input);
// A summary part and its sidecar: the sidecar's bytes, a NUL byte, the summary's bytes (no
// NUL: the whole input is the summary, beside a fixed sidecar of a 12-run sweep).
TFailure CheckSummary(std::string_view input);

// A checkpoint of a run (--from, "Open run…").
TFailure CheckCheckpoint(std::string_view input);

// Every check, by target name.
std::span<const TFuzzCheck> FuzzChecks();

// Set by a check while fresh allocations should be zeroed rather than filled with 0xBE;
// only the sanitizer build's allocator hook reads it (see fuzz_main.cpp).
extern bool FreshMemoryZeroed;

}  // namespace sotrilka::fuzz
