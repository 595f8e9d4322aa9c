// SPDX-License-Identifier: GPL-3.0-or-later
// A run: a picture, the program (full or ants only), settings, a seed, a schedule of
// controls and the observers that watch it. The batch runner, the lab, the page and the
// Python module start, steer and watch their runs through this one loop, and sweep them
// through run/sweep.h. The two window programs of ui/ do not: they keep their own timer
// loop on the core, as the windows they reproduce do, tick for tick and draw for draw.
//
// The order of events, the same for every program:
//
//   start   The random state at the seed; start-up; the picture; a reset. The settings
//           given, as the settings panel's scroll bars, then its OK (one more reset; only
//           when any setting is given). "Spusť" unless the run starts stopped. The totals
//           start from nothing. Then the controls due at tick 0, in the order given, and
//           then every observer's `started` (the first frame, the food at the start).
//   tick T  `SimulationTick`. Then every observer's `ticked`, in the order they were
//           added: the trace line, the counts row, the frame and the progress of tick T
//           are taken here, of the raster and state that tick T left. Then the controls
//           due after tick T, in the order given, and the program's own (the lab's
//           buttons, the page's keys) between this tick and the next.
//
// So the trace line and the counts row of tick T are taken before T's controls, and what
// a control does first shows in tick T + 1's.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "observe/statistics.h"
#include "observe/trace.h"
#include "run/control.h"
#include "world/simulation.h"

namespace sotrilka::run {

struct SettingValue {
    TSettingId id = TSettingId::AntCount;
    int value = 0;
    friend bool operator==(const SettingValue&, const SettingValue&) = default;
};

// What a run starts from.
struct RunSpec {
    std::shared_ptr<const TWorld> picture;  // the world to start on; shared, never changed
    TProgram program = TProgram::Full;
    std::vector<SettingValue> settings;  // in the order given (--set, then a sweep's values)
    uint32_t seed = 0;                   // the random state before start-up; 0 is the window's
    bool stopped = false;                // do not press "Spusť" at the start
    std::string
        world;  // the picture's file as given, for what the outputs say: a checkpoint keeps it
};

// Reads a picture file into a raster, or returns the message (no full stop). The programs
// hand in their picture reader; the run reads no file itself.
using PictureReader = std::function<std::optional<std::string>(const std::string&, TWorld&)>;

// The controls of a run in tick order (the order given among those of one tick), with the
// pictures they load read before the first tick, so that a picture that cannot be loaded
// stops the run before it begins. Shared by the runs of a sweep: it is only read once made.
class Schedule {
  public:
    Schedule() = default;
    explicit Schedule(std::vector<Control> controls);

    // Reads the picture of every load; returns the first one's message on failure.
    std::optional<std::string> readPictures(const PictureReader& read);

    const std::vector<Control>& controls() const { return controls_; }
    bool empty() const { return controls_.empty(); }

    // The controls due after `tick`, from position `next` on: [next, returned).
    size_t dueEnd(size_t next, uint64_t tick) const;
    const TWorld* pictureOf(size_t position) const;
    const std::shared_ptr<const TWorld>& sharedPictureOf(size_t position) const {
        return pictures_[position];
    }
    void setPicture(size_t position, std::shared_ptr<const TWorld> picture) {
        pictures_[position] = std::move(picture);
    }

  private:
    std::vector<Control> controls_;
    std::vector<std::shared_ptr<const TWorld>> pictures_;  // by position, for loads
};

class Run;
struct Checkpoint;

// Writes a checkpoint's bytes to a file whole, or returns the message. The programs hand
// in their output writer, as they hand in their picture reader.
using CheckpointWriter =
    std::function<std::optional<std::string>(const std::string& file, const std::string& bytes)>;

// Watches a run; never changes it.
class Observer {
  public:
    virtual ~Observer() = default;
    // After the start and the controls of tick 0.
    virtual void started(Run&) {}
    // After tick `run.tick()`, before its controls.
    virtual void ticked(Run&) {}
};

class Run {
  public:
    Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run();

    // Observers are told in the order added; they must outlive the run's ticks.
    void addObserver(Observer& observer) { observers_.push_back(&observer); }

    // Starts as the header says; the schedule is kept by the run. Observers are told.
    void start(const RunSpec& spec, std::shared_ptr<const Schedule> schedule = nullptr);

    // Goes on from a checkpoint as the run it was saved from: its ticks, state and the
    // controls still to come, with `more` (controls at later ticks) added after them. The
    // controls due at its tick after the save are performed, then observers are told
    // `started`.
    void resume(Checkpoint checkpoint, const std::vector<Control>& more = {},
                const std::vector<std::shared_ptr<const TWorld>>& morePictures = {});

    // Where `save=FILE` controls write; without one, a save is an error of the run.
    void setCheckpointWriter(CheckpointWriter writer) { writer_ = std::move(writer); }
    // The first save that failed, "FILE: reason"; the run stops there.
    const std::optional<std::string>& saveError() const { return saveError_; }

    // One tick, its observers and its controls.
    void step();
    // Steps until `ticks` ticks have run, or until an observer asks the run to stop (the
    // tick it asked at ends with its controls), or until `cancel` is set (looked at between
    // two ticks: a sweep cancelled from another thread ends a long run at once).
    void runTo(uint64_t ticks, const std::atomic<bool>* cancel = nullptr) {
        if (cancel == nullptr) {
            while (tick_ < ticks && !stopRequested_)
                step();
            return;
        }
        while (tick_ < ticks && !stopRequested_ && !cancel->load(std::memory_order_relaxed))
            step();
    }
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    // A program that goes on stepping after a stop was asked for (a new call with new
    // conditions) takes the request back first.
    void clearStopRequest() { stopRequested_ = false; }

    // Time slicing for a program that must stay live while the run goes on (the lab's and
    // the page's fastest speed, Python between two looks at its signals): steps at most
    // `most` ticks, and no more once `budget` has passed (after at least one tick), nor
    // once an observer has asked the run to stop, nor, with `whileAgentsMove`, while the
    // agents stand still. The clock is read between groups of ticks
    // that take about 20 microseconds each, so that a short tick pays little for it.
    // Returns the ticks run. The program then reads what happened in them: events().
    uint64_t stepFor(uint64_t most, std::chrono::nanoseconds budget, bool whileAgentsMove = false);

    // A program's own control, now, between tick() and the next: performed and kept in
    // the journal at tick(). A Load takes `picture`; a Refill restores the food of the
    // world's picture (the start's or the last load's).
    void perform(ControlKind kind, const TWorld* picture = nullptr);
    void perform(Control control, const TWorld* picture = nullptr);

    // A program's undo of its own last `count` controls, made before anything else
    // happened and after it has put the state back itself: they leave the journal.
    void withdraw(size_t count);

    uint64_t tick() const { return tick_; }

    // What the run did that a program shows, counted since the process made the run: read
    // after a step (or a slice of them) and compared with what was read before. The run
    // never calls a program back in the middle of a tick.
    struct Events {
        uint64_t shows = 0;              // the world asked to be drawn (ShowWorld)
        uint64_t periodicResets = 0;     // resets made by a tick at the end of its period
        uint64_t lastPeriodicReset = 0;  // the tick that made the last of them
        uint64_t loads = 0;              // pictures loaded by controls: a new raster
    };
    Events events() const {
        Events e = events_;
        e.shows = sim_->ShowCount;
        e.periodicResets = sim_->Totals.PeriodicResets;
        return e;
    }

    TSimulation& sim() { return *sim_; }
    const TSimulation& sim() const { return *sim_; }
    const RunSpec& spec() const { return spec_; }
    // The world's picture, which a Refill restores food from: none for a run resumed
    // from a checkpoint, which keeps no picture, until it loads one.
    const TWorld* picture() const { return picture_.get(); }

    // The counts of the state as it stands, counted at most once between two changes.
    // The first call attaches a counter to the raster, which then follows every write.
    const observe::TickCounts& counts();

    // The trace's hashes of the raster and the state as they stand (observe/trace.h),
    // kept from line to line: the first call makes the raster's counter keep the raster
    // hash, and the state hash works out again only what the ticks since the last call
    // can have changed, unless anything else happened in between.
    struct TraceHashes {
        uint64_t raster = 0;
        uint64_t state = 0;
    };
    TraceHashes traceHashes();

    // Food pixels on the raster when the first tick begins (after tick 0's controls, the
    // program's own among them: before the first tick they are the state as it stands).
    uint64_t foodStart() const {
        noteStartIfChanged();
        return foodStart_;
    }
    // The values of the statistics columns (tick, TickCount, the counts) then.
    const std::vector<uint64_t>& startValues() const {
        noteStartIfChanged();
        return startValues_;
    }

    // The schedule, and the positions in it of the controls still to come.
    const std::shared_ptr<const Schedule>& schedule() const { return schedule_; }
    std::vector<size_t> controlsToCome() const;

    // Every control performed since the start, scheduled or the program's own, in order.
    const std::vector<Control>& journal() const { return journal_; }
    // Only the program's own, those its schedule did not hold: what a batch command that
    // goes on from the same schedule (a checkpoint's) must add to it.
    const std::vector<Control>& ownControls() const { return own_; }

  private:
    void performDue();
    void noteStart() const;
    void noteStartIfChanged() const {
        if (startChanged_) noteStart();
    }
    void save(const std::string& file);

    RunSpec spec_;
    std::shared_ptr<const TWorld> picture_;
    std::shared_ptr<const Schedule> schedule_;
    size_t nextControl_ = 0;
    std::unique_ptr<TSimulation> sim_;
    observe::TickCounter counter_;  // after sim_: it goes first
    observe::TickCounts counts_;
    bool countsValid_ = false;
    observe::StateHasher stateHasher_;
    bool changedElsewhere_ = true;  // by anything but ticks since the last traceHashes
    uint64_t tick_ = 0;
    // Taken when asked for, once a program's control before the first tick changed them.
    mutable uint64_t foodStart_ = 0;
    mutable std::vector<uint64_t> startValues_;
    mutable bool startChanged_ = false;
    bool stopRequested_ = false;
    CheckpointWriter writer_;
    std::optional<std::string> saveError_;
    std::vector<Observer*> observers_;
    std::vector<Control> journal_;
    std::vector<Control> own_;
    Events events_;  // the counts the simulation does not keep itself
};

// The simulation as a run starts it, without observers or controls: for a program that
// compares against a fresh start.
void startSimulation(TSimulation& sim, const RunSpec& spec);

}  // namespace sotrilka::run
