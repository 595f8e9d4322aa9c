// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/sweep_table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "observe/decimal.h"
#include "picture/picture_file.h"
#include "run/observers.h"
#include "run/summary.h"

namespace sotrilka::python {

std::string worldColumn(std::string_view given) {
    return std::filesystem::path(given).lexically_normal().string();
}

std::optional<uint64_t> runCount(const SweepPlan& plan) {
    uint64_t runs = uint64_t{plan.seeds} * plan.worldFiles.size();
    for (const Axis& axis : plan.axes) {
        if (runs > MaxRuns) break;
        runs *= axis.values.size();
    }
    if (runs > MaxRuns) return std::nullopt;
    return runs;
}

std::optional<std::string> checkEventName(std::string_view name,
                                          const std::vector<NamedCondition>& earlier) {
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
            std::string_view::npos) {
        return "event name must be letters, digits and _, got '" + std::string(name) + "'";
    }
    const std::string header = run::summaryHeader({});
    if (("," + header.substr(0, header.size() - 1) + ",").find("," + std::string(name) + ",") !=
        std::string::npos) {
        return "event " + std::string(name) + " is already a column of the summary";
    }
    for (const NamedCondition& e : earlier) {
        if (e.name == name) return "event " + std::string(name) + " is given twice";
    }
    return std::nullopt;
}

std::optional<std::string> readInputs(const SweepPlan& plan, SweepInputs& inputs,
                                      const run::PictureReader& reader) {
    const run::PictureReader load = reader ? reader : [](const std::string& name, TWorld& world) {
        return LoadPicture(name, world);
    };
    SweepInputs read;
    for (const std::string& file : plan.worldFiles) {
        auto picture = std::make_shared<TWorld>();
        if (auto error = load(file, *picture)) return error;
        read.pictures.push_back(std::move(picture));
    }
    auto schedule = std::make_shared<run::Schedule>(plan.controls);
    if (auto error = schedule->readPictures(load)) return error;
    read.schedule = std::move(schedule);
    inputs = std::move(read);
    return std::nullopt;
}

namespace {

// Where run `index` stands in the grid, and what it runs with.
struct RunChoice {
    size_t world = 0;
    uint32_t seed = 0;
    std::vector<int> swept;  // a value for each axis
};

RunChoice choiceOf(const SweepPlan& plan, uint64_t index) {
    std::vector<size_t> sizes;
    for (const Axis& axis : plan.axes)
        sizes.push_back(axis.values.size());
    const run::GridPosition at = run::gridPosition(index, plan.seeds, sizes);
    RunChoice choice;
    choice.world = at.world;
    choice.seed = run::replicateSeed(plan.seed, at.replicate);
    for (size_t k = 0; k < plan.axes.size(); ++k)
        choice.swept.push_back(plan.axes[k].values[at.values[k]]);
    return choice;
}

run::RunSpec specOf(const SweepPlan& plan, const SweepInputs& inputs, const RunChoice& choice) {
    run::RunSpec spec;
    spec.picture = inputs.pictures[choice.world];
    spec.program = plan.program;
    spec.settings = plan.settings;
    for (size_t k = 0; k < plan.axes.size(); ++k)
        spec.settings.push_back({plan.axes[k].id, choice.swept[k]});
    spec.seed = choice.seed;
    spec.stopped = plan.stopped;
    return spec;
}

// The ten settings' values: the defaults, then the settings given, then the swept values.
std::vector<int> settingValues(const run::RunSpec& spec) {
    std::vector<int> values;
    for (const TSetting& s : Settings)
        values.push_back(s.Default);
    for (const run::SettingValue& v : spec.settings)
        values[static_cast<size_t>(v.id)] = v.value;
    return values;
}

// "<run>,<world>,<program>,<seed>,<swept values>," before each of a run's series rows.
std::string seriesPrefix(const SweepPlan& plan, uint64_t index, const RunChoice& choice) {
    std::string prefix;
    observe::appendDecimal(index, prefix);
    prefix += "," + run::csvCell(plan.worldNames[choice.world]) + "," +
              std::string(run::programName(plan.program)) + ",";
    observe::appendDecimal(uint64_t{choice.seed}, prefix);
    for (const int v : choice.swept) {
        prefix.push_back(',');
        observe::appendDecimal(int64_t{v}, prefix);
    }
    return prefix + ",";
}

// One run: its summary row, or its series rows.
std::string runOne(const SweepPlan& plan, const SweepInputs& inputs, uint64_t index) {
    const RunChoice choice = choiceOf(plan, index);
    const run::RunSpec spec = specOf(plan, inputs, choice);
    run::Run run;
    run::TextOut series;
    std::optional<run::SeriesRows> rows;
    if (plan.seriesEvery != 0) {
        run.addObserver(rows.emplace(series, plan.seriesEvery, seriesPrefix(plan, index, choice)));
    }
    std::optional<run::ConditionWatch> watch;
    if (!plan.until.empty() || !plan.events.empty()) {
        std::vector<run::Condition> events;
        for (const NamedCondition& e : plan.events)
            events.push_back(e.condition);
        run.addObserver(watch.emplace(plan.until, std::move(events)));
    }
    run.start(spec, inputs.schedule);
    run.runTo(plan.ticks);
    if (plan.seriesEvery != 0) return std::move(series.text);

    run::RunOutcome outcome;
    outcome.ticksRun = run.tick();
    outcome.foodStart = run.foodStart();
    if (watch) {
        if (watch->stoppedBy()) outcome.stoppedBy = watch->stoppedBy()->text;
        outcome.eventTicks = watch->eventTicks();
    }
    return run::summaryRow(index, plan.worldNames[choice.world], plan.program, choice.seed,
                           settingValues(spec), plan.ticks, outcome, run.sim());
}

}  // namespace

std::string sweepHeader(const SweepPlan& plan) {
    if (plan.seriesEvery != 0) {
        std::vector<std::string> swept;
        for (const Axis& axis : plan.axes)
            swept.emplace_back(SettingOf(axis.id).Name);
        return run::seriesHeader(swept);
    }
    std::vector<std::string> names;
    for (const NamedCondition& e : plan.events)
        names.push_back(e.name);
    return run::summaryHeader(names);
}

std::optional<std::string> runSweep(const SweepPlan& plan, const SweepInputs& inputs,
                                    const std::function<bool()>& poll) {
    std::optional<std::string> rows =
        runSweepRows(plan, inputs, 0, runCount(plan).value_or(0), poll);
    if (!rows) return std::nullopt;
    return sweepHeader(plan) + *rows;
}

std::optional<std::string> runSweepRows(const SweepPlan& plan, const SweepInputs& inputs,
                                        uint64_t first, uint64_t last,
                                        const std::function<bool()>& poll) {
    const uint64_t runs = last > first ? last - first : 0;
    std::vector<std::string> texts(runs);
    std::atomic<uint64_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t finished = 0;
    std::exception_ptr failure;

    auto work = [&] {
        try {
            for (uint64_t i = next++; i < runs; i = next++) {
                std::string text = runOne(plan, inputs, first + i);
                const std::lock_guard lock(mutex);
                texts[i] = std::move(text);
                ++finished;
                changed.notify_all();
            }
        } catch (...) {
            // The other threads end with the run they are in.
            next = runs;
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            changed.notify_all();
        }
    };

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto jobs = static_cast<unsigned>(
        std::min<uint64_t>(plan.jobs != 0 ? plan.jobs : cores, std::max<uint64_t>(runs, 1)));
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < jobs; ++j) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the runs are shared among the threads there are
        }
    }
    if (threads.empty()) work();

    bool cancelled = false;
    {
        std::unique_lock lock(mutex);
        while (finished < runs && !failure) {
            changed.wait_for(lock, std::chrono::milliseconds(50));
            if (finished == runs || failure) break;
            lock.unlock();
            const bool goOn = poll();
            lock.lock();
            if (!goOn) {
                cancelled = true;
                next = runs;
                break;
            }
        }
    }
    for (std::thread& t : threads)
        t.join();
    if (failure) std::rethrow_exception(failure);
    if (cancelled) return std::nullopt;

    size_t size = 0;
    for (const std::string& t : texts)
        size += t.size();
    std::string text;
    text.reserve(size);
    for (std::string& t : texts) {
        text += t;
        std::string().swap(t);
    }
    return text;
}

}  // namespace sotrilka::python
