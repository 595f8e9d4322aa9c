// SPDX-License-Identifier: GPL-3.0-or-later
// Joining a sweep's parts and resuming a sweep cut short: the same bytes as the sweep run
// whole, and parts that do not make the sweep refused with the file and the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/batch_process.h"
#include "tests/batch/batch_support.h"

namespace sotrilka::test {
namespace {

namespace fs = std::filesystem;

struct JoinTest : ::testing::Test {
    std::string dir = TempDir();
    std::string whole;
    void SetUp() override {
        MustRun(Sweep(dir + "/whole.csv"));
        whole = ReadFile(dir + "/whole.csv");
        for (const char* k : {"0", "1", "2"})
            MustRun(Sweep(Part(k), {"--shard", std::string(k) + "/3"}));
    }
    std::string Part(const std::string& k) const { return dir + "/part-" + k + ".csv"; }
    // A sidecar without its "hashes" line.
    static void WithoutHashesName(const std::string& sidecar) {
        std::string json = ReadFile(sidecar);
        const size_t at = json.find("\"hashes\"");
        ASSERT_NE(at, std::string::npos);
        json.erase(json.rfind('\n', at), json.find('\n', at) - json.rfind('\n', at));
        WriteFile(sidecar, json);
    }
    // A part's file and sidecar copied under another name.
    std::string Copy(const std::string& from, const std::string& name) const {
        const std::string to = dir + "/" + name;
        fs::copy_file(from, to);
        fs::copy_file(from + ".json", to + ".json");
        return to;
    }
};

TEST_F(JoinTest, ShardsJoinedInAnyOrderAreTheWholeSweepByteForByte) {
    const BatchResult r = Join({Part("2"), Part("0"), Part("1")}, dir + "/joined.csv");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(dir + "/joined.csv"), whole);
    EXPECT_TRUE(fs::exists(dir + "/joined.csv.json"));
    // The joined summary is a part of its own: it joins again to the same bytes.
    ASSERT_EQ(Join({dir + "/joined.csv"}, dir + "/again.csv").exitCode, 0);
    EXPECT_EQ(ReadFile(dir + "/again.csv"), whole);
}

TEST_F(JoinTest, RefusesPartsThatDoNotMakeTheSweep) {
    MustRun(Sweep(dir + "/ticks.csv", {"--shard", "1/3"}, "41"));
    MustRun(Sweep(dir + "/lite.csv", {"--shard", "1/3", "--lite"}));
    const std::string cut = Copy(Part("1"), "cut.csv");
    const std::string text = ReadFile(cut);
    WriteFile(cut, text.substr(0, text.size() - 5));
    const std::string stray = Copy(Part("1"), "stray.csv");
    WriteFile(stray, ReadFile(stray) +
                         whole.substr(whole.find('\n') + 1,
                                      whole.find('\n', whole.find('\n') + 1) - whole.find('\n')));
    const std::string quote = Copy(Part("1"), "quote.csv");  // a quote inside a plain cell
    const std::string rows1 = ReadFile(quote);
    const size_t row3 = rows1.find('\n', rows1.find('\n') + 1);
    WriteFile(quote, rows1.substr(0, rows1.find(",full,", row3)) + "\"\"" +
                         rows1.substr(rows1.find(",full,", row3)));
    const std::string bare = dir + "/bare.csv";
    fs::copy_file(Part("1"), bare);
    // Run 1's row with one cell changed: a seed or a swept value that is not run 1's.
    auto changed = [&](const std::string& name, const std::string& column, const char* value) {
        const std::string to = Copy(Part("1"), name);
        std::string row1 = ReadFile(to);
        const std::string header = row1.substr(0, row1.find('\n'));
        const auto cells = static_cast<size_t>(
            std::count(header.begin(), header.begin() + header.find("," + column + ","), ','));
        size_t from = header.size() + 1;
        for (size_t k = 0; k <= cells; ++k)
            from = row1.find(',', from) + 1;
        row1.replace(from, row1.find(',', from) - from, value);
        WriteFile(to, row1);
        return to;
    };
    // A part as a version before the hashes were named wrote it: its sidecar names none.
    const std::string older = Copy(Part("1"), "older.csv");
    WithoutHashesName(older + ".json");
    const std::string seed = changed("seed.csv", "seed", "7");
    const std::string ants = changed("ants.csv", "AntCount", "20");
    const std::string fifo = dir + "/fifo.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoSidecar = dir + "/fifo-sidecar.csv";
    fs::copy_file(Part("1"), fifoSidecar);
    ASSERT_EQ(mkfifo((fifoSidecar + ".json").c_str(), 0600), 0);

    struct Case {
        std::vector<std::string> parts;
        std::string message;
    };
    const std::string joined = dir + "/joined.csv";
    const std::vector<Case> cases = {
        {{Part("0"), dir + "/ticks.csv", Part("2")},
         "Cannot join " + dir + "/ticks.csv: a part of another sweep than " + Part("0") +
             " (different ticks)"},
        {{Part("0"), dir + "/lite.csv", Part("2")},
         "Cannot join " + dir + "/lite.csv: a part of another sweep than " + Part("0") +
             " (different program)"},
        {{Part("0"), older, Part("2")},
         "Cannot join " + older + ": a part of another sweep than " + Part("0") +
             " (different hashes: fnv1a-64, not splitmix64-sum)"},
        {{Part("0"), Part("1"), Part("2"), Copy(Part("2"), "again.csv")},
         "Cannot join " + dir + "/again.csv: run 2 is also in " + Part("2")},
        {{Part("0"), Part("2")},
         "Cannot join into " + joined +
             ": runs 1,4,7,10 of 12 are missing (run again with --shard 1/3)"},
        {{Part("0"), cut, Part("2")}, "Summary " + cut + " line 5 is cut short"},
        {{Part("0"), stray, Part("2")}, "Summary " + stray + ": run 0 is not in its shard 1/3"},
        {{Part("0"), quote, Part("2")}, "Summary " + quote + " line 3 is not a row of its columns"},
        {{Part("0"), bare, Part("2")},
         "Cannot read sidecar " + bare + ".json: No such file or directory"},
        {{Part("0"), seed, Part("2")},
         "Summary " + seed + ": run 1 has seed 7 where the sweep has 2654435769"},
        {{Part("0"), ants, Part("2")},
         "Summary " + ants + ": run 1 has AntCount 20 where the sweep has 10"},
        // Only regular files are read: a device or a FIFO could never end.
        {{Part("0"), "/dev/zero", Part("2")}, "Cannot open file /dev/zero"},
        {{Part("0"), fifo, Part("2")}, "Cannot open file " + fifo},
        {{Part("0"), fifoSidecar, Part("2")}, "Cannot open file " + fifoSidecar + ".json"},
    };
    for (const Case& c : cases) {
        const BatchResult r = Join(c.parts, joined);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.err, c.message + ".\n");
        EXPECT_FALSE(fs::exists(joined)) << c.message;
    }

    // Runs missing from several shards: each shard that holds one is named.
    const std::string short0 = Copy(Part("0"), "short0.csv");
    const std::string rows = ReadFile(short0);
    WriteFile(short0, rows.substr(0, rows.rfind('\n', rows.size() - 2) + 1));  // without run 9
    const BatchResult r = Join({short0, Part("2")}, joined);
    EXPECT_EQ(r.err, "Cannot join into " + joined +
                         ": runs 1,4,7,9-10 of 12 are missing (run again with --shard 0/3 "
                         "--shard 1/3).\n");
}

TEST_F(JoinTest, ResumeKeepsTheCompleteRowsAndRunsTheOthers) {
    // A part cut after two rows, its second row marked: a resumed run keeps it as it is.
    const std::string part = Copy(Part("1"), "resumed.csv");
    std::string text = ReadFile(part);
    size_t end = 0;
    for (int line = 0; line < 3; ++line)
        end = text.find('\n', end) + 1;
    std::string kept = text.substr(0, end);
    kept.insert(kept.size() - 2, "0");  // the raster hash of run 4, changed
    WriteFile(part, kept);
    MustRun(Sweep(part, {"--shard", "1/3", "--resume"}));
    std::string expected = text;
    expected.insert(end - 2, "0");
    EXPECT_EQ(ReadFile(part), expected) << "the rows kept are not run again";

    // The whole sweep resumed from its first rows, then from all of them: the same bytes.
    const std::string sweep = Copy(dir + "/whole.csv", "sweep.csv");
    WriteFile(sweep, whole.substr(0, whole.find('\n', whole.find('\n') + 1) + 1));
    MustRun(Sweep(sweep, {"--resume", "--jobs", "3"}));
    EXPECT_EQ(ReadFile(sweep), whole);
    MustRun(Sweep(sweep, {"--resume"}));
    EXPECT_EQ(ReadFile(sweep), whole);
    // Nothing there yet, or no sidecar (the run died before it): every run is made.
    fs::remove(sweep + ".json");
    WriteFile(sweep, "junk");
    MustRun(Sweep(sweep, {"--resume"}));
    EXPECT_EQ(ReadFile(sweep), whole);
    MustRun(Sweep(dir + "/fresh.csv", {"--resume"}));
    EXPECT_EQ(ReadFile(dir + "/fresh.csv"), whole);

    // A summary of another sweep or shard is not resumed, and is left as it was.
    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {Sweep(sweep, {"--resume"}, "41"),
              "Cannot resume " + sweep + ": it is of another sweep (different ticks)"},
             {Sweep(sweep, {"--resume", "--shard", "0/3"}),
              "Cannot resume " + sweep + ": it is shard 0/1, not 0/3"},
         }) {
        const BatchResult r = RunBatch(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, message + ".\n");
        EXPECT_EQ(ReadFile(sweep), whole);
    }
    // Nor one whose rows hold the hashes of a version before they were named.
    const std::string sidecar = ReadFile(sweep + ".json");
    WithoutHashesName(sweep + ".json");
    const BatchResult older = RunBatch(Sweep(sweep, {"--resume"}));
    EXPECT_EQ(older.exitCode, 1);
    EXPECT_EQ(older.err, "Cannot resume " + sweep +
                             ": it is of another sweep (different hashes: fnv1a-64, not "
                             "splitmix64-sum).\n");
    EXPECT_EQ(ReadFile(sweep), whole);
    WriteFile(sweep + ".json", sidecar);
}

// A sidecar that is no sweep's is refused, and the summary left as it is; a last row cut
// short is left out, the complete rows before it kept.
TEST_F(JoinTest, ResumeRefusesAForeignSidecarAndKeepsTheRowsBeforeACut) {
    const std::string sweep = Copy(dir + "/whole.csv", "sweep.csv");
    for (const std::string& bytes : {std::string("{"), std::string("{\"hello\": 1}")}) {
        WriteFile(sweep + ".json", bytes);
        const BatchResult r = RunBatch(Sweep(sweep, {"--resume"}));
        EXPECT_EQ(r.exitCode, 1) << bytes;
        EXPECT_TRUE(r.err.starts_with("Cannot resume " + sweep +
                                      ": it is left as it is, since its sidecar is no sweep's "
                                      "(Sidecar " +
                                      sweep + ".json "))
            << r.err;
        EXPECT_TRUE(r.err.ends_with(").\n")) << r.err;
        EXPECT_EQ(ReadFile(sweep), whole);
        EXPECT_EQ(ReadFile(sweep + ".json"), bytes);
    }
    fs::copy_file(dir + "/whole.csv.json", sweep + ".json", fs::copy_options::overwrite_existing);
    // Cut inside the fifth row (run 3), inside its last cell or just before its newline.
    size_t end = 0;
    for (int line = 0; line < 5; ++line)
        end = whole.find('\n', end) + 1;
    for (const size_t cut : {end + 7, whole.find('\n', end) - 1, whole.find('\n', end)}) {
        std::string kept = whole.substr(0, end);
        kept.insert(kept.size() - 2, "0");  // run 3's hash marked: it is kept, not run again
        WriteFile(sweep, kept + whole.substr(end, cut - end));
        const BatchResult r = RunBatch(Sweep(sweep, {"--resume"}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string expected = whole;
        expected.insert(end - 2, "0");
        EXPECT_EQ(ReadFile(sweep), expected) << cut;
    }
    // A join still takes only whole parts.
    WriteFile(sweep, whole.substr(0, end + 7));
    EXPECT_EQ(Join({sweep}, dir + "/joined.csv").err,
              "Summary " + sweep + " line 6 is cut short.\n");
}

// A sweep ended by the processor time limit (as by SIGKILL: no chance to tidy up) has put the
// rows it finished in place every few seconds: resumed, it runs only the others and ends
// with the bytes of the sweep run whole. A shard's part stays whole or absent.
TEST(KilledSweepTest, KeepsItsFinishedRowsForResume) {
    const std::string dir = TempDir();
    auto sweep = [&](const std::string& summary, std::vector<std::string> more) {
        std::vector<std::string> args = {
            "--world",          DefaultWorld(), "--ticks", "2000",      "--sweep",
            "AntCount=1:255:1", "--seeds",      "8",       "--summary", summary};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    MustRun(sweep(dir + "/whole.csv", {"--jobs", "4", "--quiet"}));
    const std::string whole = ReadFile(dir + "/whole.csv");
    for (const bool shard : {false, true}) {
        const std::string cut = dir + (shard ? "/shard.csv" : "/cut.csv");
        std::vector<std::string> more = {"--jobs", "1", "--quiet"};
        if (shard) more.insert(more.end(), {"--shard", "0/2"});
        const BatchResult killed = RunBatch(sweep(cut, more), {}, ResourceLimit{RLIMIT_CPU, 3});
        ASSERT_NE(killed.exitCode, 0) << "the sweep ended before the limit";
        if (shard) {
            EXPECT_FALSE(fs::exists(cut));
            continue;
        }
        ASSERT_TRUE(fs::exists(cut));
        const std::string kept = ReadFile(cut);
        const auto rows = std::count(kept.begin(), kept.end(), '\n') - 1;
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, 255 * 8);
        EXPECT_TRUE(whole.starts_with(kept)) << "the kept rows are not the sweep's first";
        const BatchResult resumed = RunBatch(sweep(cut, {"--resume", "--jobs", "4", "--progress"}));
        ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
        EXPECT_NE(resumed.err.find(std::to_string(255 * 8 - rows) + " runs"), std::string::npos)
            << resumed.err;
        EXPECT_EQ(ReadFile(cut), whole);
    }
}

// Parts with CRLF line ends, wholly or in some rows, are read as their rows: joined and
// resumed to the bytes of the sweep run whole.
// The statistics files of the runs kept by --resume are the earlier run's: other rows are
// refused, and the kept runs that have none are named.
TEST_F(JoinTest, ResumeWithStatisticsKeepsWhatTheRowsMean) {
    const std::string summary = dir + "/stats.csv";
    const std::string runs = dir + "/runs";
    MustRun(Sweep(summary, {"--shard", "0/3"}));  // rows of runs 0, 3, 6 and 9, no statistics
    const BatchResult other = RunBatch(
        Sweep(summary, {"--shard", "0/3", "--resume", "--stats-dir", runs, "--stats-every", "7"}));
    // The first run wrote its rows every tick (the default) into its sidecar's reckoning.
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_EQ(other.err, "Cannot resume " + summary +
                             " with --stats-every 7: the runs it keeps were run with a row every 1 "
                             "ticks (give --stats-every 1).\n");
    // Half the rows kept: the note names the kept runs without statistics.
    std::string text = ReadFile(summary);
    text.resize(text.find('\n', text.find("\n3,") + 1) + 1);
    WriteFile(summary, text);
    const BatchResult resumed =
        RunBatch(Sweep(summary, {"--shard", "0/3", "--resume", "--stats-dir", runs}));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(resumed.err, "Note: 2 of the 2 runs kept from " + summary +
                               " have no statistics in " + runs +
                               " (runs 0,3); the runs run now write theirs.\n");
    EXPECT_FALSE(fs::exists(runs + "/run_000003.csv"));
    EXPECT_TRUE(fs::exists(runs + "/run_000006.csv"));
}

TEST_F(JoinTest, CrlfLineEndsAreReadAsNewlines) {
    auto crlf = [](const std::string& text, bool everyLine) {
        std::string out;
        for (size_t at = 0, line = 0; at < text.size(); ++line) {
            const size_t end = text.find('\n', at);
            out += text.substr(at, end - at) + (everyLine || line % 2 == 1 ? "\r\n" : "\n");
            at = end + 1;
        }
        return out;
    };
    const std::string all = Copy(Part("0"), "all.csv");
    WriteFile(all, crlf(ReadFile(all), true));
    const std::string some = Copy(Part("1"), "some.csv");
    WriteFile(some, crlf(ReadFile(some), false));
    const BatchResult r = Join({all, some, Part("2")}, dir + "/joined.csv");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(dir + "/joined.csv"), whole);

    const std::string sweep = Copy(dir + "/whole.csv", "sweep.csv");
    WriteFile(sweep, crlf(whole.substr(0, whole.find('\n', whole.find('\n') + 1) + 1), true));
    MustRun(Sweep(sweep, {"--resume"}));
    EXPECT_EQ(ReadFile(sweep), whole);
}

// The messages of a join given its parts wrongly: a part twice, the summary where the parts
// go, and a join that lacks very many shards, which names a few and lists all in a file.
TEST_F(JoinTest, SaysWhatIsWrongWithTheParts) {
    const std::string joined = dir + "/joined.csv";
    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--join", Part("0"), Part("0"), "--summary", joined},
              "--join is given the part " + Part("0") + " twice"},
             {{"--join", Part("0"), dir + "/./part-0.csv", "--summary", joined},
              "--join is given one part twice: " + Part("0") + " and " + dir + "/./part-0.csv"},
             {{"--join", "--summary", joined},
              "--join needs the parts' file names before --summary"},
         }) {
        const BatchResult r = RunBatch(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "sotrilka_batch: " + message + " (see --help)\n");
    }
    // Shard 1 of 200 000 holds one run of 400 000 (0 ticks: the runs are made at once).
    const std::string one = dir + "/one.csv";
    MustRun({"--world", DefaultWorld(), "--ticks", "0", "--seeds", "400000", "--shard", "1/200000",
             "--jobs", "2", "--quiet", "--summary", one});
    const BatchResult r = Join({one}, joined);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Cannot join into " + joined +
                         ": runs 0,2-200000,200002-399999 of 400000 are missing (run again with "
                         "--shard 0/200000 --shard 2/200000 --shard 3/200000 --shard 4/200000 and "
                         "199995 more shards, all listed in " +
                         joined + ".missing, one a line).\n");
    const std::string list = ReadFile(joined + ".missing");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 199999);
    EXPECT_TRUE(list.starts_with("--shard 0/200000\n--shard 2/200000\n")) << list.substr(0, 40);
    EXPECT_TRUE(list.ends_with("--shard 199999/200000\n"));
    EXPECT_FALSE(fs::exists(joined));
}

}  // namespace
}  // namespace sotrilka::test
