// SPDX-License-Identifier: GPL-3.0-or-later
// sotrilka_batch: the simulation without a window, for experiments and for comparing
// runs pixel by pixel.
#include <csignal>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "batch/options.h"
#include "batch/plot.h"
#include "batch/run.h"
#include "picture/output_file.h"

int main(int argc, char** argv) {
    using namespace sotrilka::batch;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParseResult parsed = parseOptions(args);
    if (parsed.error) {
        std::cerr << "sotrilka_batch: " << *parsed.error << " (see --help)\n";
        return ExitUsage;
    }
    if (parsed.options.help) {
        std::cout << usageText();
        return ExitOk;
    }
    if (parsed.options.version) {
        std::cout << versionText();
        return ExitOk;
    }
    // A FIFO or pipe whose reader has gone then fails its write with a message, rather than
    // ending the program without one.
    std::signal(SIGPIPE, SIG_IGN);
    // A run stopped by the user or by a cluster's scheduler leaves no half-written output.
    sotrilka::RemoveTemporaryFilesOnSignals();
    std::shared_ptr<void> charts;
    if (!parsed.options.plot.empty() || !parsed.options.sweepPlot.empty() || parsed.options.markers)
        charts = startCharts(argc, argv);
    // The options are sound: a check reads the inputs, and runs nothing.
    if (parsed.options.check) return checkInputs(parsed.options, std::cerr);
    return runBatch(parsed.options, std::cout, std::cerr);
}
