#include "batch/run.h"

#include <QSaveFile>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "batch/state_text.h"
#include "batch/trace.h"
#include "ui/picture_file.h"
#include "world/simulation.h"
#include "world/tick.h"

namespace sotrilka::batch {

namespace {

// Written whole or not at all: nothing appears under the name unless commit() succeeds.
class OutputFile {
  public:
    explicit OutputFile(const std::string& name)
        : name_(name), file_(QString::fromStdString(name)) {}

    std::optional<std::string> open() {
        if (!file_.open(QIODevice::WriteOnly)) return failure("Cannot create file ");
        return std::nullopt;
    }
    void write(const std::string& bytes) {
        if (ok_ && file_.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                       static_cast<qint64>(bytes.size())) {
            ok_ = false;
        }
    }
    std::optional<std::string> commit() {
        if (!ok_) {
            std::string message = failure("Cannot write file ");
            file_.cancelWriting();  // the destructor then drops the half-written copy
            return message;
        }
        if (!file_.commit()) return failure("Cannot write file ");
        return std::nullopt;
    }

  private:
    std::string failure(const char* what) const {
        return what + name_ + ": " + file_.errorString().toStdString();
    }

    std::string name_;
    QSaveFile file_;
    bool ok_ = true;
};

std::optional<std::string> writeWhole(const std::string& name, const std::string& bytes) {
    OutputFile file(name);
    if (auto error = file.open()) return error;
    file.write(bytes);
    return file.commit();
}

constexpr size_t TraceChunk = 1 << 16;

}  // namespace

std::optional<std::string> startRun(const BatchOptions& options, TSimulation& sim) {
    sim.Program = options.lite ? TProgram::AntsOnly : TProgram::Full;

    StartUp(sim);
    if (auto error = LoadPicture(options.world, sim.World)) return error;
    ResetWorld(sim);

    // As the settings panel: each scroll bar stores its value, then OK resets once.
    if (!options.settings.empty()) {
        for (const SettingValue& s : options.settings) {
            ApplySetting(sim.Params, s.setting->Id, s.value);
        }
        ResetWorld(sim);
    }

    if (!options.stopped) sim.Params.Running = true;
    return std::nullopt;
}

int writeFinalOutputs(const BatchOptions& options, const TSimulation& sim, std::ostream& err) {
    int status = ExitOk;
    auto report = [&](std::optional<std::string> error) {
        if (error) {
            err << *error << ".\n";
            status = ExitFailed;
        }
    };
    if (!options.state.empty()) report(writeWhole(options.state, stateText(sim)));
    if (!options.out.empty()) report(SavePicture(options.out, sim.World));
    return status;
}

int runBatch(const BatchOptions& options, std::ostream& err) {
    auto sim = std::make_unique<TSimulation>();
    if (auto error = startRun(options, *sim)) {
        err << *error << ".\n";
        return ExitFailed;
    }

    // Opened before the run, so that an unwritable trace costs no ticks.
    std::optional<OutputFile> trace;
    if (!options.trace.empty()) {
        trace.emplace(options.trace);
        if (auto error = trace->open()) {
            err << *error << ".\n";
            return ExitFailed;
        }
    }

    TraceWriter traceWriter;
    std::string traceBuffer;
    traceBuffer.reserve(TraceChunk + 128);
    for (uint64_t i = 1; i <= options.ticks; ++i) {
        SimulationTick(*sim);
        if (trace) {
            traceWriter.appendLine(i, *sim, traceBuffer);
            if (traceBuffer.size() >= TraceChunk) {
                trace->write(traceBuffer);
                traceBuffer.clear();
            }
        }
    }

    int status = ExitOk;
    if (trace) {
        trace->write(traceBuffer);
        if (auto error = trace->commit()) {
            err << *error << ".\n";
            status = ExitFailed;
        }
    }
    if (writeFinalOutputs(options, *sim, err) != ExitOk) status = ExitFailed;
    return status;
}

}  // namespace sotrilka::batch
