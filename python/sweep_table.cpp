// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/sweep_table.h"

#include <pybind11/pybind11.h>

#include <memory>

#include "picture/picture_file.h"

namespace py = pybind11;

namespace sotrilka::python {

// Prepares a sweep asked for from Python and runs it. readInputs has to fill the plan's pictures
// and schedule before runRows hands the plan to the sweep engine, and rowsHeader picks the header
// that fits the plan.
std::optional<std::string> readInputs(SweepRequest& request, const run::PictureReader& reader) {
    const run::PictureReader read = reader ? reader : [](const std::string& name, TWorld& world) {
        return LoadPicture(name, world);
    };
    std::vector<std::shared_ptr<const TWorld>> pictures;
    for (const std::string& file : request.worldFiles) {
        auto picture = std::make_shared<TWorld>();
        if (auto error = read(file, *picture)) return error;
        pictures.push_back(std::move(picture));
    }
    auto schedule = std::make_shared<run::Schedule>(request.controls);
    if (auto error = schedule->readPictures(read)) return error;
    // The plan changes here, once everything has been read, so an error leaves it as it was.
    request.plan.pictures = std::move(pictures);
    request.plan.schedule = std::move(schedule);
    return std::nullopt;
}

std::string rowsHeader(const run::SweepPlan& plan) {
    return plan.summary ? run::summaryHeader(plan) : run::seriesHeader(plan);
}

std::optional<std::vector<std::string>> runRows(const run::SweepPlan& plan,
                                                const run::RunList& runs, unsigned jobs,
                                                const std::function<bool()>& poll) {
    // Other Python threads can go on during the sweep; the lambda takes the lock back for the
    // length of each poll.
    const py::gil_scoped_release release;
    return run::sweepRows(plan, runs, jobs, [&poll] {
        const py::gil_scoped_acquire acquire;
        return poll();
    });
}

}  // namespace sotrilka::python
