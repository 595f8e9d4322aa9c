// Runs the built sotrilka_batch and captures what it says.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sotrilka::test {

struct BatchResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `environment` changes the inherited environment: a name with an empty value is removed.
BatchResult RunBatch(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& environment = {});

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A fresh empty folder for one test's files.
std::string TempDir();

std::string DefaultWorld();

}  // namespace sotrilka::test
