// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep engine: the rows of any list of runs in the list's order on any number of
// threads, runs left out in place, a cancel that ends runs between two ticks, and the
// refusals every program makes.
#include "run/sweep.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run/checkpoint.h"
#include "run/summary.h"
#include "world/colours.h"

namespace sotrilka::run {
namespace {

// A grid small enough to check by hand: one picture, 2 ant counts, 3 turn percentages and 2 seeds
// make 1 * 2 * 3 * 2 = 12 runs. The tests below rely on that count and on the order of the axes,
// so a change here moves their indexes.
SweepPlan SmallPlan(uint64_t ticks) {
    auto world = std::make_shared<TWorld>();
    std::vector<int32_t> pixels(120 * 90, FreeColour);
    for (int32_t y = 10; y < 20; ++y)
        for (int32_t x = 10; x < 25; ++x)
            pixels[static_cast<size_t>(y * 120 + x)] = FoodColour;
    world->Assign(120, 90, std::move(pixels));
    SweepPlan plan;
    plan.pictures = {world};
    plan.worldNames = {"small.bmp"};
    plan.axes = {{TSettingId::AntCount, {5, 40}}, {TSettingId::TurnPercent, {0, 30, 60}}};
    plan.seeds = 2;
    plan.seed = 11;
    plan.ticks = ticks;
    plan.schedule = std::make_shared<Schedule>();
    return plan;
}

TEST(SweepTest, RowsComeInTheListsOrderWhateverTheThreads) {
    SweepPlan plan = SmallPlan(60);
    plan.seriesEvery = 20;
    ASSERT_EQ(runCount(plan), 12u);
    // Positions in this list differ from indexes in the grid: position 0 and position 4 both mean
    // run 7. A repeated run keeps both its places, so rows are matched by position and not by
    // index.
    const RunList list = RunList::of({7, 0, 11, 3, 7});
    // The reference rows, each run made by itself outside the engine; every number of threads must
    // give the same text.
    std::vector<RunRows> alone;
    for (uint64_t p = 0; p < list.size(); ++p)
        alone.push_back(runOne(plan, list.at(p)));
    for (const unsigned jobs : {1u, 2u, 5u}) {
        SCOPED_TRACE(jobs);
        std::vector<uint64_t> order;
        SweepCalls calls;
        // The third is left out: handed over in its place, with no rows.
        calls.skip = [](uint64_t position) { return position == 2; };
        calls.write = [&](uint64_t position, RunRows* rows) {
            // Recorded before the check for a run left out, so the expected order 0 to 4 covers
            // position 2 as well.
            order.push_back(position);
            if (position == 2) {
                EXPECT_EQ(rows, nullptr);
                return;
            }
            ASSERT_NE(rows, nullptr);
            EXPECT_EQ(rows->index, list.at(position));
            EXPECT_EQ(rows->summary, alone[position].summary);
            EXPECT_EQ(rows->series, alone[position].series);
        };
        uint64_t done = 0;
        calls.progress = [&](uint64_t n) { done = n; };
        const SweepEnd end = runSweep(plan, list, jobs, calls);
        EXPECT_FALSE(end.cancelled);
        EXPECT_FALSE(end.error);
        EXPECT_EQ(order, (std::vector<uint64_t>{0, 1, 2, 3, 4}));
        // Progress counts the runs made: five positions less the one left out.
        EXPECT_EQ(done, 4u);
    }
    // A run's row names its place in the grid: the last axis before the seed varies fastest.
    const RunChoice seventh = choiceOf(plan, 7);
    // Index 7 taken apart: each ant count spans 3 * 2 = 6 runs, so 7 = 1 * 6 + 0 * 2 + 1, which is
    // the second ant count (40), the first turn percentage (0) and replicate 1.
    EXPECT_EQ(seventh.seed, replicateSeed(11, 1));
    EXPECT_EQ(seventh.swept, (std::vector<SettingValue>{{TSettingId::AntCount, 40},
                                                        {TSettingId::TurnPercent, 0}}));
    EXPECT_EQ(alone[0].summary.rfind("7,small.bmp,full,", 0), 0u) << alone[0].summary;
}

TEST(SweepTest, ACancelEndsRunsThatWouldLastForHoursBetweenTwoTicks) {
    // With 2^50 ticks no run can reach its end, so the test returns only if the cancel is seen
    // inside a run.
    const SweepPlan plan = SmallPlan(uint64_t{1} << 50);
    int polls = 0;
    std::vector<uint64_t> written;
    SweepCalls calls;
    calls.write = [&](uint64_t position, RunRows*) { written.push_back(position); };
    // Goes on for two calls and answers false at the third, which cancels the sweep.
    calls.poll = [&] { return ++polls < 3; };
    const SweepEnd end = runSweep(plan, RunList::all(12), 3, calls);
    EXPECT_TRUE(end.cancelled);
    EXPECT_TRUE(written.empty());
    // A flag set from anywhere does the same, and a run cut short gives no rows.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(runOne(plan, 0, &cancel).cancelled);
    // The calls are left empty here: the flag alone must end the sweep.
    EXPECT_TRUE(runSweep(plan, RunList::all(12), 2, {}, &cancel).cancelled);
}

TEST(SweepTest, RefusesWhatNoProgramCanRun) {
    // Asserts that the text parses, so that a refusal further down comes from checkControl and not
    // from the parser.
    const auto control = [](const char* text) {
        Control c;
        EXPECT_FALSE(parseControl(text, c)) << text;
        return c;
    };
    // The last argument tells a sweep from a single run. A file is refused for the first and a
    // folder for the second, and each is accepted the other way round.
    EXPECT_EQ(checkControl(control("50:save=f.run"), 100, true),
              "50:save=f.run: a sweep's runs would all save to one file; save to a folder, "
              "save=DIR/");
    EXPECT_FALSE(checkControl(control("50:save=f.run"), 100, false));
    EXPECT_FALSE(checkControl(control("50:save=saved/"), 100, true));
    EXPECT_EQ(checkControl(control("50:save=saved/"), 100, false),
              "50:save=saved/: a folder keeps the checkpoints of a sweep's runs; save a single "
              "run to a file");
    // The run's number is padded to six digits, and a longer one is kept whole. A name without the
    // closing slash is used as it stands.
    EXPECT_EQ(checkpointFileOf("saved/", 7), "saved/run_000007.run");
    EXPECT_EQ(checkpointFileOf("saved/", 1234567), "saved/run_1234567.run");
    EXPECT_EQ(checkpointFileOf("f.run", 7), "f.run");
    EXPECT_EQ(checkControl(control("101:reset"), 100, true), "101 is after the last tick (100)");
    // The last tick itself still takes controls; only later ones are refused.
    EXPECT_FALSE(checkControl(control("100:reset"), 100, true));

    SweepPlan huge = SmallPlan(1);
    // Multiplies the 12 runs by 10,000,000 to 120,000,000, past the limit of 100,000,000. Only the
    // count is checked; nothing is run.
    huge.axes.push_back({TSettingId::ActionRadius, std::vector<int>(10'000'000, 1)});
    EXPECT_EQ(checkRunCount(huge), "the sweep has more than 100000000 runs");

    EXPECT_TRUE(isEventName("found_1"));
    EXPECT_FALSE(isEventName("found food"));
    EXPECT_FALSE(isEventName(""));
    EXPECT_EQ(eventNameClash("food", {}), "food is already a column of the summary");
    EXPECT_EQ(eventNameClash("a", {{"a", {}}}), "a is given twice");

    const TSetting& ants = SettingOf(TSettingId::AntCount);
    // An empty error marks a text that is accepted. A range stops at the last step that does not
    // pass its end: 250:255:4 gives 250 and 254, since 258 is beyond 255. A list keeps the order
    // it was written in.
    const struct {
        const char* text;
        std::vector<int> values;
        std::string error;
    } axes[] = {
        {"10:50:20", {10, 30, 50}, ""},
        {"250:255:4", {250, 254}, ""},
        {"5,1,3", {5, 1, 3}, ""},
        {"5,1,5", {}, "-s AntCount lists 5 twice"},
        {"50:10:10", {}, "-s AntCount goes from 50 down to 10; give FROM <= TO"},
        {"10:50:0", {}, "-s step must be a whole number of at least 1, got '0'"},
        {"10:50:99999999999",
         {},
         "-s step must be a whole number of at least 1, got '99999999999'"},
        {"10:50", {}, "shape"},
        {"10:300:10", {}, "setting AntCount must be a whole number in 1..255, got '300'"},
    };
    for (const auto& a : axes) {
        std::vector<int> values;
        // "shape" is the caller's own message, handed back for a text such as 10:50 that is
        // neither a list nor a full range.
        const auto error = parseAxisValues(ants, a.text, "-s", "shape", values);
        EXPECT_EQ(error.value_or(""), a.error) << a.text;
        if (!error) {
            EXPECT_EQ(values, a.values) << a.text;
        }
    }
}

// A sweep over checkpoints reads each checkpoint as its run starts: one that can no longer
// be read, or that is not the one planned, ends the sweep with its name, never with rows of
// another run.
TEST(SweepTest, ACheckpointChangedSinceThePlanEndsTheSweep) {
    // Stands in for the folder of checkpoints, so a file is changed or removed by editing its
    // entry.
    std::map<std::string, std::string> files;
    for (const uint32_t seed : {3u, 4u}) {
        SweepPlan start = SmallPlan(30);
        sotrilka::run::Run saved;
        RunSpec spec = specOf(start, choiceOf(start, 0));
        // The seed is all that sets the two checkpoints apart; both are saved at tick 30.
        spec.seed = seed;
        saved.start(spec, start.schedule);
        saved.runTo(30);
        files["saved/run_00000" + std::to_string(seed - 3) + ".run"] = checkpointBytes(saved);
    }
    // Holds the map by reference, so a read made after the plan sees the changes made below.
    const CheckpointReader read = [&files](const std::string& name, Checkpoint& checkpoint) {
        const auto found = files.find(name);
        if (found == files.end()) return std::optional<std::string>(name + ": gone");
        return readCheckpoint(found->second, checkpoint);
    };
    SweepPlan plan;
    plan.ticks = 20;
    plan.axes = {{TSettingId::AntCount, {5, 40}}};
    plan.schedule = std::make_shared<Schedule>();
    ASSERT_EQ(readCheckpointFiles({"saved/run_000000.run", "saved/run_000001.run"}, read, plan),
              std::nullopt);
    plan.readCheckpoint = read;
    // Two checkpoints by two ant counts. Run 3 is the second checkpoint with 40 ants; its seed, 4,
    // comes from the checkpoint, and the plan's 20 ticks count on from tick 30 to 50.
    ASSERT_EQ(runCount(plan), 4u);
    EXPECT_EQ(choiceOf(plan, 3).seed, 4u);
    EXPECT_EQ(lastTickOf(plan, choiceOf(plan, 3)), 50u);
    const RunRows before = runOne(plan, 3);
    EXPECT_NE(before.summary.find(",saved/run_000001.run,30\n"), std::string::npos)
        << before.summary;

    // The replacement is itself a valid checkpoint, so reading it succeeds; only a comparison with
    // what was planned can tell that it is the wrong one.
    files["saved/run_000001.run"] = files["saved/run_000000.run"];
    try {
        runOne(plan, 3);
        ADD_FAILURE() << "a changed checkpoint gave rows";
    } catch (const SaveFailed& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot go on from saved/run_000001.run: the checkpoint has changed since the "
                  "sweep began");
    }
    files.erase("saved/run_000001.run");
    // With the file gone the reader gives a reason instead of a checkpoint, and the failure must
    // reach the caller of runSweep as an exception, also with two threads.
    EXPECT_THROW(runSweep(plan, RunList::all(4), 2, {}), SaveFailed);
}

}  // namespace
}  // namespace sotrilka::run
