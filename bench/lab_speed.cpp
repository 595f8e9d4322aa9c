// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's maximum speed against the batch runner's, in one process so that both see the
// same load: the default world with the default settings, the two taking turns. Run under
// the offscreen platform (QT_QPA_PLATFORM=offscreen) or on a display.
//
//   sotrilka_lab_speed [rounds] [seconds per lab round] [world]
//
// Prints ticks per second of each round and the lab's share of the batch runner's rate
// (the median of the rounds). Exit status 1 when that share is below 70 %.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "batch/options.h"
#include "batch/run.h"
#include "lab/lab_window.h"

namespace {

const char* World = SOTRILKA_ASSETS_DIR "/prostredi1.bmp";

// The batch runner as the command line runs it: --world, --ticks, no outputs.
double BatchTicksPerSecond(uint64_t ticks) {
    sotrilka::batch::BatchOptions options;
    options.world = World;
    options.ticks = ticks;
    std::ostringstream out;
    std::ostringstream err;
    QElapsedTimer clock;
    clock.start();
    if (sotrilka::batch::runBatch(options, out, err) != sotrilka::batch::ExitOk) {
        std::fprintf(stderr, "batch run failed: %s", err.str().c_str());
        std::exit(2);
    }
    return static_cast<double>(ticks) * 1e9 / static_cast<double>(clock.nsecsElapsed());
}

// The lab in maximum mode for `seconds`, from a fresh load.
double LabTicksPerSecond(sotrilka::lab::TLabWindow& window, double seconds, uint64_t& paints) {
    window.openWorld(World);
    const uint64_t paints0 = window.view()->paints();
    window.setMaximumSpeed(true);
    window.start();
    QElapsedTimer clock;
    clock.start();
    // A loop of its own: the application's quit would close the window.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    window.stop();
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    paints = window.view()->paints() - paints0;
    return static_cast<double>(window.ticksSinceLoad()) / elapsed;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);  // no remembered geometry of the user's lab
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double seconds = argc > 2 ? std::max(0.1, std::atof(argv[2])) : 2.0;
    if (argc > 3) World = argv[3];

    sotrilka::lab::TLabWindow window(sotrilka::TProgram::Full);
    window.resize(1200, 800);
    window.show();
    QElapsedTimer exposing;
    exposing.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           exposing.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    window.openWorld(World);
    // A first round of each warms the caches and settles the window.
    uint64_t paints = 0;
    LabTicksPerSecond(window, 0.3, paints);
    BatchTicksPerSecond(100000);

    std::vector<double> lab;
    std::vector<double> batch;
    std::vector<double> ratio;
    for (int r = 0; r < rounds; ++r) {
        const double b1 = BatchTicksPerSecond(200000);
        const double l = LabTicksPerSecond(window, seconds, paints);
        const double b2 = BatchTicksPerSecond(200000);
        const double b = (b1 + b2) / 2;
        lab.push_back(l);
        batch.push_back(b);
        ratio.push_back(l / b);
        std::printf(
            "round %d: batch %.0f ticks/s, lab maximum %.0f ticks/s (%.0f paints/s), "
            "lab/batch %.2f\n",
            r + 1, b, l, static_cast<double>(paints) / seconds, l / b);
    }
    const double share = Median(ratio);
    std::printf("median: batch %.0f ticks/s, lab maximum %.0f ticks/s, lab/batch %.2f (%s 0.70)\n",
                Median(batch), Median(lab), share, share >= 0.70 ? "at least" : "below");
    return share >= 0.70 ? 0 : 1;
}
