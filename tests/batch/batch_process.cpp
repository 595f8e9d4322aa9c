#include "tests/batch/batch_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sotrilka::test {

BatchResult RunBatch(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            env.remove(QString::fromStdString(name));
        } else {
            env.insert(QString::fromStdString(name), QString::fromStdString(value));
        }
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SOTRILKA_BATCH), list);
    BatchResult result;
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1) ||
        process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "sotrilka_batch did not run to its end";
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("sotrilka_batch_tests_" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string DefaultWorld() {
    return std::string(SOTRILKA_ASSETS_DIR) + "/prostredi1.bmp";
}

}  // namespace sotrilka::test
