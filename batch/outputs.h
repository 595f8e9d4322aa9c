// SPDX-License-Identifier: GPL-3.0-or-later
// The files a run writes: text streamed a chunk at a time while it goes on, and the final
// state and picture. Each is opened before the first tick and written whole or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "batch/options.h"
#include "picture/output_file.h"
#include "world/simulation.h"

namespace sotrilka::batch {

inline constexpr size_t OutputChunk = 1 << 16;

// Outputs are opened before the run, so that one that cannot be made costs no ticks. An
// empty name opens nothing.
std::optional<std::string> openOutput(const std::string& name, std::optional<TOutputFile>& file);

// A text output written a chunk at a time while the run goes on.
struct StreamedOutput {
    std::optional<TOutputFile> file;
    std::string buffer;

    explicit operator bool() const { return file.has_value(); }
    void flushIfFull() {
        if (buffer.size() >= OutputChunk) {
            file->Write(buffer);
            buffer.clear();
        }
    }
    std::optional<std::string> finish() {
        if (!file) return std::nullopt;
        file->Write(buffer);
        return file->Commit();
    }
};

// --state and --out.
struct FinalOutputs {
    std::optional<TOutputFile> state;
    std::optional<TOutputFile> out;

    std::optional<std::string> open(const BatchOptions& options);
    // Each on its own: one that failed loses no other. Returns the exit status.
    int write(const TSimulation& sim, std::ostream& err);
};

// Writes --state and --out; each failure is reported on `err`. Returns the exit status.
int writeFinalOutputs(const BatchOptions& options, const TSimulation& sim, std::ostream& err);

}  // namespace sotrilka::batch
