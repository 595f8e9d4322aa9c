// SPDX-License-Identifier: GPL-3.0-or-later
// The window under load: the full program with the largest counts and the timer at 1 ms,
// run for a while on the display it is given. Prints ticks, paints and ShowWorld calls
// per second.
//
//   sotrilka_window_load [seconds] [--every-request]
//
// --every-request paints at every ShowWorld instead of once per screen refresh, as the
// view did before its paints were coalesced.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/sotrilka_form.h"
#include "ui/world_view.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int seconds = 10;
    bool everyRequest = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--every-request") == 0) {
            everyRequest = true;
        } else {
            seconds = std::atoi(argv[i]);
        }
    }
    QDir::setCurrent(SOTRILKA_ASSETS_DIR);

    sotrilka::Tsotrilka_form form(sotrilka::TProgram::Full);
    form.show();
    while (!form.isActivated())
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);

    for (auto [name, value] : {std::pair{"ScrollBar1", 255},
                               {"ScrollBar5", 100},
                               {"ScrollBar6", 100},
                               {"ScrollBar4", 1}}) {
        form.findChild<QScrollBar*>(name)->setValue(value);
    }
    if (everyRequest) form.findChild<sotrilka::TWorldView*>()->setFrameInterval(0);
    form.BitBtn1Click();
    form.Spus1Click();

    long ticks = 0;
    QObject::connect(form.findChild<QTimer*>("Timer1"), &QTimer::timeout, [&] { ++ticks; });
    const uint64_t shows0 = form.simulation().ShowCount;
    const uint64_t paints0 = form.worldView()->paints();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    const double s = static_cast<double>(clock.elapsed()) / 1000.0;
    const auto shows = static_cast<double>(form.simulation().ShowCount - shows0);
    const auto paints = static_cast<double>(form.worldView()->paints() - paints0);
    std::printf(
        "%.1f s: %.0f ticks/s, %.0f paints/s, %.0f ShowWorld calls/s, %.2f paints per tick\n", s,
        static_cast<double>(ticks) / s, paints / s, shows / s, paints / static_cast<double>(ticks));
    return paints <= static_cast<double>(ticks) ? 0 : 1;
}
