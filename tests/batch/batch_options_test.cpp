// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what is refused as bad usage and what is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"
#include "batch/plot.h"
#include "batch/video_markers.h"
#include "tests/batch/batch_process.h"

namespace sotrilka::batch {
namespace {

// Checks the batch runner's command line at two levels. Parse hands an argument list to
// parseOptions in this process, and the tests compare the error or the filled options with tables
// of cases. The later tests start the real executable with RunBatch and look at its exit code, its
// two output streams and the files it leaves in a temporary folder. What depends on the build,
// markers and charts, is asked of markersBuilt and chartsBuilt, so the same tests hold with Qt and
// without it.
ParseResult Parse(std::vector<std::string_view> args) {
    return parseOptions(args);
}

// File names are compared as paths, not as typed: d/../a and a clash, and so do a and ./a, with
// the message quoting the first of the two. Sidecar names take part too, made by adding .json to
// the whole name, so x.csv gives x.csv.json and not x.json. A rule added to parseOptions needs a
// row here, and a reworded message must be changed here as well.
TEST(BatchOptionsTest, RefusesBadUsage) {
    struct Refusal {
        // Views are enough here because the arguments are string literals, which live as long as
        // the program. The executable's test below builds paths at run time and so keeps strings
        // instead.
        std::vector<std::string_view> args;
        std::string error;  // the whole message
    };
    // A sweep is asked for in several ways, by --sweep, --seeds, --shard or a second --world, and
    // each must refuse a single run's output with the same sentence. OneRunOnly("--trace") gives
    // "--trace writes one run's output; a sweep writes ...". The view is turned into a string
    // first, since a literal cannot be added to a view.
    const auto OneRunOnly = [](std::string_view option) {
        return std::string(option) +
               " writes one run's output; a sweep writes --summary, --stats-dir, --aggregate and "
               "--sweep-plot";
    };
    // Ranges are probed from just outside: AntCount with 0 and 256 for 1..255, --fps with 0 and
    // 241 for 1..240, --seed with 4294967296. The limit on runs applies to the product of all
    // swept settings and the seeds. 246 x 951 x 101 is 23628546 runs, which would fit under
    // 100000000, and --seeds 100 takes it to 2362854600. In the row with five seeds 255 x 951 x
    // 101 is 24493005, and the seeds make it 122465025.
    const std::vector<Refusal> cases = {
        {{}, "--world FILE is required"},
        {{"--lite"}, "--world FILE is required"},  // no world
        {{"--world"}, "--world needs FILE"},
        {{"--world", "w.bmp", "--bogus"}, "unknown option '--bogus'"},
        {{"--world", "w.bmp", "extra"}, "unknown option 'extra'"},
        {{"--world", "w.bmp", "--world", "./w.bmp"},
         "--world ./w.bmp is the same world as w.bmp"},  // one world twice
        {{"--world", "w.bmp", "--world", "v.bmp", "--stats", "s.csv"}, OneRunOnly("--stats")},
        {{"--world", "w.bmp", "--sweep", "AntCount=10,10"}, "--sweep AntCount lists 10 twice"},
        {{"--world", "w.bmp", "--sweep", "AntCount=10,"},
         "setting AntCount must be a whole number in 1..255, got ''"},
        {{"--world", "w.bmp", "--sweep", "AntCount=10,256"},
         "setting AntCount must be a whole number in 1..255, got '256'"},
        {{"--world", "w.bmp", "--stats-every", "5"},
         "--stats-every needs --stats, --stats-dir or --series"},
        {{"--world", "w.bmp", "--stats", "s.csv", "--stats-every", "0"},
         "--stats-every needs a whole number of ticks >= 1, got '0'"},
        {{"--world", "w.bmp", "--stats-dir", "d"},
         "--stats-dir is a sweep's output; a single run writes --stats"},
        {{"--world", "w.bmp", "--aggregate", "a.csv"},
         "--aggregate is a sweep's output; a single run writes --stats"},
        {{"--world", "w.bmp", "--seeds", "2", "--sweep-plot", "p.png"},
         "--sweep-plot draws against a swept setting; give --sweep"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1,2", "--shard", "0/2", "--aggregate", "a"},
         "--aggregate needs every run of the sweep; a shard has only some of them"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1,2", "--sweep-plot", "p.png", "--y", "bogus"},
         "--y needs a count or total of the summary, got 'bogus'"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1,2", "--y", "food"}, "--y needs --sweep-plot"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1,2", "--summary", "a", "--aggregate", "a"},
         "--summary and --aggregate name the same file a"},
        {{"--world", "w.bmp", "--experiment", "/no/such/experiment"},
         "cannot read --experiment /no/such/experiment: No such file or directory"},
        {{"--world", "w.bmp", "--set"}, "--set needs NAME=VALUE"},
        {{"--world", "w.bmp", "--set", "AntCount"}, "--set needs NAME=VALUE, got 'AntCount'"},
        {{"--world", "w.bmp", "--set", "antcount=5"}, "unknown setting 'antcount'"},
        {{"--world", "w.bmp", "--set", "Nonsense=5"}, "unknown setting 'Nonsense'"},
        {{"--world", "w.bmp", "--set", "=5"}, "unknown setting ''"},
        {{"--world", "w.bmp", "--set", "AntCount=0"},
         "setting AntCount must be a whole number in 1..255, got '0'"},
        {{"--world", "w.bmp", "--set", "AntCount=256"},
         "setting AntCount must be a whole number in 1..255, got '256'"},
        {{"--world", "w.bmp", "--set", "ActionRadius=49"},
         "setting ActionRadius must be a whole number in 50..1000, got '49'"},
        {{"--world", "w.bmp", "--set", "TurnPercent=101"},
         "setting TurnPercent must be a whole number in 0..100, got '101'"},
        {{"--world", "w.bmp", "--set", "TimerInterval=0"},
         "setting TimerInterval must be a whole number in 1..2000, got '0'"},
        {{"--world", "w.bmp", "--set", "TimerInterval=2001"},
         "setting TimerInterval must be a whole number in 1..2000, got '2001'"},
        {{"--world", "w.bmp", "--set", "GuardCount=1"},
         "setting GuardCount must be a whole number in 2..100, got '1'"},
        {{"--world", "w.bmp", "--set", "GuardCount=101"},
         "setting GuardCount must be a whole number in 2..100, got '101'"},
        {{"--world", "w.bmp", "--set", "PredatorCount=0"},
         "setting PredatorCount must be a whole number in 1..100, got '0'"},
        {{"--world", "w.bmp", "--set", "FightLength=501"},
         "setting FightLength must be a whole number in 50..500, got '501'"},
        {{"--world", "w.bmp", "--set", "NestRadius=9"},
         "setting NestRadius must be a whole number in 10..100, got '9'"},
        {{"--world", "w.bmp", "--set", "NestRedrawPeriod=1001"},
         "setting NestRedrawPeriod must be a whole number in 50..1000, got '1001'"},
        {{"--world", "w.bmp", "--set", "WorldResetPeriod=499"},
         "setting WorldResetPeriod must be a whole number in 500..10000, got '499'"},
        {{"--world", "w.bmp", "--set", "AntCount="},
         "setting AntCount must be a whole number in 1..255, got ''"},
        {{"--world", "w.bmp", "--set", "AntCount=-5"},
         "setting AntCount must be a whole number in 1..255, got '-5'"},
        {{"--world", "w.bmp", "--set", "AntCount=+5"},
         "setting AntCount must be a whole number in 1..255, got '+5'"},
        {{"--world", "w.bmp", "--set", "AntCount= 5"},
         "setting AntCount must be a whole number in 1..255, got ' 5'"},
        {{"--world", "w.bmp", "--set", "AntCount=5x"},
         "setting AntCount must be a whole number in 1..255, got '5x'"},
        {{"--world", "w.bmp", "--set", "AntCount=4294967301"},
         "setting AntCount must be a whole number in 1..255, got '4294967301'"},  // wraps to 5 in
                                                                                  // 32 bits
        {{"--world", "w.bmp", "--ticks"}, "--ticks needs N"},
        {{"--world", "w.bmp", "--ticks", ""}, "--ticks needs a whole number of ticks, got ''"},
        {{"--world", "w.bmp", "--ticks", "-1"}, "--ticks needs a whole number of ticks, got '-1'"},
        {{"--world", "w.bmp", "--ticks", "1e3"},
         "--ticks needs a whole number of ticks, got '1e3'"},
        {{"--world", "w.bmp", "--ticks", "ten"},
         "--ticks needs a whole number of ticks, got 'ten'"},
        {{"--world", "w.bmp", "--ticks", "99999999999999999999999"},
         "--ticks needs a whole number of ticks, got '99999999999999999999999'"},
        // Experiments and sweeps.
        {{"--world", "w.bmp", "--seed", "-1"},
         "--seed needs a whole number 0..4294967295, got '-1'"},
        {{"--world", "w.bmp", "--seed", "4294967296"},
         "--seed needs a whole number 0..4294967295, got '4294967296'"},
        {{"--world", "w.bmp", "--every", "10"},
         "--every needs --frames or --video"},  // without either
        {{"--world", "w.bmp", "--frames", "f", "--every", "0"},
         "--every needs a whole number of ticks >= 1, got '0'"},
        {{"--world", "w.bmp", "--progress", "--quiet"},
         "--progress and --quiet exclude each other"},
        {{"--world", "w.bmp", "--stats"}, "--stats needs FILE"},
        {{"--world", "w.bmp", "--sweep", "AntCount"},
         "--sweep needs NAME=FROM:TO:STEP or NAME=V1,V2,..., got 'AntCount'"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1:5"},
         "--sweep needs NAME=FROM:TO:STEP or NAME=V1,V2,..., got 'AntCount=1:5'"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1:5:0"},
         "--sweep step must be a whole number of at least 1, got '0'"},
        {{"--world", "w.bmp", "--sweep", "AntCount=5:1:1"},
         "--sweep AntCount goes from 5 down to 1; give FROM <= TO"},
        {{"--world", "w.bmp", "--sweep", "AntCount=0:5:1"},
         "setting AntCount must be a whole number in 1..255, got '0'"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1:256:1"},
         "setting AntCount must be a whole number in 1..255, got '256'"},
        {{"--world", "w.bmp", "--sweep", "Bogus=1:5:1"}, "unknown setting 'Bogus'"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1:5:1", "--sweep", "AntCount=1:5:1"},
         "setting AntCount swept twice"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1:5:1", "--set", "AntCount=3"},
         "setting AntCount is both set and swept"},
        {{"--world", "w.bmp", "--seeds", "0"}, "--seeds needs a whole number >= 1, got '0'"},
        {{"--world", "w.bmp", "--jobs", "0"}, "--jobs needs a whole number >= 1, got '0'"},
        {{"--world", "w.bmp", "--shard", "2/2"}, "--shard needs I/N with 0 <= I < N, got '2/2'"},
        {{"--world", "w.bmp", "--shard", "1"}, "--shard needs I/N with 0 <= I < N, got '1'"},
        {{"--world", "w.bmp", "--shard", "0/0"}, "--shard needs I/N with 0 <= I < N, got '0/0'"},
        {{"--world", "w.bmp", "--seeds", "2", "--trace", "t"}, OneRunOnly("--trace")},
        {{"--world", "w.bmp", "--seeds", "2", "--state", "t"}, OneRunOnly("--state")},
        {{"--world", "w.bmp", "--seeds", "2", "--out", "t.png"}, OneRunOnly("--out")},
        {{"--world", "w.bmp", "--sweep", "AntCount=1:5:1", "--stats", "s.csv"},
         OneRunOnly("--stats")},
        {{"--world", "w.bmp", "--shard", "0/2", "--plot", "p.png"}, OneRunOnly("--plot")},
        {{"--world", "w.bmp", "--seeds", "2", "--frames", "f"}, OneRunOnly("--frames")},
        {{"--world", "w.bmp", "--sweep", "AntCount=1,2", "--video", "v.webm"},
         OneRunOnly("--video")},
        // --video: a kind by its suffix, a rate, and markers only over a video.
        {{"--world", "w.bmp", "--video", "v.avi"},
         "--video writes a .webm, .mp4, .png, .apng or .gif file, got 'v.avi'"},
        {{"--world", "w.bmp", "--video", "v"},
         "--video writes a .webm, .mp4, .png, .apng or .gif file, got 'v'"},
        {{"--world", "w.bmp", "--video", "v.webm.part"},
         "--video writes a .webm, .mp4, .png, .apng or .gif file, got 'v.webm.part'"},
        {{"--world", "w.bmp", "--fps", "30"}, "--fps needs --video"},
        {{"--world", "w.bmp", "--frames", "f", "--markers"}, "--markers needs --video"},
        {{"--world", "w.bmp", "--video", "v.mp4", "--fps", "0"},
         "--fps needs a whole number of frames a second 1..240, got '0'"},
        {{"--world", "w.bmp", "--video", "v.mp4", "--fps", "241"},
         "--fps needs a whole number of frames a second 1..240, got '241'"},
        {{"--world", "w.bmp", "--video", "v.mp4", "--fps", "2.5"},
         "--fps needs a whole number of frames a second 1..240, got '2.5'"},
        {{"--world", "w.bmp", "--video", "v.gif", "--video", "w.gif"},
         "--video given more than once"},
        {{"--world", "w.bmp", "--video", "v.gif", "--markers", "--markers"},
         "--markers given more than once"},
        {{"--world", "w.bmp", "--out", "a.png", "--video", "./a.png"},
         "--out and --video name the same file a.png"},
        {{"--world", "w.png", "--video", "w.png"}, "--video w.png would overwrite the world"},
        {{"--world", "w.bmp", "--video", "-"},
         "--video - : only --series writes to standard output; name a file (./- for one named -)"},
        // Given twice: every option that takes one value, and the flags.
        {{"--world", "w.bmp", "--ticks", "5", "--ticks", "7"}, "--ticks given more than once"},
        {{"--world", "w.bmp", "--seed", "1", "--seed", "1"}, "--seed given more than once"},
        {{"--world", "w.bmp", "--frames", "f", "--every", "2", "--every", "3"},
         "--every given more than once"},
        {{"--world", "w.bmp", "--seeds", "2", "--seeds", "3"}, "--seeds given more than once"},
        {{"--world", "w.bmp", "--seeds", "2", "--jobs", "1", "--jobs", "2"},
         "--jobs given more than once"},
        {{"--world", "w.bmp", "--shard", "0/2", "--shard", "1/2"}, "--shard given more than once"},
        {{"--world", "w.bmp", "--state", "a", "--state", "b"}, "--state given more than once"},
        {{"--world", "w.bmp", "--frames", "f", "--frames", "g"}, "--frames given more than once"},
        {{"--world", "w.bmp", "--lite", "--lite"}, "--lite given more than once"},
        {{"--world", "w.bmp", "--quiet", "--quiet"}, "--quiet given more than once"},
        {{"--world", "w.bmp", "--every", "1"},
         "--every needs --frames or --video"},  // the default, still without them
        // Outputs that would overwrite each other or the world.
        {{"--world", "w.bmp", "--state", "a", "--trace", "a"},
         "--state and --trace name the same file a"},
        {{"--world", "w.bmp", "--state", "a", "--trace", "./a"},
         "--state and --trace name the same file a"},
        {{"--world", "w.bmp", "--stats", "d/../a", "--plot", "a"},
         "--stats and --plot name the same file d/../a"},
        {{"--world", "w.bmp", "--out", "a.png", "--frames", "a.png"},
         "--out and --frames name the same file a.png"},
        {{"--world", "w.bmp", "--stats", "w.bmp"}, "--stats w.bmp would overwrite the world"},
        {{"--world", "w.bmp", "--out", "./w.bmp"}, "--out ./w.bmp would overwrite the world"},
        {{"--world", "w.bmp", "--seeds", "2", "--summary", "w.bmp"},
         "--summary w.bmp would overwrite the world"},
        // Sidecars (FILE.json) and the files of --stats-dir are outputs as well.
        {{"--world", "w.bmp", "--seeds", "2", "--summary", "x.csv", "--aggregate", "x.csv.json"},
         "the sidecar of --summary and --aggregate name the same file x.csv.json"},
        {{"--world", "w.bmp", "--sweep", "AntCount=1,2", "--aggregate", "x.csv", "--sweep-plot",
          "x.csv.json"},
         "the sidecar of --aggregate and --sweep-plot name the same file x.csv.json"},
        {{"--world", "w.bmp", "--stats", "x.csv", "--state", "x.csv.json"},
         "--state and the sidecar of --stats name the same file x.csv.json"},
        {{"--world", "w.bmp", "--seeds", "2", "--summary", "sd/run_000000.csv", "--stats-dir",
          "sd"},
         "--summary sd/run_000000.csv would overwrite a run's statistics in --stats-dir"},
        {{"--world", "w.bmp", "--seeds", "2", "--aggregate", "./sd/run_000001.csv.json",
          "--stats-dir", "sd/"},
         "--aggregate ./sd/run_000001.csv.json would overwrite a run's statistics in --stats-dir"},
        {{"--world", "w.bmp", "--seeds", "2", "--summary", "run_000000.csv", "--stats-dir", "."},
         "--summary run_000000.csv would overwrite a run's statistics in --stats-dir"},
        {{"--world", "w.json", "--world", "v.bmp", "--summary", "w"},
         "the sidecar of --summary w.json would overwrite the world"},
        {{"--world", "sd/run_000003.csv", "--seeds", "4", "--stats-dir", "sd"},
         "--stats-dir sd would overwrite the world sd/run_000003.csv"},
        // Joining and resuming write a summary; a join runs nothing.
        {{"--world", "w.bmp", "--seeds", "2", "--resume"}, "--resume needs --summary FILE"},
        {{"--world", "w.bmp", "--ticks", "10", "--resume", "--summary", "r.csv"},
         "--resume continues a sweep; a single run has nothing to keep"},  // not a sweep
        {{"--join", "a.csv"}, "--join needs --summary FILE"},
        {{"--join", "--summary", "s.csv"}, "--join needs the parts' file names before --summary"},
        {{"--join", "a.csv", "b.csv", "--summary", "s.csv", "--world", "w.bmp"},
         "--join takes no --world"},
        {{"--join", "a.csv", "--summary", "s.csv", "--ticks", "5"}, "--join takes no --ticks"},
        {{"--join", "a.csv", "b.csv", "--summary", "./b.csv"},
         "./b.csv would overwrite the part b.csv"},
        {{"--join", "part-0.csv", "part-1.csv", "--summary", "part-0.csv.json"},
         "part-0.csv.json would overwrite the part part-0.csv.json"},
        {{"--join", "p.csv.json", "--summary", "p.csv"},
         "p.csv.json would overwrite the part p.csv.json"},
        // --out writes a bitmap or a PNG, and says which by its name.
        {{"--world", "w.bmp", "--out", "x.jpg"}, "--out writes a .bmp or a .png file, got 'x.jpg'"},
        {{"--world", "w.bmp", "--out", "x"}, "--out writes a .bmp or a .png file, got 'x'"},
        {{"--world", "w.bmp", "--out", "x.png.txt"},
         "--out writes a .bmp or a .png file, got 'x.png.txt'"},
        // --at: a tick of the run and an action the window has.
        {{"--world", "w.bmp", "--at", "reset"}, "--at needs T:ACTION, got 'reset'"},
        {{"--world", "w.bmp", "--at", "x:reset"},
         "--at needs a whole number of ticks before the colon, got 'x:reset'"},
        {{"--world", "w.bmp", "--at", "-1:reset"},
         "--at needs a whole number of ticks before the colon, got '-1:reset'"},
        {{"--world", "w.bmp", "--ticks", "10", "--at", "11:reset"},
         "--at 11 is after the last tick (10)"},
        {{"--world", "w.bmp", "--at", "5:bogus"},
         "--at action must be " + run::controlActions() + ", got 'bogus'"},
        {{"--world", "w.bmp", "--at", "5:Bogus=1"}, "--at unknown setting 'Bogus'"},
        {{"--world", "w.bmp", "--at", "5:AntCount=256"},
         "--at setting AntCount must be a whole number in 1..255, got '256'"},
        {{"--world", "w.bmp", "--at", "5:load="}, "--at load= needs a file name"},
        {{"--world", "w.bmp", "--at", "5:load=a.bmp", "--out", "a.bmp"},
         "--out a.bmp would overwrite a picture to load"},
        // Seeds count in the limit of 10^8 runs.
        {{"--world", "w.bmp", "--seeds", "4294967295"}, "the sweep has more than 100000000 runs"},
        {{"--world", "w.bmp", "--seeds", "100000001"}, "the sweep has more than 100000000 runs"},
        {{"--world", "w.bmp", "--seeds", "5", "--sweep", "AntCount=1:255:1", "--sweep",
          "ActionRadius=50:1000:1", "--sweep", "TurnPercent=0:100:1"},
         "the sweep has more than 100000000 runs"},
        // 246 x 951 x 101 x 100 runs
        {{"--world", "w.bmp", "--sweep", "AntCount=10:255:1", "--sweep", "ActionRadius=50:1000:1",
          "--sweep", "TurnPercent=0:100:1", "--seeds", "100"},
         "the sweep has more than 100000000 runs"},
        // Standard output is --series's only: no file named "-" is written.
        {{"--world", "w.bmp", "--summary", "-"},
         "--summary - : only --series writes to standard output; name a file (./- for one "
         "named -)"},
        {{"--world", "w.bmp", "--trace", "-"},
         "--trace - : only --series writes to standard output; name a file (./- for one named -)"},
    };
    for (const auto& [args, error] : cases) {
        // The command is put together again as text, since a failure in a table this long is of
        // little use without the arguments of its row.
        std::string line;
        for (auto a : args)
            line += std::string(a) + " ";
        const ParseResult r = Parse(args);
        // This stops the whole test at the first command line that is wrongly accepted, because
        // the checks after it dereference the error. The two below use EXPECT, so a wrong wording
        // in one row does not hide the rows after it.
        ASSERT_TRUE(r.error.has_value()) << line;
        // The whole message is compared, not a part of it, so the option named, the range and the
        // quoted value are all fixed by the table.
        EXPECT_EQ(*r.error, error) << line;
        // The executable prints the message as a single line on standard error, which a later test
        // counts, so the parser may not put a line break into it.
        EXPECT_EQ(r.error->find('\n'), std::string::npos) << line;
    }
}

// The counterpart of the refusals: values that lie exactly on the ends of their ranges are taken,
// such as 0 and 100 for TurnPercent, 100 for GuardCount and 2000 for TimerInterval. Zero ticks are
// valid too, though --every, --seeds and --jobs start at 1.
TEST(BatchOptionsTest, TakesEveryOptionAndTheRangeEnds) {
    // TurnPercent is set twice on purpose. --set may be repeated, even for one setting, while
    // --ticks or --state given twice is refused, and so is a setting swept twice.
    const ParseResult r = Parse({"--world", "w.bmp",           "--lite",  "--ticks",
                                 "0",       "--stopped",       "--set",   "TurnPercent=0",
                                 "--set",   "GuardCount=100",  "--set",   "TimerInterval=2000",
                                 "--set",   "TurnPercent=100", "--state", "s.txt",
                                 "--trace", "t.txt",           "--out",   "o.png"});
    // The text after << is evaluated only when the assertion fails, so the error is dereferenced
    // only when there is one. The same form is used in the tests below.
    ASSERT_FALSE(r.error) << *r.error;
    // A reference into r, not a copy, so r has to stay alive while o is used.
    const BatchOptions& o = r.options;
    EXPECT_EQ(o.world, "w.bmp");
    EXPECT_TRUE(o.lite);
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.ticks, 0u);
    EXPECT_EQ(o.state, "s.txt");
    EXPECT_EQ(o.trace, "t.txt");
    EXPECT_EQ(o.out, "o.png");
    // Kept in the order given, repeats included: later ones win when applied.
    ASSERT_EQ(o.settings.size(), 4u);
    // Each entry points to the description of its setting and carries the parsed number beside it,
    // so the name and the Id can both be checked from here.
    EXPECT_EQ(o.settings[0].setting->Name, "TurnPercent");
    EXPECT_EQ(o.settings[0].value, 0);
    EXPECT_EQ(o.settings[1].setting->Id, TSettingId::GuardCount);
    EXPECT_EQ(o.settings[1].value, 100);
    EXPECT_EQ(o.settings[2].setting->Id, TSettingId::TimerInterval);
    // Index 3 is the second TurnPercent. The 0 at index 0 is still there, so the parser neither
    // merges the two nor drops the earlier one; whoever applies the list must go through it from
    // front to back.
    EXPECT_EQ(o.settings[3].value, 100);

    // Only the world is required. This fixes what a bare command line means: 1000 ticks, the world
    // not stopped, not lite, and no setting changed. A new default in BatchOptions shows up here.
    const ParseResult defaults = Parse({"--world", "w.bmp"});
    ASSERT_FALSE(defaults.error);
    EXPECT_EQ(defaults.options.ticks, 1000u);
    EXPECT_FALSE(defaults.options.lite || defaults.options.stopped);
    EXPECT_TRUE(defaults.options.settings.empty());
}

// --every is the frames' and the video's; --markers is drawn with Qt, and a build without
// it says so in one line.
TEST(BatchOptionsTest, TakesAVideoOfTheFramesWithItsRateAndMarkers) {
    // The suffix is matched without regard to case, so v.WEBM counts as a .webm file, and the name
    // is kept as it was typed. --frames and --video stand together here and share the one --every.
    const ParseResult r = Parse(
        {"--world", "w.bmp", "--frames", "f", "--video", "v.WEBM", "--every", "3", "--fps", "60"});
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.options.video, "v.WEBM");
    EXPECT_EQ(r.options.every, 3u);
    EXPECT_EQ(r.options.fps, 60);
    EXPECT_FALSE(r.options.markers);
    // --video without --frames is enough for --every, and without --fps the rate is 25 frames a
    // second.
    const ParseResult alone = Parse({"--world", "w.bmp", "--video", "v.apng", "--every", "2"});
    ASSERT_FALSE(alone.error) << *alone.error;
    EXPECT_EQ(alone.options.fps, 25);
    const ParseResult marked = Parse({"--world", "w.bmp", "--video", "v.gif", "--markers"});
    // Both sides are optional. In a build that can draw markers both are empty and compare equal;
    // in one that cannot, both hold the same message. One line so covers both builds.
    EXPECT_EQ(marked.error, batch::markersMissing());
    // Ties the refusal to the build flag in both directions: --markers may fail only where markers
    // are not built, and must fail there. Without this, the comparison above would also hold if
    // both sides were empty in a build that has no markers.
    EXPECT_EQ(marked.error.has_value(), !batch::markersBuilt());
    if (marked.error) {
        // The message must name the build switch, so that the user learns how to get a runner with
        // markers.
        EXPECT_NE(marked.error->find("-DSOTRILKA_WITH_QT=ON"), std::string::npos);
        EXPECT_EQ(marked.error->find('\n'), std::string::npos);
    } else {
        EXPECT_TRUE(marked.options.markers);
    }
}

// Near misses of the refusals above, which must stay allowed so that the checks do not grow too
// strict. 100000000 seeds is exactly the limit, where 100000001 is refused. W.BMP is not w.bmp, as
// paths keep their case, although the suffix of x.Png does not. In --stats-dir only names such as
// run_000000.csv are reserved, so sd/run_all.csv is free, and so is sd2/run_000000.csv in another
// folder. The summary p has the sidecar p.json, which meets neither p.csv nor p.csv.json.
TEST(BatchOptionsTest, TakesWhatOverwritesNothing) {
    // The list is a temporary, but the loop keeps it alive until its end, so args may be a
    // reference into it.
    for (const std::vector<std::string_view>& args : std::vector<std::vector<std::string_view>>{
             {"--world", "w.bmp", "--seeds", "100000000"},
             {"--world", "w.bmp", "--out", "W.BMP"},
             {"--world", "w.bmp", "--out", "d/w.bmp"},
             {"--world", "w.bmp", "--out", "x.Png", "--state", "x.png.txt"},
             {"--world", "w.bmp", "--frames", "f", "--every", "1"},
             {"--world", "w.bmp", "--seeds", "2", "--stats-dir", "sd", "--summary",
              "sd/run_all.csv", "--aggregate", "sd2/run_000000.csv"},
             {"--join", "p.csv", "--summary", "p"},
             // A device takes any number of outputs, and needs no picture extension.
             {"--world", "w.bmp", "--out", "/dev/null", "--state", "/dev/null", "--trace",
              "/dev/null"},
         }) {
        const ParseResult r = Parse(args);
        // EXPECT and not ASSERT, so that each command line is tried even after one has been
        // refused.
        EXPECT_FALSE(r.error) << *r.error;
    }
}

// What the parser tests cannot see: the exit code, the prefix of the message, which stream it goes
// to, and that a refused command leaves the disk as it was. The second half checks the text of
// --help against the tables of settings and controls, so that an entry added to a table cannot be
// left out of the help.
TEST(BatchOptionsTest, ExecutableExitsTwoWithOneLineAndHelpListsEverySetting) {
    const std::string dir = test::TempDir();
    // The world is a copy: a runner that wrote --out anyway would spoil only that.
    std::filesystem::copy_file(test::DefaultWorld(), dir + "/w.bmp");
    struct Refusal {
        // Strings and not views, because paths such as dir + "/a" are made on the spot and need an
        // owner.
        std::vector<std::string> args;
        std::string error;  // the message, or a part of it that holds no temporary path
    };
    for (const auto& [args, error] : std::vector<Refusal>{
             {{"--world", test::DefaultWorld(), "--set", "Speed=3"}, "unknown setting 'Speed'"},
             {{"--world", test::DefaultWorld(), "--set", "GuardCount=101"},
              "setting GuardCount must be a whole number in 2..100, got '101'"},
             {{"--world", test::DefaultWorld(), "--ticks", "x"},
              "--ticks needs a whole number of ticks, got 'x'"},
             // Usage is checked before loading.
             {{"--world", "/no/such/world.bmp", "--bogus"}, "unknown option '--bogus'"},
             // Nothing is written: the first output is not even begun.
             {{"--world", test::DefaultWorld(), "--state", dir + "/a", "--trace", dir + "/a"},
              "--state and --trace name the same file"},
             {{"--world", dir + "/w.bmp", "--state", dir + "/b", "--out", dir + "/w.bmp"},
              "would overwrite the world"},
         }) {
        const test::BatchResult r = test::RunBatch(args);
        // 2 stands for bad usage. A run that started and then failed, for instance on a full disk,
        // ends with 1, so scripts can tell the two apart.
        EXPECT_EQ(r.exitCode, 2) << args[2] << " " << args[3];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // rfind with position 0 looks only at the start of the text, so this asks whether the line
        // begins with the program's name.
        EXPECT_EQ(r.err.rfind("sotrilka_batch: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(error), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // The copied world is the one entry allowed. A file a or b would mean that the runner had
    // begun an output before it found the clash of names.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
    // Counting entries would not notice a world that was overwritten in place, so its bytes are
    // compared with the original's.
    EXPECT_EQ(test::ReadFile(dir + "/w.bmp"), test::ReadFile(test::DefaultWorld()));

    // Help that was asked for is a result and not an error: it goes to standard output with exit
    // code 0, and standard error stays empty.
    const test::BatchResult help = test::RunBatch({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.empty());
    for (const TSetting& s : Settings) {
        EXPECT_NE(help.out.find(std::string(s.Name)), std::string::npos) << s.Name;
    }
    // Every option of the options' list in the usage lines, with its argument as the list
    // gives it (but those that any run takes, which the guide names apart), and every
    // control of the table in the controls' list, with its argument and what it does.
    const std::string usage = help.out.substr(0, help.out.find("\n\n"));
    const size_t optionsAt = help.out.find("\nOptions:\n");
    ASSERT_NE(optionsAt, std::string::npos);
    // The 10 is the length of the heading with its two line breaks. With the heading found at 500
    // and the next blank line at 900, the text taken starts at 510 and is 390 characters long:
    // just the option lines.
    std::istringstream options(
        help.out.substr(optionsAt + 10, help.out.find("\n\n", optionsAt) - optionsAt - 10));
    size_t listed = 0;
    for (std::string line; std::getline(options, line);) {
        // Lines that do not start with two spaces and two dashes carry on the description of the
        // option above them.
        if (line.rfind("  --", 0) != 0) continue;
        // Two spaces in a row end the option and its argument. In "  --ticks N  text" they are
        // found at 11, so 9 characters from position 2 are taken: "--ticks N". If there are none,
        // the length becomes huge and substr takes the rest of the line.
        const std::string option = line.substr(2, line.find("  ", 2) - 2);  // with its argument
        ++listed;
        if (option == "--progress" || option == "--quiet" || option == "--help" ||
            option == "--version")
            continue;
        // An option stands in the usage either in brackets, when it may be left out, or right
        // after the program's name, when it opens a form of the command. The argument is compared
        // with it, so the two places cannot name it differently.
        EXPECT_TRUE(usage.find("[" + option) != std::string::npos ||
                    usage.find("sotrilka_batch " + option) != std::string::npos)
            << option;
    }
    // If the layout of the list changed, the loop might match no line and pass without checking
    // anything. This lower bound rules that out; the four options skipped above are counted too.
    EXPECT_GT(listed, 30u);
    // The areas measured are the runs', of every form that runs: --world, --from FILE, a
    // sweep of worlds and a sweep of checkpoints (--from DIR/).
    for (const std::string option : {"[--region NAME=X,Y,W,H]...", "[--patches]"}) {
        size_t forms = 0;
        // Each search starts one past the last hit, so each place is counted once and the loop
        // ends when find gives npos.
        for (size_t at = usage.find(option); at != std::string::npos;
             at = usage.find(option, at + 1))
            ++forms;
        EXPECT_EQ(forms, 4u) << option;
    }
    const size_t controls = help.out.find("\nControls (the ACTION of --at T:ACTION):\n");
    ASSERT_NE(controls, std::string::npos);
    // The text begins at the line break before the heading, so the blank line that ends the list
    // is searched from one character further on. Each entry of the list then has a line break in
    // front of it, which the search below relies on.
    const std::string list =
        help.out.substr(controls, help.out.find("\n\n", controls + 1) - controls);
    for (const run::ControlSpec& c : run::controlTable()) {
        // An entry without a keyword is the one for changing a setting, and the help writes NAME
        // in its place.
        std::string action = c.keyword.empty() ? "NAME" : std::string(c.keyword);
        if (!c.argument.empty()) action += "=" + std::string(c.argument);
        // The line break and indent in front and the space behind make this match a whole entry,
        // not a mention inside a description or the beginning of a longer action.
        const size_t at = list.find("\n  " + action + " ");
        ASSERT_NE(at, std::string::npos) << action;
        // The search starts at the entry itself, so the same words in an earlier entry do not
        // count.
        EXPECT_NE(list.find(std::string(c.help), at), std::string::npos) << action;
    }
    // This list is written out by hand. The loop over the help checks only what the help still
    // lists, so an option lost from both the list and the usage would go unnoticed there, but not
    // here.
    for (const char* option :
         {"--world", "--lite",  "--ticks", "--set",  "--stopped", "--state",   "--trace",
          "--out",   "--seed",  "--stats", "--plot", "--frames",  "--every",   "--progress",
          "--quiet", "--sweep", "--seeds", "--jobs", "--shard",   "--summary", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }

    // The version is one line that starts with the program's name, on standard output.
    const test::BatchResult version = test::RunBatch({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("sotrilka_batch ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

// The charts are the Qt build's: a batch runner built without Qt refuses the options that
// draw one, before it runs anything, and says which build has them.
TEST(BatchOptionsTest, ChartsAreRefusedWithoutTheQtBuild) {
    const std::string dir = test::TempDir();
    // In both lists the chart's option is the fourth from the end, since the expected message
    // below picks it by that position: index 0 of four arguments, index 2 of six. A new list has
    // to keep to this.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--plot", dir + "/p.png", "--stats", dir + "/s.csv"},
          std::vector<std::string>{"--sweep", "AntCount=5,6", "--sweep-plot", dir + "/p.png",
                                   "--summary", dir + "/s.csv"}}) {
        std::vector<std::string> command = {"--world", test::DefaultWorld(), "--ticks", "3"};
        command.insert(command.end(), args.begin(), args.end());
        const test::BatchResult r = test::RunBatch(command);
        // With charts the run must succeed and leave the picture; without them it must be refused
        // as bad usage.
        if (chartsBuilt()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(std::filesystem::exists(dir + "/p.png"));
        } else {
            EXPECT_EQ(r.exitCode, 2);
            // The whole of standard error is compared, including the prefix and the closing hint
            // that the executable puts around the parser's message.
            EXPECT_EQ(r.err, "sotrilka_batch: " + args[args.size() - 4] +
                                 " draws with Qt Charts; this sotrilka_batch was built without "
                                 "Qt (build with -DSOTRILKA_WITH_QT=ON for the charts) (see "
                                 "--help)\n");
            // The table of numbers needs no Qt, yet it must not be written either: the command is
            // refused as a whole, not just its chart.
            EXPECT_FALSE(std::filesystem::exists(dir + "/s.csv"));
        }
        // Both passes use the same picture name, so the first one's file would satisfy the second
        // one's check. Removing a file that does not exist is no error, so this also holds after a
        // refusal.
        std::filesystem::remove(dir + "/p.png");
    }
}

}  // namespace
}  // namespace sotrilka::batch
