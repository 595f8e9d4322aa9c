// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/outputs.h"

#include "batch/run.h"
#include "observe/state_text.h"
#include "picture/picture_file.h"

namespace sotrilka::batch {

using observe::stateText;

// Opens the requested final outputs, then writes the state text and the picture into them. An
// empty name leaves its optional unset, and the write step skips an unset one. The free function
// at the end runs both steps for a caller that has not opened the files earlier.
std::optional<std::string> openOutput(const std::string& name, std::optional<TOutputFile>& file) {
    if (name.empty()) return std::nullopt;
    file.emplace(name);
    return file->Open();
}

std::optional<std::string> FinalOutputs::open(const BatchOptions& options) {
    if (auto error = openOutput(options.state, state)) return error;
    return openOutput(options.out, out);
}

int FinalOutputs::write(const TSimulation& sim, std::ostream& err) {
    int status = ExitOk;
    auto report = [&](std::optional<std::string> error) {
        if (error) {
            err << *error << ".\n";
            status = ExitFailed;
        }
    };
    if (state) {
        state->Write(stateText(sim));
        report(state->Commit());
    }
    if (out) report(SavePicture(*out, sim.World));
    return status;
}

int writeFinalOutputs(const BatchOptions& options, const TSimulation& sim, std::ostream& err) {
    FinalOutputs finals;
    // openOutput fills the optional before it calls Open, so a failed open still leaves it set.
    // That is why this returns without going on to write.
    if (auto error = finals.open(options)) {
        err << *error << ".\n";
        return ExitFailed;
    }
    return finals.write(sim, err);
}

}  // namespace sotrilka::batch
