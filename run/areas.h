// SPDX-License-Identifier: GPL-3.0-or-later
// Measures of parts of the world in a run: regions (rectangles given by name) and the food
// patches of the picture the run starts on (observe/areas.h). Their columns:
//
//   food@NAME, ants@NAME       for each region NAME, the food and the ants on it now
//   food@patchK, ants@patchK   for each patch K = 1, 2, ... likewise (its ants are those on
//                              its rectangle widened by one pixel)
//   patches_touched            the patches that have lost food since the start
//   patches_empty              the patches with no food left
//
// and, in a run's summary, touched@patchK and emptied@patchK: the first tick at which the
// patch had less food than at the start, and none left (empty while it has not happened).
//
// The patches are found on the raster as it is when the first tick begins; a load finds
// them again on the new picture (their ticks start over), under the columns of the start:
// patch K is the new picture's K-th, 0 where it has fewer, and those beyond the start's
// number have no columns. A reset, a paint and the other controls keep them: food painted
// afterwards belongs to the regions it lies in, not to a patch. A region keeps its
// rectangle whatever is loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observe/areas.h"
#include "run/run.h"

namespace sotrilka::run {

struct AreaSpec {
    std::vector<observe::Region> regions;
    bool patches = false;
    bool empty() const { return regions.empty() && !patches; }
    friend bool operator==(const AreaSpec&, const AreaSpec&) = default;
};

// The columns of `spec` on a world of `patchCount` patches, in their order.
std::vector<std::string> areaColumns(const AreaSpec& spec, size_t patchCount);
// The summary's event columns: touched@patchK, emptied@patchK for every patch.
std::vector<std::string> patchEventColumns(size_t patchCount);

class AreaWatch final : public Observer {
  public:
    // `columnPatches` fixes the number of patches the columns have (a sweep's, the same for
    // all its runs); without it they are the patches found at the start.
    explicit AreaWatch(AreaSpec spec, std::optional<size_t> columnPatches = std::nullopt)
        : spec_(std::move(spec)), columnPatches_(columnPatches) {}

    void started(Run& run) override;
    void ticked(Run& run) override;

    const AreaSpec& spec() const { return spec_; }
    const std::vector<observe::Patch>& patches() const { return patches_; }
    // The patches the columns have: those of the start.
    size_t columnPatches() const { return columnPatches_.value_or(0); }
    // The values of areaColumns(spec(), columnPatches()) after the last tick told.
    const std::vector<uint64_t>& values() const { return values_; }
    // The values when the run started, which conditions take their shares of.
    const std::vector<uint64_t>& startValues() const { return startValues_; }
    // Each patch's first tick touched and emptied, in the order of patchEventColumns.
    const std::vector<std::optional<uint64_t>>& patchTicks() const { return patchTicks_; }

  private:
    void findPatches(Run& run);
    void measure(Run& run);

    AreaSpec spec_;
    std::vector<observe::Patch> patches_;
    std::optional<size_t> columnPatches_;
    std::vector<uint64_t> values_;
    std::vector<uint64_t> startValues_;
    std::vector<std::optional<uint64_t>> patchTicks_;
    size_t journalSeen_ = 0;
};

}  // namespace sotrilka::run
