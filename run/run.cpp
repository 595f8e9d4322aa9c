// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run.h"

#include <algorithm>

#include "run/checkpoint.h"
#include "tick/tick.h"

namespace sotrilka::run {

// Carries a run from its start or a checkpoint through its ticks. A Schedule holds controls sorted
// by tick, with pictures at the same positions, and the run walks it with nextControl_, which only
// moves forward. step advances the simulation, tells the observers and then performs the controls
// due, while stepFor repeats that within a time budget. Counts and hashes are cached between
// calls, so code that changes the simulation outside a tick must clear countsValid_ and set
// changedElsewhere_, as performDue and perform do.
Schedule::Schedule(std::vector<Control> controls) : controls_(std::move(controls)) {
    // A stable sort keeps controls of one tick in the order given. It comes before any picture is
    // stored, since pictures are found by sorted position.
    std::stable_sort(controls_.begin(), controls_.end(),
                     [](const Control& a, const Control& b) { return a.tick < b.tick; });
    pictures_.resize(controls_.size());
}

std::optional<std::string> Schedule::readPictures(const PictureReader& read) {
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].kind != ControlKind::Load) continue;
        auto picture = std::make_shared<TWorld>();
        if (auto error = read(controls_[i].file, *picture)) return error;
        pictures_[i] = std::move(picture);
    }
    return std::nullopt;
}

// Returns `next` itself when nothing is due. For ticks 0, 5, 5, 9 and next = 1, tick 5 gives 3 and
// tick 4 gives 1. The test is for equality, so ticks must be asked for one by one: a control whose
// tick has passed would hold back those behind it.
size_t Schedule::dueEnd(size_t next, uint64_t tick) const {
    while (next < controls_.size() && controls_[next].tick == tick)
        ++next;
    return next;
}

const TWorld* Schedule::pictureOf(size_t position) const {
    return pictures_[position].get();
}

void startSimulation(TSimulation& sim, const RunSpec& spec) {
    sim.Program = spec.program;
    sim.RandomState.S = spec.seed;

    StartUp(sim);
    // The picture goes in after start-up and before the reset, so that the reset works on the new
    // world.
    if (spec.picture) sim.World = *spec.picture;
    ResetWorld(sim);

    // As the settings panel: each scroll bar stores its value, then OK resets once.
    if (!spec.settings.empty()) {
        for (const SettingValue& s : spec.settings)
            ApplySetting(sim.Params, s.id, s.value);
        ResetWorld(sim);
    }

    if (!spec.stopped) sim.Params.Running = true;
    // Cleared last, so that nothing the start-up and resets above added to the totals counts for
    // the run.
    sim.Totals = {};
}

Run::Run() : sim_(std::make_unique<TSimulation>()) {}

Run::~Run() {
    counter_.detach();
}

// The observers, the checkpoint writer and events_ are kept from an earlier start of the same
// object.
void Run::start(const RunSpec& spec, std::shared_ptr<const Schedule> schedule) {
    counter_.detach();
    countsValid_ = false;
    changedElsewhere_ = true;
    spec_ = spec;
    picture_ = spec.picture;
    schedule_ = std::move(schedule);
    nextControl_ = 0;
    tick_ = 0;
    stopRequested_ = false;
    saveError_.reset();
    journal_.clear();
    own_.clear();
    foodStart_ = 0;
    // Empty means that the start has not been taken yet; perform and resume both test for this.
    startValues_.clear();
    startSimulation(*sim_, spec_);
    performDue();
    noteStart();
    for (Observer* o : observers_)
        o->started(*this);
}

// Const because foodStart() and startValues() may call it late, through the mutable members. The
// values are tick, TickCount, then the counts.
void Run::noteStart() const {
    const observe::TickCounts counts = observe::countTick(*sim_);
    foodStart_ = counts.food;
    startValues_ = {tick_, sim_->Params.TickCount};
    for (const uint64_t v : observe::countValues(counts))
        startValues_.push_back(v);
    startChanged_ = false;
}

void Run::resume(Checkpoint checkpoint, const std::vector<Control>& more,
                 const std::vector<std::shared_ptr<const TWorld>>& morePictures) {
    counter_.detach();
    countsValid_ = false;
    changedElsewhere_ = true;
    spec_ = checkpoint.spec;
    spec_.picture = nullptr;
    picture_ = nullptr;
    *sim_ = *checkpoint.sim;
    // The checkpoint's controls, then the added ones, in tick order.
    std::vector<std::pair<Control, std::shared_ptr<const TWorld>>> all;
    // The checkpoint must hold one picture entry per control, null where there is none;
    // morePictures may be shorter than `more`.
    for (size_t i = 0; i < checkpoint.controls.size(); ++i)
        all.emplace_back(checkpoint.controls[i], checkpoint.pictures[i]);
    for (size_t i = 0; i < more.size(); ++i)
        all.emplace_back(more[i], i < morePictures.size() ? morePictures[i] : nullptr);
    // Each control is sorted together with its picture, and at equal ticks the checkpoint's
    // controls stay ahead of the added ones.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first.tick < b.first.tick; });
    std::vector<Control> controls;
    for (const auto& c : all)
        controls.push_back(c.first);
    auto schedule = std::make_shared<Schedule>(std::move(controls));
    // Schedule's own stable sort leaves an already sorted list as it is, so position i still means
    // the same control.
    for (size_t i = 0; i < all.size(); ++i)
        schedule->setPicture(i, all[i].second);
    schedule_ = std::move(schedule);
    nextControl_ = 0;
    tick_ = checkpoint.tick;
    stopRequested_ = false;
    saveError_.reset();
    journal_.clear();
    own_.clear();
    foodStart_ = checkpoint.foodStart;
    startValues_ = std::move(checkpoint.startValues);
    performDue();
    // Saved among the controls before the first tick: the start is taken after them.
    if (startValues_.empty()) noteStart();
    for (Observer* o : observers_)
        o->started(*this);
}

std::vector<size_t> Run::controlsToCome() const {
    std::vector<size_t> due;
    if (!schedule_) return due;
    for (size_t i = nextControl_; i < schedule_->controls().size(); ++i)
        due.push_back(i);
    return due;
}

void Run::performDue() {
    if (!schedule_) return;
    const size_t end = schedule_->dueEnd(nextControl_, tick_);
    while (nextControl_ < end) {
        // Moved on before the control is performed, so that controlsToCome(), asked during a save,
        // no longer lists that save.
        const size_t i = nextControl_++;
        const Control& c = schedule_->controls()[i];
        if (c.kind == ControlKind::Save) {
            save(c.file);
        } else {
            if (c.kind == ControlKind::Load) picture_ = schedule_->sharedPictureOf(i);
            // A refill takes the picture of the latest load or the start, not one from its own
            // position in the schedule.
            performControl(
                *sim_, c, c.kind == ControlKind::Refill ? picture_.get() : schedule_->pictureOf(i));
        }
        if (c.kind == ControlKind::Load) ++events_.loads;
        journal_.push_back(c);
        countsValid_ = false;
        changedElsewhere_ = true;
    }
}

void Run::save(const std::string& file) {
    // After one failure later saves are skipped, so saveError_ keeps the first message.
    if (saveError_) return;
    std::optional<std::string> error;
    if (!writer_) {
        error = "this program writes no checkpoints";
    } else {
        error = writer_(file, checkpointBytes(*this));
    }
    if (error) {
        saveError_ = *error;
        // The stop ends no tick halfway: performDue still goes through the other controls due now.
        requestStop();
    }
}

void Run::step() {
    // No tick follows the last one the run can count.
    if (tick_ == UINT64_MAX) {
        requestStop();
        return;
    }
    // Must come before tick_ and the simulation move on, or the start values would describe tick
    // 1.
    if (tick_ == 0) noteStartIfChanged();
    ++tick_;
    // The simulation only keeps a total, so a reset in this tick shows as a difference before and
    // after.
    const uint64_t resets = sim_->Totals.PeriodicResets;
    SimulationTick(*sim_);
    if (sim_->Totals.PeriodicResets != resets) events_.lastPeriodicReset = tick_;
    // Cleared before the observers run, so the first that asks for counts() gets this tick's, and
    // later ones share them.
    countsValid_ = false;
    for (Observer* o : observers_)
        o->ticked(*this);
    performDue();
}

uint64_t Run::stepFor(uint64_t most, std::chrono::nanoseconds budget, bool whileAgentsMove) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::nanoseconds Group{20'000};
    const Clock::time_point start = Clock::now();
    uint64_t n = 0;
    // The first group is a single tick, which gives a time to estimate the next group from.
    uint64_t group = 1;
    while (n < most) {
        group = std::min(group, most - n);
        for (uint64_t i = 0; i < group; ++i) {
            // Looked at before each tick, not each group, so a stop asked for by an observer ends
            // the slice at once; one already pending returns 0.
            if (stopRequested_ || (whileAgentsMove && !sim_->Params.Running)) return n;
            step();
            ++n;
        }
        const std::chrono::nanoseconds spent = Clock::now() - start;
        if (spent >= budget) break;
        // At least 1, so that the division below is never by zero. If 1 tick took 500 ns of a 1 ms
        // budget, the next group is min(20000, 999500) / 500 = 40 ticks.
        const auto perTick = std::max<int64_t>(spent.count() / static_cast<int64_t>(n), 1);
        const int64_t fit = std::min(Group.count(), (budget - spent).count()) / perTick;
        // Near the end of the budget the fit drops below one tick, and the clamp still lets one
        // run.
        group = static_cast<uint64_t>(std::clamp<int64_t>(fit, 1, 4096));
    }
    return n;
}

void Run::perform(ControlKind kind, const TWorld* picture) {
    Control c;
    c.kind = kind;
    perform(std::move(c), picture);
}

void Run::perform(Control control, const TWorld* picture) {
    // Any tick the caller set is overwritten.
    control.tick = tick_;
    // Before the first tick a control changes what the run starts from.
    if (tick_ == 0 && !startValues_.empty()) startChanged_ = true;
    if (control.kind == ControlKind::Save) {
        save(control.file);
    } else {
        if (control.kind == ControlKind::Load && picture != nullptr)
            picture_ = std::make_shared<const TWorld>(*picture);
        performControl(*sim_, control,
                       control.kind == ControlKind::Refill ? picture_.get() : picture);
    }
    if (control.kind == ControlKind::Load) ++events_.loads;
    own_.push_back(control);
    journal_.push_back(std::move(control));
    countsValid_ = false;
    changedElsewhere_ = true;
}

void Run::withdraw(size_t count) {
    // Both lists drop their last entries, which are the same controls only while no scheduled one
    // was performed after them. events_.loads is not lowered.
    journal_.resize(journal_.size() - std::min(count, journal_.size()));
    own_.resize(own_.size() - std::min(count, own_.size()));
    countsValid_ = false;
    changedElsewhere_ = true;
}

Run::TraceHashes Run::traceHashes() {
    TraceHashes hashes;
    hashes.raster = counter_.rasterHash(*sim_);
    hashes.state = stateHasher_.hash(*sim_, changedElsewhere_);
    // Cleared only after hashing; from here on, ticks alone leave it false.
    changedElsewhere_ = false;
    return hashes;
}

// The reference is to a member that the next recount overwrites, so copy it to compare two ticks.
const observe::TickCounts& Run::counts() {
    if (!countsValid_) {
        counts_ = counter_.count(*sim_);
        countsValid_ = true;
    }
    return counts_;
}

}  // namespace sotrilka::run
