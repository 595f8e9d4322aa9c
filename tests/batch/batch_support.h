// SPDX-License-Identifier: GPL-3.0-or-later
// What the batch runner's tests share beyond running it: command lines, the rows of a CSV
// file, what a run left in a folder, and a small file system of a test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "batch/plot.h"
#include "tests/batch/batch_process.h"

namespace sotrilka::test {

inline const std::vector<std::string> MaximumCounts = {
    "--set", "AntCount=255", "--set", "GuardCount=100", "--set", "PredatorCount=100"};

// A batch runner built without Qt draws no charts: there, `args` without the options that
// draw one (--plot, --sweep-plot, --y) and their values, so that a test of something else
// runs in either build. Unchanged in a build with the charts.
template <typename Text>
std::vector<Text> ChartsIfBuilt(std::vector<Text> args) {
    if (batch::chartsBuilt()) return args;
    std::vector<Text> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--plot" || args[i] == "--sweep-plot" || args[i] == "--y") {
            ++i;
        } else {
            kept.push_back(args[i]);
        }
    }
    return kept;
}

// The default world's command line: --world first, then `args`, then `more`.
std::vector<std::string> Args(std::vector<std::string> args,
                              const std::vector<std::string>& more = {});

struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    size_t column(const std::string& name) const {
        const auto it = std::find(header.begin(), header.end(), name);
        EXPECT_NE(it, header.end()) << name;
        return static_cast<size_t>(it - header.begin());
    }
    const std::string& cell(size_t row, const std::string& name) const {
        return rows.at(row).at(column(name));
    }
    long long at(size_t row, const std::string& name) const { return std::stoll(cell(row, name)); }
    std::vector<std::string> columnOf(const std::string& name) const {
        std::vector<std::string> cells;
        for (size_t r = 0; r < rows.size(); ++r)
            cells.push_back(cell(r, name));
        return cells;
    }
};

// Lines of plain comma-separated cells, the first the header (no cell here needs quotes);
// a line that ends in a comma ends in an empty cell.
Csv ParseCsv(const std::string& text);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// Every name in a folder, nested ones as "sub/name".
std::set<std::string> Listing(const std::string& dir);

bool IsCharacterDevice(const std::string& name);

// A small tmpfs mounted on a folder for one test, where this process may mount one.
class Mount {
  public:
    Mount(const std::string& dir, const char* options);
    ~Mount();
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool mounted() const { return Mounted; }

  private:
    std::string Dir;
    bool Mounted = false;
};

// A sweep of the default world in 3 x 4 = 12 short runs into `summary`, then `more`.
std::vector<std::string> Sweep(const std::string& summary, std::vector<std::string> more = {},
                               const std::string& ticks = "40");

// Runs the batch runner and fails the test unless it exits 0.
void MustRun(const std::vector<std::string>& args);

// Joins `parts` into `summary`.
BatchResult Join(const std::vector<std::string>& parts, const std::string& summary);

}  // namespace sotrilka::test
