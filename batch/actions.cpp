// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/actions.h"

#include <algorithm>

#include "picture/picture_file.h"
#include "world/settings.h"

namespace sotrilka::batch {

// Applies timed actions to a simulation between its ticks. prepare has to come first: it sorts
// pointers to the actions by tick and loads the pictures; perform then finds one tick's group by
// binary search and carries it out in order. The pointers lead into the caller's vector, which
// must stay alive and unchanged as long as perform is called.
std::optional<std::string> ActionPlayer::prepare(const std::vector<TimedAction>& actions) {
    ordered_.clear();
    for (const TimedAction& a : actions)
        ordered_.push_back(&a);
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](const TimedAction* a, const TimedAction* b) { return a->tick < b->tick; });
    pictures_.clear();
    // Runs parallel to ordered_; entries of actions other than Load stay 0 and are not read.
    pictureOf_.assign(ordered_.size(), 0);
    for (size_t i = 0; i < ordered_.size(); ++i) {
        if (ordered_[i]->kind != ActionKind::Load) continue;
        pictureOf_[i] = pictures_.size();
        pictures_.emplace_back();
        if (auto error = LoadPicture(ordered_[i]->file, pictures_.back())) return error;
    }
    return std::nullopt;
}

void ActionPlayer::perform(uint64_t tick, TSimulation& sim) const {
    // With ticks 0, 5, 5, 9, perform(5) starts at index 1 and stops at index 3.
    const auto first =
        std::lower_bound(ordered_.begin(), ordered_.end(), tick,
                         [](const TimedAction* a, uint64_t t) { return a->tick < t; });
    for (auto it = first; it != ordered_.end() && (*it)->tick == tick; ++it) {
        const TimedAction& a = **it;
        switch (a.kind) {
            case ActionKind::Setting:
                ApplySetting(sim.Params, a.setting.setting->Id, a.setting.value);
                break;
            case ActionKind::Reset:
            case ActionKind::Ok:
                ResetWorld(sim);
                break;
            case ActionKind::Start:
                sim.Params.Running = true;
                break;
            case ActionKind::Stop:
                sim.Params.Running = false;
                break;
            case ActionKind::Load:
                // The picture is copied, not moved, so a later call can load it again.
                sim.World = pictures_[pictureOf_[static_cast<size_t>(it - ordered_.begin())]];
                ResetWorld(sim);
                break;
        }
    }
}

}  // namespace sotrilka::batch
