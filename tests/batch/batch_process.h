// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built sotrilka_batch and captures what it says.
#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sotrilka::test {

struct BatchResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A limit the run starts under, as setrlimit takes it. A write past RLIMIT_FSIZE fails
// with EFBIG (the signal it would raise is ignored); a run ended by RLIMIT_CPU's signal
// gives 128 + the signal as its exit code.
struct ResourceLimit {
    int resource = RLIMIT_FSIZE;
    rlim_t bytes = 0;
};

// Arguments go to the program as the bytes they are. `environment` changes the inherited
// environment: a name with an empty value is removed.
BatchResult RunBatch(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& environment = {},
                     std::optional<ResourceLimit> limit = std::nullopt);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A fresh empty folder for one test's files, removed with the others when the test
// process ends.
std::string TempDir();

std::string DefaultWorld();

}  // namespace sotrilka::test
