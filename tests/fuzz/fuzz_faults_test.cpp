// SPDX-License-Identifier: GPL-3.0-or-later
// Faults the fuzz targets found in the readers, each as the smallest case that shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "batch/join.h"

namespace sotrilka::batch {
namespace {

namespace fs = std::filesystem;

class ReaderFaultTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = (fs::temp_directory_path() / ("sotrilka-faults-" + std::to_string(::getpid())))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string dir;
};

// A sidecar of one world and `sweeps`, 12 runs in all.
std::string SidecarWith(const std::string& sweeps, const std::string& world = "w.bmp") {
    return R"({"actions": [], "command_line": [], "date": "", "program": "full", "runs": 12,
        "seed": 0, "seeds": 3, "settings": [], "shard": {"count": 1, "index": 0},
        "stopped": false, "sweeps": [)" +
           sweeps + R"(], "ticks": 20, "version": "0.1",
        "worlds": [{"name": ")" +
           world + R"(", "sha256": "00", "size": 54}]})";
}

// What a part's files hold can reach a message only as one line: a line end in a sidecar's
// sweep, or in a quoted cell of a row, is shown as an escape.
TEST_F(ReaderFaultTest, MessagesOfASummaryPartStayOneLine) {
    const struct {
        std::string sidecar;
        std::string summary;
        std::string message;  // after "Summary PATH" or "Sidecar PATH.json"
    } cases[] = {
        {SidecarWith(R"("Ant\nCount=1,2,3,4")"), "run\n",
         ".json names no sweep: unknown setting 'Ant\\nCount'"},
        {SidecarWith(R"("AntCount=1,2,3,4")"), "run,world\n0,\"w\r\n.bmp\"\n",
         ": run 0 has world w\\r\\n.bmp where the sweep has w.bmp"},
        {SidecarWith(R"("AntCount=1,2,3,4")", "w\\u0001.bmp"), "run,world\n0,w.bmp\n",
         ": run 0 has world w.bmp where the sweep has w\\x01.bmp"},
    };
    for (const auto& c : cases) {
        Write("part.csv.json", c.sidecar);
        Write("part.csv", c.summary);
        SummaryPart part;
        const auto error = readSummaryPart(dir + "/part.csv", part);
        ASSERT_TRUE(error.has_value()) << c.message;
        EXPECT_EQ(error->substr(error->find(dir + "/part.csv") + dir.size() + 9), c.message);
        EXPECT_EQ(error->find('\n'), std::string::npos) << *error;
    }
}

}  // namespace
}  // namespace sotrilka::batch
