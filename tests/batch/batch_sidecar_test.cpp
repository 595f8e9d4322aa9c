// SPDX-License-Identifier: GPL-3.0-or-later
// The sidecar beside every summary: what it records, read back as written, and which of its
// fields tell two sweeps apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "batch/sidecar.h"
#include "sotrilka/version.h"
#include "tests/batch/batch_process.h"

namespace sotrilka::batch {
namespace {

TEST(BatchSidecarTest, WrittenBesideTheSummaryAndReadBack) {
    const std::string dir = test::TempDir();
    const std::string summary = dir + "/part.csv";
    const std::vector<std::string> args = {"--world",   test::DefaultWorld(),
                                           "--ticks",   "5",
                                           "--set",     "AntCount=30",
                                           "--sweep",   "TurnPercent=0:20:10",
                                           "--seeds",   "2",
                                           "--seed",    "9",
                                           "--shard",   "1/2",
                                           "--summary", summary,
                                           "--lite"};
    const test::BatchResult r = test::RunBatch(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const SidecarRead read = readSidecar(sidecarPath(summary));
    ASSERT_FALSE(read.error) << *read.error;
    const Sidecar& s = read.sidecar;
    EXPECT_EQ(s.program, "lite");
    EXPECT_FALSE(s.version.empty());
    EXPECT_EQ(s.commandLine, args);
    ASSERT_EQ(s.worlds.size(), 1u);
    EXPECT_EQ(s.worlds[0].name, test::DefaultWorld());
    EXPECT_EQ(s.worlds[0].size, test::ReadFile(test::DefaultWorld()).size());
    EXPECT_EQ(s.worlds[0].sha256.size(), 64u);
    EXPECT_EQ(s.seed, 9u);
    EXPECT_EQ(s.seeds, 2u);
    EXPECT_EQ(s.settings, std::vector<std::string>{"AntCount=30"});
    EXPECT_EQ(s.sweeps, std::vector<std::string>{"TurnPercent=0:20:10"});
    EXPECT_EQ(s.ticks, 5u);
    EXPECT_EQ(s.runs, 6u);
    EXPECT_EQ(s.shardIndex, 1u);
    EXPECT_EQ(s.shardCount, 2u);
    EXPECT_EQ(s.date.size(), 20u) << s.date;  // 2024-01-02T03:04:05Z

    // Written again, read again: the same fields.
    ASSERT_FALSE(writeSidecar(dir + "/copy.json", s));
    const SidecarRead again = readSidecar(dir + "/copy.json");
    ASSERT_FALSE(again.error) << *again.error;
    EXPECT_FALSE(sweepDifference(s, again.sidecar));
    EXPECT_EQ(again.sidecar.commandLine, s.commandLine);
    EXPECT_EQ(again.sidecar.date, s.date);

    // The shard, the command line and the date describe the part, not the sweep.
    Sidecar other = s;
    other.shardIndex = 0;
    other.commandLine.clear();
    other.date = "2000-01-01T00:00:00Z";
    EXPECT_FALSE(sweepDifference(s, other));
    const std::vector<std::pair<std::string, void (*)(Sidecar&)>> changes = {
        {"hashes: fnv1a-64, not splitmix64-sum", [](Sidecar& c) { c.hashes = "fnv1a-64"; }},
        {"program", [](Sidecar& c) { c.program = "full"; }},
        {"version", [](Sidecar& c) { c.version += "x"; }},
        {"world", [](Sidecar& c) { c.worlds[0].sha256[0] ^= 1; }},
        {"seed", [](Sidecar& c) { c.seed = 1; }},
        {"seeds", [](Sidecar& c) { c.seeds = 3; }},
        {"settings", [](Sidecar& c) { c.settings.clear(); }},
        {"sweeps", [](Sidecar& c) { c.sweeps[0] = "TurnPercent=0:20:5"; }},
        {"ticks", [](Sidecar& c) { c.ticks = 6; }},
        {"stopped", [](Sidecar& c) { c.stopped = true; }},
    };
    for (const auto& [field, change] : changes) {
        Sidecar changed = s;
        change(changed);
        EXPECT_EQ(sweepDifference(s, changed).value_or("none"), field);
    }
}

TEST(BatchSidecarTest, UnreadableOrIncompleteIsAnError) {
    const std::string dir = test::TempDir();
    EXPECT_TRUE(readSidecar(dir + "/missing.json").error);
    for (const std::string& bytes :
         {std::string("not json"), std::string("[]"), std::string("{\"program\":\"full\"}")}) {
        test::WriteFile(dir + "/bad.json", bytes);
        const SidecarRead read = readSidecar(dir + "/bad.json");
        ASSERT_TRUE(read.error) << bytes;
        EXPECT_NE(read.error->find(dir + "/bad.json"), std::string::npos) << *read.error;
    }
}

// The version the sidecars record tells builds apart: it names the commit the build was made
// from (when it was made from a git checkout), as --version does.
TEST(BatchSidecarTest, VersionNamesTheCommitOfTheBuild) {
    const std::string dir = test::TempDir();
    const test::BatchResult r = test::RunBatch(
        {"--world", test::DefaultWorld(), "--ticks", "1", "--stats", dir + "/s.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const SidecarRead read = readSidecar(dir + "/s.csv.json");
    ASSERT_FALSE(read.error) << *read.error;
    EXPECT_EQ(read.sidecar.version, FullVersion);
    EXPECT_EQ(test::RunBatch({"--version"}).out, "sotrilka_batch " + read.sidecar.version + "\n");
    // "0.1 (DESCRIBE)" names a commit of the source's checkout (the build may be older
    // than its newest commit); the version alone outside a checkout.
    auto shell = [](const std::string& command) {
        std::string out;
        if (std::FILE* p = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, p) != nullptr)
                out += buffer;
            if (::pclose(p) != 0) out.clear();
        }
        return out;
    };
    const std::string source = SOTRILKA_SOURCE_DIR;
    if (shell("git -C '" + source + "' rev-parse --show-toplevel 2>/dev/null").empty()) {
        EXPECT_EQ(read.sidecar.version, Version);
        return;
    }
    const std::string prefix = std::string(Version) + " (";
    ASSERT_TRUE(read.sidecar.version.starts_with(prefix) && read.sidecar.version.ends_with(")"))
        << read.sidecar.version;
    std::string commit =
        read.sidecar.version.substr(prefix.size(), read.sidecar.version.size() - prefix.size() - 1);
    if (commit.ends_with("-dirty")) commit.resize(commit.size() - 6);
    ASSERT_EQ(commit.find_first_of("' \\"), std::string::npos) << commit;
    EXPECT_FALSE(
        shell("git -C '" + source + "' rev-parse --verify -q '" + commit + "^{commit}' 2>/dev/null")
            .empty())
        << commit << " is no commit of " << source;
}

// The counts of ticks and rows are unsigned 64-bit numbers: those past 2^63 - 1 are written
// as the numbers they are and read back exactly, and a negative one is refused.
TEST(BatchSidecarTest, CountsPastTheSignedRangeAreWrittenAndReadExactly) {
    const std::string dir = test::TempDir();
    Sidecar s;
    s.program = "full";
    s.version = "v";
    s.commandLine = {
        "\x01\x02"
        "123",
        "--ticks"};  // a string that looks like the mark
    for (const uint64_t n : {uint64_t{1} << 63, UINT64_MAX, uint64_t{9223372036854775807u}}) {
        s.ticks = n;
        s.statsEvery = n - 1;
        s.runs = n / 3;
        s.run = SidecarRun{n, "w.bmp", 1, {}};
        s.worlds = {{"w.bmp", n, "ab"}};
        ASSERT_FALSE(writeSidecar(dir + "/big.json", s));
        const std::string text = test::ReadFile(dir + "/big.json");
        EXPECT_NE(text.find("\"ticks\": " + std::to_string(n) + ",\n"), std::string::npos) << text;
        const SidecarRead read = readSidecar(dir + "/big.json");
        ASSERT_FALSE(read.error) << *read.error << "\n" << text;
        EXPECT_EQ(read.sidecar.ticks, n);
        EXPECT_EQ(read.sidecar.statsEvery, n - 1);
        EXPECT_EQ(read.sidecar.runs, n / 3);
        EXPECT_EQ(read.sidecar.run->number, n);
        EXPECT_EQ(read.sidecar.worlds[0].size, n);
        EXPECT_EQ(read.sidecar.commandLine, s.commandLine);
    }
    // What an earlier build wrote for --ticks 9223372036854775808, and a number too large.
    const std::string text = test::ReadFile(dir + "/big.json");
    const size_t at = text.find("\"ticks\": ") + 9;
    const size_t end = text.find(',', at);
    for (const char* ticks : {"-9223372036854775808", "18446744073709551616", "1e19"}) {
        test::WriteFile(dir + "/bad.json", text.substr(0, at) + ticks + text.substr(end));
        const SidecarRead read = readSidecar(dir + "/bad.json");
        ASSERT_TRUE(read.error) << ticks;
        EXPECT_EQ(*read.error, "Sidecar " + dir + "/bad.json has no valid \"ticks\"");
    }
}

// Sidecars that the batch runner wrote before, read and written again: the same bytes,
// whatever reads and writes the JSON.
TEST(BatchSidecarTest, WrittenAgainAsEarlierBuildsWroteThem) {
    const std::string dir = test::TempDir();
    for (const char* name :
         {"sweep", "stats_dir_run", "big_numbers", "experiment", "escapes", "single_stats"}) {
        SCOPED_TRACE(name);
        const std::string fixture = std::string(SOTRILKA_SIDECARS_DIR) + "/" + name + ".json";
        const SidecarRead read = readSidecar(fixture);
        ASSERT_FALSE(read.error) << *read.error;
        ASSERT_FALSE(writeSidecar(dir + "/again.json", read.sidecar));
        EXPECT_EQ(test::ReadFile(dir + "/again.json"), test::ReadFile(fixture));
    }
    // A name that is no UTF-8 is written with U+FFFD in place of its byte.
    SidecarRead read = readSidecar(std::string(SOTRILKA_SIDECARS_DIR) + "/escapes.json");
    ASSERT_FALSE(read.error) << *read.error;
    read.sidecar.worlds[0].name = "bad\xffname.bmp";
    read.sidecar.commandLine[1] = "bad\xffname.bmp";
    ASSERT_FALSE(writeSidecar(dir + "/bytes.json", read.sidecar));
    EXPECT_EQ(test::ReadFile(dir + "/bytes.json"),
              test::ReadFile(std::string(SOTRILKA_SIDECARS_DIR) + "/escapes.json"));
    // The date, UTC, to the second.
    const std::string date = utcDate();
    const std::string_view form = "dddd-dd-ddTdd:dd:ddZ";
    EXPECT_TRUE(date.size() == form.size() &&
                std::equal(form.begin(), form.end(), date.begin(),
                           [](char f, char c) { return f == 'd' ? c >= '0' && c <= '9' : f == c; }))
        << date;
}

}  // namespace
}  // namespace sotrilka::batch
