// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/sweep.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "observe/decimal.h"
#include "run/checkpoint.h"
#include "run/observers.h"
#include "run/summary.h"

namespace sotrilka::run {

// Turns a sweep plan into numbered runs and plays them on several threads, handing out their rows
// in list order. A run number is decoded into a world or checkpoint, a seed and swept values, and
// from that choice come the run's start, its last tick, its setting values and the cells of its
// rows. One run fills text buffers through observers; the pool shares a counter of list positions
// and parks finished rows in a map until their turn. Checkpoints must be read into the plan first,
// and a plan with patches must be measured before its headers are asked for or its runs played.
std::string worldColumn(std::string_view given) {
    return std::filesystem::path(given).lexically_normal().string();
}

// A colon anywhere selects the FROM:TO:STEP form, otherwise the text is a list. Values gather in a
// local vector and move out only on success, so a refused text leaves `values` as it was.
std::optional<std::string> parseAxisValues(const TSetting& setting, std::string_view text,
                                           std::string_view what, const std::string& shape,
                                           std::vector<int>& values) {
    const std::string name(setting.Name);
    std::vector<int> read;
    if (text.find(':') == std::string_view::npos) {
        for (size_t start = 0;;) {
            // The min turns "no more commas" into the end of the text. For "5,7" the pieces end at
            // 1 and then at 3, the size, which ends the loop after the last piece is read.
            const size_t comma = std::min(text.find(',', start), text.size());
            int v = 0;
            if (auto error = parseSettingValue(setting, text.substr(start, comma - start), v)) {
                return error;
            }
            // Parsed numbers are compared, not their texts. A repeated value would give the grid
            // two combinations with the same settings.
            if (std::find(read.begin(), read.end(), v) != read.end()) {
                return std::string(what) + " " + name + " lists " + std::to_string(v) + " twice";
            }
            read.push_back(v);
            if (comma == text.size()) break;
            start = comma + 1;
        }
        values = std::move(read);
        return std::nullopt;
    }
    const size_t c1 = text.find(':');
    const size_t c2 = text.find(':', c1 + 1);
    // One colon alone is neither form. Everything after the second colon is taken as the step.
    if (c2 == std::string_view::npos) return shape;
    int from = 0;
    int to = 0;
    int step = 0;
    if (auto error = parseSettingValue(setting, text.substr(0, c1), from)) return error;
    if (auto error = parseSettingValue(setting, text.substr(c1 + 1, c2 - c1 - 1), to)) {
        return error;
    }
    if (!observe::parseWhole(text.substr(c2 + 1), step) || step < 1) {
        return std::string(what) + " step must be a whole number of at least 1, got '" +
               std::string(text.substr(c2 + 1)) + "'";
    }
    // FROM equal to TO passes and gives a single value.
    if (from > to) {
        return std::string(what) + " " + name + " goes from " + std::to_string(from) + " down to " +
               std::to_string(to) + "; give FROM <= TO";
    }
    // 1:10:4 gives 1, 5 and 9, and ends at 9 because 10 - 9 is less than 4. TO itself is a value
    // only when the steps land on it.
    for (int v = from; v <= to; v += step) {
        read.push_back(v);
        if (to - v < step) break;  // before v + step could pass INT_MAX
    }
    values = std::move(read);
    return std::nullopt;
}

// Null also for an index past the list, so callers use the result as the test for a continued run.
// The pointer leads into the shared list and holds only while the plan, or another owner, keeps
// that list.
const SweepCheckpoint* checkpointOf(const SweepPlan& plan, size_t world) {
    return plan.checkpoints && world < plan.checkpoints->size() ? &(*plan.checkpoints)[world]
                                                                : nullptr;
}

size_t checkpointCount(const SweepPlan& plan) {
    return plan.checkpoints ? plan.checkpoints->size() : 0;
}

// Without a checkpoint, `world` must be an index into worldNames, as this lookup does not check
// it. The reference belongs to the plan.
const std::string& worldColumnOf(const SweepPlan& plan, size_t world) {
    if (const SweepCheckpoint* c = checkpointOf(plan, world)) return c->world;
    return plan.worldNames[world];
}

bool isCheckpointFolder(const std::string& from) {
    if (from.empty()) return false;
    // The name alone decides here, so "DIR/" counts as a folder even when it does not exist, and
    // the failure is reported when it is listed.
    if (from.back() == '/') return true;
    std::error_code error;
    // With an error code, a path that cannot be examined answers false instead of throwing.
    return std::filesystem::is_directory(from, error);
}

std::optional<std::string> readCheckpointFolder(const std::string& folder,
                                                const CheckpointReader& read, SweepPlan& plan,
                                                const std::string& shownAs) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return "Cannot read the folder " + folder + ": " + error.message();
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with('.')) names.push_back(name);
    }
    // A failed increment reports through `error` rather than throwing, so this second test keeps a
    // listing cut short from passing as the whole folder.
    if (error) return "Cannot read the folder " + folder + ": " + error.message();
    if (names.empty()) {
        return "The folder " + folder +
               " holds no checkpoints to go on from (a sweep's --at T:save=DIR/ writes them)";
    }
    // Directory order is unspecified, while a checkpoint's place in this list becomes its world
    // index and so decides run numbers. The zero padding of checkpointFileOf makes name order
    // agree with number order: run_000002 comes before run_000010.
    std::sort(names.begin(), names.end());
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> files;
    for (const std::string& name : names)
        files.push_back(prefix + name);
    if (auto unread = readCheckpointFiles(files, read, plan)) return unread;
    if (!shownAs.empty()) {
        const std::string shown = shownAs.back() == '/' ? shownAs : shownAs + "/";
        // The plan's list is const and may be shared, so the names change in a copy that then
        // replaces it. Entry i still belongs to names[i] because readCheckpointFiles keeps the
        // order given; `file` stays the path to read.
        auto named = std::make_shared<std::vector<SweepCheckpoint>>(*plan.checkpoints);
        for (size_t i = 0; i < names.size(); ++i)
            (*named)[i].name = shown + names[i];
        plan.checkpoints = std::move(named);
    }
    return std::nullopt;
}

// Every file is read and compared before the plan is touched, so a failure leaves the plan
// unchanged. The order of `files` becomes the order of the checkpoints.
std::optional<std::string> readCheckpointFiles(const std::vector<std::string>& files,
                                               const CheckpointReader& read, SweepPlan& plan) {
    if (files.empty()) return std::string("There are no checkpoints to go on from");
    std::vector<SweepCheckpoint> listed;
    std::optional<TProgram> program;
    std::string first;
    for (const std::string& file : files) {
        SweepCheckpoint c;
        c.file = file;
        c.name = file;
        Checkpoint checkpoint;
        if (auto message = read(c.file, checkpoint)) return message;
        // Each file is compared with the first one's program, since the plan has room for one
        // program only.
        if (program && *program != checkpoint.spec.program) {
            return "Cannot go on from " + c.file + ": a checkpoint of the " +
                   (checkpoint.spec.program == TProgram::AntsOnly ? "ants-only" : "full") +
                   " program, where " + first + " is of the " +
                   (*program == TProgram::AntsOnly ? "ants-only" : "full") +
                   " program; a sweep goes on with one program";
        }
        if (!program) {
            program = checkpoint.spec.program;
            first = c.file;
        }
        // Only these few facts are kept. The checkpoint itself goes at the end of each pass, so no
        // more than one is held here at a time.
        c.world = checkpoint.spec.world;
        c.seed = checkpoint.spec.seed;
        c.settings = checkpoint.spec.settings;
        c.tick = checkpoint.tick;
        listed.push_back(std::move(c));
    }
    // The program is set by now: the list is not empty, and the first pass either set it or
    // returned.
    plan.program = *program;
    // Leftover worlds would mislead runCount, which takes the larger of the two counts, and
    // specOf, which looks up worlds by the same index.
    plan.worldNames.clear();
    plan.pictures.clear();
    plan.checkpoints = std::make_shared<const std::vector<SweepCheckpoint>>(std::move(listed));
    return std::nullopt;
}

std::optional<std::string> checkContinuedSeeds(const SweepPlan& plan) {
    // choiceOf takes a checkpoint's own seed whatever the replicate, so a second replicate would
    // only repeat the first.
    if (checkpointCount(plan) == 0 || plan.seeds == 1) return std::nullopt;
    return "the checkpoints are the replicates: each goes on with its own random state, "
           "saved with it (save a sweep of replicates, then go on from its folder)";
}

std::optional<std::string> checkContinuedTicks(const SweepPlan& plan) {
    if (!plan.checkpoints) return std::nullopt;
    for (const SweepCheckpoint& c : *plan.checkpoints) {
        // Compared by subtraction because c.tick + plan.ticks could wrap round. lastTickOf makes
        // that addition without a check and relies on this one.
        if (plan.ticks > UINT64_MAX - c.tick) {
            return std::to_string(plan.ticks) + " more ticks go past the last tick a run counts (" +
                   std::to_string(UINT64_MAX) + ") from the tick " + std::to_string(c.tick) +
                   " of the checkpoint " + c.file;
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkContinuedControl(const SweepPlan& plan, const Control& control) {
    if (!plan.checkpoints) return std::nullopt;
    for (const SweepCheckpoint& c : *plan.checkpoints) {
        // The first test keeps the unsigned subtraction from wrapping. Both ends are allowed: a
        // checkpoint at tick 50 with 100 more ticks accepts controls from 50 to 150. A control has
        // to fit every checkpoint, since all the runs share one schedule.
        if (control.tick < c.tick || control.tick - c.tick > plan.ticks) {
            return "is not within the ticks after the checkpoint " + c.file + " (" +
                   std::to_string(c.tick) + " to " + std::to_string(c.tick + plan.ticks) + ")";
        }
    }
    return std::nullopt;
}

std::optional<uint64_t> runCount(const SweepPlan& plan) {
    // The 1 lets a plan with neither worlds nor checkpoints count as having one world. For
    // example, 3 seeds, 2 worlds and axes of 4 and 5 values make 3 * 2 * 4 * 5 = 120 runs.
    uint64_t runs =
        uint64_t{plan.seeds} * std::max<size_t>({plan.worldNames.size(), checkpointCount(plan), 1});
    for (const SweepAxis& axis : plan.axes) {
        // Stopping as soon as the limit is passed keeps the product from growing on towards
        // overflow.
        if (runs > MaxSweepRuns) break;
        runs *= axis.values.size();
    }
    if (runs > MaxSweepRuns) return std::nullopt;
    return runs;
}

// Depends on nothing but the plan and the number, so any thread can work out any run alone.
// `index` is to be below runCount.
RunChoice choiceOf(const SweepPlan& plan, uint64_t index) {
    std::vector<size_t> sizes;
    for (const SweepAxis& axis : plan.axes)
        sizes.push_back(axis.values.size());
    const GridPosition at = gridPosition(index, plan.seeds, sizes);
    RunChoice choice;
    choice.world = at.world;
    const SweepCheckpoint* checkpoint = checkpointOf(plan, at.world);
    // A checkpoint's run reports the seed it first started with; otherwise the seed is derived
    // from the plan's seed and the replicate number.
    choice.seed = checkpoint ? checkpoint->seed : replicateSeed(plan.seed, at.replicate);
    // `swept` keeps the order of the axes, which seriesPrefix relies on to put its cells under the
    // names that seriesHeader writes.
    for (size_t k = 0; k < plan.axes.size(); ++k)
        choice.swept.push_back({plan.axes[k].id, plan.axes[k].values[at.values[k]]});
    return choice;
}

uint64_t lastTickOf(const SweepPlan& plan, const RunChoice& choice) {
    const SweepCheckpoint* checkpoint = checkpointOf(plan, choice.world);
    // A checkpoint at tick 50 in a plan of 100 ticks ends at 150. checkContinuedTicks is what
    // rules out a sum past the largest tick.
    return checkpoint ? checkpoint->tick + plan.ticks : plan.ticks;
}

// Empty for a run that starts from a world, whose values go into its RunSpec instead.
std::vector<Control> continuedControls(const SweepPlan& plan, const RunChoice& choice) {
    std::vector<Control> controls;
    const SweepCheckpoint* checkpoint = checkpointOf(plan, choice.world);
    if (!checkpoint) return controls;
    // The same order as in settingValues, where a later value replaces an earlier one; the two
    // must agree for the summary to show what the run was given.
    for (const std::vector<SettingValue>* given : {&plan.settings, &choice.swept}) {
        for (const SettingValue& v : *given) {
            Control c;
            c.tick = checkpoint->tick;
            c.kind = ControlKind::Setting;
            c.setting = v.id;
            c.value = v.value;
            controls.push_back(std::move(c));
        }
    }
    return controls;
}

RunSpec specOf(const SweepPlan& plan, const RunChoice& choice) {
    RunSpec spec;
    // A plan without pictures or names leaves these fields at their defaults.
    if (choice.world < plan.pictures.size()) spec.picture = plan.pictures[choice.world];
    if (choice.world < plan.worldNames.size()) spec.world = plan.worldNames[choice.world];
    spec.program = plan.program;
    spec.settings = plan.settings;
    spec.settings.insert(spec.settings.end(), choice.swept.begin(), choice.swept.end());
    spec.seed = choice.seed;
    spec.stopped = plan.stopped;
    return spec;
}

// Builds one list in table order and then writes into it by setting id, so the table must hold its
// settings in the order of their ids.
std::vector<int> settingValues(const SweepPlan& plan, const RunChoice& choice) {
    std::vector<int> values;
    for (const TSetting& s : Settings)
        values.push_back(s.Default);
    // A named empty list lets the choice below bind a reference instead of copying the
    // checkpoint's settings.
    static const std::vector<SettingValue> None;
    const SweepCheckpoint* checkpoint = checkpointOf(plan, choice.world);
    const std::vector<SettingValue>& saved = checkpoint ? checkpoint->settings : None;
    // Later lists overwrite earlier ones: a default of 10, a checkpoint's 20 and a swept 30 leave
    // 30.
    for (const std::vector<SettingValue>* given : {&saved, &plan.settings, &choice.swept}) {
        for (const SettingValue& v : *given)
            values[static_cast<size_t>(v.id)] = v.value;
    }
    return values;
}

std::vector<std::string> combinationColumns(const SweepPlan& plan) {
    std::vector<std::string> columns;
    const size_t checkpoints = checkpointCount(plan);
    if (checkpoints > 1) {
        std::vector<std::vector<int>> values;
        // Values are compared after the plan's settings are applied, so a setting that the plan
        // fixes is equal for every checkpoint and drops out. The seed of 0 is a filler that
        // settingValues does not read.
        for (size_t k = 0; k < checkpoints; ++k)
            values.push_back(settingValues(plan, RunChoice{k, 0, {}}));
        for (const TSetting& s : Settings) {
            const bool swept = std::any_of(plan.axes.begin(), plan.axes.end(),
                                           [&](const SweepAxis& a) { return a.id == s.Id; });
            const size_t i = static_cast<size_t>(s.Id);
            const bool differ = std::any_of(values.begin(), values.end(), [&](const auto& v) {
                return v[i] != values.front()[i];
            });
            // Swept settings are left out here because the axes add them below; otherwise such a
            // column would appear twice.
            if (differ && !swept) columns.emplace_back(s.Name);
        }
        const uint64_t tick = checkpointOf(plan, 0)->tick;
        for (size_t k = 1; k < checkpoints; ++k) {
            if (checkpointOf(plan, k)->tick != tick) {
                columns.emplace_back("from_tick");
                break;
            }
        }
    }
    for (const SweepAxis& axis : plan.axes)
        columns.emplace_back(SettingOf(axis.id).Name);
    return columns;
}

namespace {

// The plan's number of patch columns, which measurePatches must have set.
size_t patchColumnsOf(const SweepPlan& plan) {
    if (!plan.areas.patches) return 0;
    // A logic_error, as this means calls made in the wrong order rather than bad input.
    if (!plan.patchColumns) throw std::logic_error("a plan with patches not measured");
    return *plan.patchColumns;
}

// Starts the run of `choice`: from its world, or from its checkpoint, read again, with the
// controls of its settings and swept values, then the schedule's.
void startRun(const SweepPlan& plan, const RunChoice& choice, Run& run) {
    if (!checkpointOf(plan, choice.world)) {
        run.start(specOf(plan, choice), plan.schedule);
        return;
    }
    const SweepCheckpoint& c = *checkpointOf(plan, choice.world);
    if (!plan.readCheckpoint) throw std::logic_error("a plan of checkpoints without a reader");
    Checkpoint checkpoint;
    if (auto error = plan.readCheckpoint(c.file, checkpoint)) throw SaveFailed(*error);
    // A file changed since the sweep was planned would give rows that are not its.
    if (checkpoint.spec.world != c.world || checkpoint.spec.seed != c.seed ||
        checkpoint.spec.settings != c.settings || checkpoint.tick != c.tick ||
        checkpoint.spec.program != plan.program) {
        throw SaveFailed("Cannot go on from " + c.file +
                         ": the checkpoint has changed since the sweep began");
    }
    std::vector<Control> more = continuedControls(plan, choice);
    // `pictures` runs parallel to `more`: setting controls have no picture, so they get null
    // entries. With 2 settings and 3 scheduled controls there are five of each, and the first two
    // pictures are null.
    std::vector<std::shared_ptr<const TWorld>> pictures(more.size());
    if (plan.schedule) {
        for (size_t i = 0; i < plan.schedule->controls().size(); ++i) {
            more.push_back(plan.schedule->controls()[i]);
            pictures.push_back(plan.schedule->sharedPictureOf(i));
        }
    }
    run.resume(std::move(checkpoint), more, pictures);
}

}  // namespace

// Starts one run for each world without playing it on and takes the largest patch count. One width
// for all worlds keeps every row as long as the header.
void measurePatches(SweepPlan& plan) {
    if (!plan.areas.patches) return;
    const std::optional<uint64_t> runs = runCount(plan);
    size_t most = 0;
    const size_t worlds = std::max(plan.pictures.size(), checkpointCount(plan));
    // Runs are numbered world by world, so 120 runs over 2 worlds give 60 each, and runs 0 and 60
    // are the first of theirs. Zero, for an empty or too large grid, skips the loop.
    const uint64_t perWorld = worlds == 0 || !runs ? 0 : *runs / worlds;
    for (size_t w = 0; w < worlds && perWorld != 0; ++w) {
        Run run;
        AreaWatch areas(plan.areas);
        // Attached before the start, so that the watch has its patches once startRun returns.
        run.addObserver(areas);
        startRun(plan, choiceOf(plan, w * perWorld), run);
        most = std::max(most, areas.patches().size());
    }
    // Set even when nothing was measured, so that patchColumnsOf finds a number.
    plan.patchColumns = most;
}

std::vector<std::string> areaColumnsOf(const SweepPlan& plan) {
    return areaColumns(plan.areas, patchColumnsOf(plan));
}

std::string summaryHeader(const SweepPlan& plan) {
    std::vector<std::string> names;
    for (const NamedCondition& e : plan.events)
        names.push_back(e.name);
    std::vector<std::string> areas = areaColumnsOf(plan);
    // These names follow the area columns, the order in which the summary expects its cells.
    for (const std::string& c : patchEventColumns(patchColumnsOf(plan)))
        areas.push_back(c);
    std::string header = summaryHeader(names, areas);
    // A continued run says where it was continued, in two more columns.
    if (checkpointCount(plan) != 0) header.insert(header.size() - 1, ",from,from_tick");
    return header;
}

std::string seriesHeader(const SweepPlan& plan) {
    std::vector<std::string> swept;
    for (const SweepAxis& axis : plan.axes)
        swept.emplace_back(SettingOf(axis.id).Name);
    return seriesHeader(swept, areaColumnsOf(plan));
}

// Run 7 on a.bmp with seed 3 and one swept value of 20 gives 7, the world, the program, 3 and 20,
// each followed by a comma, so the row's own cells can be appended directly. The world goes
// through csvCell because a file name may itself contain a comma.
std::string seriesPrefix(const SweepPlan& plan, uint64_t index, const RunChoice& choice) {
    std::string prefix;
    observe::appendDecimal(index, prefix);
    prefix += "," + csvCell(worldColumnOf(plan, choice.world)) + "," +
              std::string(programName(plan.program)) + ",";
    observe::appendDecimal(uint64_t{choice.seed}, prefix);
    for (const SettingValue& v : choice.swept) {
        prefix.push_back(',');
        observe::appendDecimal(int64_t{v.value}, prefix);
    }
    return prefix + ",";
}

std::optional<std::string> checkRunCount(const SweepPlan& plan) {
    if (runCount(plan)) return std::nullopt;
    return "the sweep has more than " + std::to_string(MaxSweepRuns) + " runs";
}

// Judged by the final slash alone. The disk is not consulted, so a folder named without the slash
// counts as a file.
bool savesEachRun(const Control& control) {
    return control.kind == ControlKind::Save && !control.file.empty() && control.file.back() == '/';
}

std::string checkpointFileOf(const std::string& file, uint64_t index) {
    if (file.empty() || file.back() != '/') return file;
    std::string number = std::to_string(index);
    // Padding only fills up: 123 becomes 000123, while 1234567 keeps its seven digits.
    if (number.size() < 6) number.insert(0, 6 - number.size(), '0');
    return file + "run_" + number + ".run";
}

// The form of a save is judged before its tick, so a control wrong in both ways gets the message
// about the save. A control exactly at the last tick is accepted.
std::optional<std::string> checkControl(const Control& control, uint64_t ticks, bool sweep) {
    if (control.kind == ControlKind::Save && sweep && !savesEachRun(control)) {
        return controlText(control) +
               ": a sweep's runs would all save to one file; save to a folder, save=DIR/";
    }
    if (control.kind == ControlKind::Save && !sweep && savesEachRun(control)) {
        return controlText(control) +
               ": a folder keeps the checkpoints of a sweep's runs; "
               "save a single run to a file";
    }
    if (control.tick > ticks) {
        return std::to_string(control.tick) + " is after the last tick (" + std::to_string(ticks) +
               ")";
    }
    return std::nullopt;
}

bool isEventName(std::string_view name) {
    // The letters are spelled out, so the locale has no say, and a name that passes cannot hold a
    // comma or a quote that would upset the header.
    return !name.empty() &&
           name.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
               std::string_view::npos;
}

std::optional<std::string> eventNameClash(std::string_view name,
                                          const std::vector<NamedCondition>& earlier) {
    const std::string header = summaryHeader(std::vector<std::string>{});
    // The header loses its final character and gains a comma at each end, so that only whole
    // column names match: "seed" is not found inside "seeds". The name should have passed
    // isEventName, as one with a comma could match across two columns.
    if (("," + header.substr(0, header.size() - 1) + ",").find("," + std::string(name) + ",") !=
        std::string::npos) {
        return std::string(name) + " is already a column of the summary";
    }
    for (const NamedCondition& e : earlier) {
        if (e.name == name) return std::string(name) + " is given twice";
    }
    return std::nullopt;
}

SaveFailed::SaveFailed(const std::string& message) : std::runtime_error(message) {}

// Attaches the observers, starts the run, plays it to its last tick and only then gathers the
// rows. All its working state is local, so several threads can each play a run of the same plan.
RunRows runOne(const SweepPlan& plan, uint64_t index, const std::atomic<bool>* cancel) {
    const RunChoice choice = choiceOf(plan, index);
    Run run;
    TextOut counts;
    TextOut series;
    // The regions and patches first: the rows and conditions after them read their values.
    std::optional<AreaWatch> areas;
    if (!plan.areas.empty()) run.addObserver(areas.emplace(plan.areas, patchColumnsOf(plan)));
    // Null when the plan has no areas. The optional is not refilled after this, so the pointer
    // holds for the whole run.
    const AreaWatch* areaWatch = areas ? &*areas : nullptr;
    std::optional<CountsRows> countsRows;
    std::optional<SeriesRows> seriesRows;
    if (plan.countsEvery != 0) {
        run.addObserver(countsRows.emplace(counts, plan.countsEvery, areaWatch));
    }
    if (plan.seriesEvery != 0) {
        run.addObserver(seriesRows.emplace(series, plan.seriesEvery,
                                           seriesPrefix(plan, index, choice), areaWatch));
    }
    std::optional<ConditionWatch> watch;
    // One watch serves both purposes: the conditions that end the run and the events whose first
    // ticks are recorded.
    if (!plan.until.empty() || !plan.events.empty()) {
        std::vector<Condition> events;
        for (const NamedCondition& e : plan.events)
            events.push_back(e.condition);
        run.addObserver(watch.emplace(plan.until, std::move(events), areaWatch));
    }
    if (plan.saves) {
        // `index` is captured by value and the plan by reference, which suffices because the
        // writer is used within this call. The index turns a shared folder name into this run's
        // own file.
        run.setCheckpointWriter([&plan, index](const std::string& file, const std::string& bytes) {
            return plan.saves(checkpointFileOf(file, index), bytes);
        });
    }
    // Comes after the observers and the writer are attached, so that they are in place from the
    // first tick.
    startRun(plan, choice, run);
    RunRows rows;
    rows.index = index;
    const uint64_t lastTick = lastTickOf(plan, choice);
    run.runTo(lastTick, cancel);
    // Tested before the cancel check, so that a run ended early by a failed save is reported as a
    // failure and not as cancelled.
    if (run.saveError()) throw SaveFailed(*run.saveError());
    // Short of the last tick with no stop requested means the cancel flag ended the run. One that
    // ended by its own condition is complete and keeps its rows.
    if (run.tick() < lastTick && !run.stopRequested()) {
        rows.cancelled = true;
        return rows;
    }
    rows.counts = std::move(counts.text);
    rows.series = std::move(series.text);
    if (plan.summary) {
        RunOutcome outcome;
        outcome.ticksRun = run.tick();
        outcome.foodStart = run.foodStart();
        if (watch) {
            if (watch->stoppedBy()) outcome.stoppedBy = watch->stoppedBy()->text;
            outcome.eventTicks = watch->eventTicks();
        }
        if (areas) {
            outcome.areaValues = areas->values();
            outcome.patchTicks = areas->patchTicks();
        }
        rows.summary =
            summaryRow(index, worldColumnOf(plan, choice.world), plan.program, choice.seed,
                       settingValues(plan, choice), lastTick, outcome, run.sim());
        if (const SweepCheckpoint* c = checkpointOf(plan, choice.world)) {
            // The cells for the from and from_tick columns go in before the row's final character,
            // as in summaryHeader.
            rows.summary.insert(rows.summary.size() - 1,
                                "," + csvCell(c->name) + "," + std::to_string(c->tick));
        }
    }
    return rows;
}

// Threads draw positions in the list, not run numbers; runs.at turns one into the other. The mutex
// guards the waiting rows, the counts and `end`, while `next` and `stop` are atomic.
SweepEnd runSweep(const SweepPlan& plan, const RunList& runs, unsigned jobs,
                  const SweepCalls& calls, std::atomic<bool>* cancel) {
    std::atomic<bool> ownCancel{false};
    // The caller's own flag is used when given, and it is also set here on a failure, so it must
    // be cleared before it serves another sweep.
    std::atomic<bool>& stop = cancel != nullptr ? *cancel : ownCancel;
    const uint64_t total = runs.size();
    std::atomic<uint64_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    // Rows that ended before an earlier run, until it ends; null for a run left out.
    std::map<uint64_t, std::unique_ptr<RunRows>> waiting;
    uint64_t nextToWrite = 0;
    uint64_t done = 0;
    uint64_t ended = 0;  // positions whose rows are in, run or left out
    SweepEnd end;
    std::exception_ptr failure;

    // Called with the lock held.
    auto writeInOrder = [&] {
        // Writes the unbroken stretch from nextToWrite on. If positions 1 and 2 wait and 0 comes
        // in, all three go out and 3 is next. Holding the lock is what makes `write` one call at a
        // time, and a slow one delays the other threads.
        for (auto it = waiting.begin(); it != waiting.end() && it->first == nextToWrite;
             it = waiting.erase(it), ++nextToWrite) {
            if (calls.write) calls.write(it->first, it->second.get());
        }
    };
    auto work = [&] {
        try {
            for (uint64_t p = next++; p < total && !stop; p = next++) {
                // Called without the lock, possibly by several threads at once.
                if (calls.skip && calls.skip(p)) {
                    const std::lock_guard lock(mutex);
                    // The null entry fills the position; without it, writing would stop here for
                    // good.
                    waiting.emplace(p, nullptr);
                    ++ended;
                    writeInOrder();
                    changed.notify_all();
                    continue;
                }
                auto rows = std::make_unique<RunRows>(runOne(plan, runs.at(p), &stop));
                // Nothing is queued for a cancelled run, so the ordered writing stops just before
                // it.
                if (rows->cancelled) break;
                if (calls.finished) {
                    // Runs outside the lock, so calls can overlap between threads. It gets the
                    // rows before they are queued and may change what is written later.
                    if (auto error = calls.finished(*rows)) {
                        stop = true;
                        const std::lock_guard lock(mutex);
                        if (!end.error) end.error = std::move(error);
                        changed.notify_all();
                        return;
                    }
                }
                const std::lock_guard lock(mutex);
                waiting.emplace(p, std::move(rows));
                ++ended;
                writeInOrder();
                // `done` counts only the runs played, while `ended` also counts those left out,
                // which is why there are two.
                if (calls.progress) calls.progress(++done);
                changed.notify_all();
            }
        } catch (...) {
            // The other threads end with the tick they are in.
            stop = true;
            // If `write` or `progress` threw under the lock, unwinding has already released it, so
            // taking it here cannot deadlock.
            const std::lock_guard lock(mutex);
            // An exception that left a thread's function would terminate the program, so the first
            // is kept and rethrown after the joins.
            if (!failure) failure = std::current_exception();
        }
        // Each worker signals as it leaves, whatever the reason, so the polling loop notices a
        // stop without waiting out its interval.
        const std::lock_guard lock(mutex);
        changed.notify_all();
    };

    // hardware_concurrency may return 0 when the number is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Never more threads than runs: 8 jobs for 3 runs give 3. The inner max keeps the count at 1
    // or more, so the subtraction below cannot wrap for an empty list.
    const auto threadCount = static_cast<unsigned>(
        std::min<uint64_t>(jobs != 0 ? jobs : cores, std::max<uint64_t>(total, 1)));
    std::vector<std::thread> threads;
    // Without a poll the calling thread is one of the workers.
    const unsigned started = calls.poll ? threadCount : threadCount - 1;
    for (unsigned j = 0; j < started; ++j) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the runs are shared among the threads there are
        }
    }
    // If not one thread could be started, the caller does the runs itself and `poll` is not
    // called.
    if (!calls.poll || threads.empty()) {
        work();
    } else {
        std::unique_lock lock(mutex);
        while (ended < total && !stop) {
            changed.wait_for(lock, std::chrono::milliseconds(50));
            // Looks again after the wait, so that `poll` is not called once everything is in or
            // the sweep is stopping.
            if (ended == total || stop) break;
            // The lock is dropped around `poll` so that workers can deliver rows however long it
            // takes.
            lock.unlock();
            const bool goOn = calls.poll();
            lock.lock();
            if (!goOn) {
                stop = true;
                end.cancelled = true;
            }
        }
    }
    // After the joins no other worker touches the shared state, so the lines below read it without
    // the lock.
    for (std::thread& t : threads)
        t.join();
    if (failure) std::rethrow_exception(failure);
    // Covers a flag set from outside. A stop that comes after the last rows are in does not count
    // as a cancel, and a message from `finished` is reported as an error instead.
    if (stop && !end.error && ended < total) end.cancelled = true;
    return end;
}

std::optional<std::vector<std::string>> sweepRows(const SweepPlan& plan, const RunList& runs,
                                                  unsigned jobs,
                                                  const std::function<bool()>& poll) {
    // One slot for each position in the list, whatever the run numbers are.
    std::vector<std::string> texts(static_cast<size_t>(runs.size()));
    SweepCalls calls;
    calls.write = [&](uint64_t position, RunRows* rows) {
        // No `skip` is given, so `rows` is not null here.
        texts[static_cast<size_t>(position)] =
            std::move(plan.summary ? rows->summary : rows->series);
    };
    calls.poll = poll;
    // Without a `finished` call there is no error to look at; what a run throws passes on to the
    // caller.
    if (runSweep(plan, runs, jobs, calls).cancelled) return std::nullopt;
    return texts;
}

}  // namespace sotrilka::run
