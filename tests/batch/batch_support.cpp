// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/batch/batch_support.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

namespace sotrilka::test {

namespace fs = std::filesystem;

// `args` is taken by value, so both insertions extend a copy and a caller's list such as
// MaximumCounts can be reused. Args({"--ticks", "10"}) yields --world, the default world, --ticks,
// 10.
std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.begin(), {"--world", DefaultWorld()});
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

Csv ParseCsv(const std::string& text) {
    Csv csv;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        // getline reports no field after a final comma: "a,b," splits into a and b only. Without
        // the extra empty cell the row would look one column short of its header.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        if (first) {
            csv.header = cells;
            first = false;
        } else {
            // A row of the wrong width fails the test but is still stored, because an ASSERT
            // cannot return from a function with a result. Reading a cell it lacks through
            // Csv::cell then throws.
            EXPECT_EQ(cells.size(), csv.header.size()) << line;
            csv.rows.push_back(cells);
        }
    }
    return csv;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    // Folders are listed as well as files, and the set makes the result independent of the order
    // in which the file system yields entries. A folder that does not exist throws.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

bool IsCharacterDevice(const std::string& name) {
    struct stat info {};
    // lstat looks at the name itself, so a symbolic link to a character device gives false, as
    // does a name that does not exist.
    return ::lstat(name.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

Mount::Mount(const std::string& dir, const char* options) : Dir(dir) {
    fs::create_directories(dir);
    // A refused mount is no error here: the folder stays an ordinary one, and callers learn of it
    // through mounted().
    Mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
}

Mount::~Mount() {
    // MNT_DETACH takes the mount out of the tree at once, even while a file on it is still open.
    // The folder itself remains.
    if (Mounted) ::umount2(Dir.c_str(), MNT_DETACH);
}

std::vector<std::string> Sweep(const std::string& summary, std::vector<std::string> more,
                               const std::string& ticks) {
    std::vector<std::string> args = {"--world", DefaultWorld(),      "--ticks", ticks,
                                     "--sweep", "AntCount=10:30:10", "--seeds", "4",
                                     "--quiet", "--summary",         summary};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

void MustRun(const std::vector<std::string>& args) {
    const BatchResult r = RunBatch(args);
    // ASSERT leaves only this function, so the calling test carries on after a failure unless it
    // checks for one.
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

BatchResult Join(const std::vector<std::string>& parts, const std::string& summary) {
    std::vector<std::string> args = {"--join"};
    args.insert(args.end(), parts.begin(), parts.end());
    args.insert(args.end(), {"--summary", summary});
    return RunBatch(args);
}

}  // namespace sotrilka::test
