// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/areas.h"

namespace sotrilka::run {

// Names the columns of regions and patches and measures their values as a run goes on. started()
// finds the patches, measures and keeps the start values; ticked() finds the patches again after a
// load, then measures. measure() fills values_ by place, so it must follow the order given here,
// and patchTicks_ that of patchEventColumns().
std::vector<std::string> areaColumns(const AreaSpec& spec, size_t patchCount) {
    std::vector<std::string> columns;
    for (const observe::Region& r : spec.regions) {
        columns.push_back("food@" + r.Name);
        columns.push_back("ants@" + r.Name);
    }
    if (spec.patches) {
        for (size_t k = 1; k <= patchCount; ++k) {
            columns.push_back("food@patch" + std::to_string(k));
            columns.push_back("ants@patch" + std::to_string(k));
        }
        columns.emplace_back("patches_touched");
        columns.emplace_back("patches_empty");
    }
    return columns;
}

std::vector<std::string> patchEventColumns(size_t patchCount) {
    std::vector<std::string> columns;
    for (size_t k = 1; k <= patchCount; ++k) {
        columns.push_back("touched@patch" + std::to_string(k));
        columns.push_back("emptied@patch" + std::to_string(k));
    }
    return columns;
}

void AreaWatch::started(Run& run) {
    // Loads already in the journal need no second search, as the patches are found on the present
    // raster just below.
    journalSeen_ = run.journal().size();
    findPatches(run);
    measure(run);
    startValues_ = values_;
}

void AreaWatch::ticked(Run& run) {
    // A picture loaded since the last tick told brings patches of its own.
    const std::vector<Control>& journal = run.journal();
    bool loaded = false;
    // Goes on to the end after a load is found, so that no entry is looked at again next tick.
    for (; journalSeen_ < journal.size(); ++journalSeen_)
        loaded = loaded || journal[journalSeen_].kind == ControlKind::Load;
    if (loaded && spec_.patches) findPatches(run);
    measure(run);
}

void AreaWatch::findPatches(Run& run) {
    if (!spec_.patches) return;
    patches_ = observe::findPatches(run.sim().World);
    // Set once, so that a later load leaves the number of columns alone.
    if (!columnPatches_) columnPatches_ = patches_.size();
    patchTicks_.assign(2 * *columnPatches_, std::nullopt);
}

void AreaWatch::measure(Run& run) {
    // Everything starts at 0, which the patches skipped below keep.
    values_.assign(areaColumns(spec_, columnPatches_.value_or(0)).size(), 0);
    size_t at = 0;
    const TSimulation& sim = run.sim();
    for (const observe::Region& r : spec_.regions) {
        const observe::AreaValues v = observe::regionValues(sim, r.Box);
        values_[at++] = v.Food;
        values_[at++] = v.Ants;
    }
    if (!spec_.patches) return;
    uint64_t touched = 0;
    uint64_t empty = 0;
    for (size_t k = 0; k < *columnPatches_; ++k) {
        if (k >= patches_.size()) {
            at += 2;  // a patch the picture loaded since has not
            continue;
        }
        const observe::AreaValues v = observe::patchValues(sim, patches_[k]);
        values_[at++] = v.Food;
        values_[at++] = v.Ants;
        std::optional<uint64_t>& touchedAt = patchTicks_[2 * k];
        std::optional<uint64_t>& emptiedAt = patchTicks_[2 * k + 1];
        // A patch of 12 pixels is touched at food 11 or less; at 0 it is emptied too. The first
        // tick stays even if food returns.
        if (!touchedAt && v.Food < patches_[k].Pixels.size()) touchedAt = run.tick();
        if (!emptiedAt && v.Food == 0) emptiedAt = run.tick();
        touched += touchedAt.has_value();
        empty += emptiedAt.has_value();
    }
    values_[at++] = touched;
    values_[at++] = empty;
}

}  // namespace sotrilka::run
