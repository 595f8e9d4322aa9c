// SPDX-License-Identifier: GPL-3.0-or-later
// sotrilka_lab [--lite] [WORLD]: the lab window on WORLD or on the default world.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "lab/example_worlds.h"
#include "lab/lab_window.h"
#include "sotrilka/version.h"

namespace {

void PrintUsage(std::ostream& out) {
    out << "Usage: sotrilka_lab [--lite] [WORLD]\n\n"
           "The ant colony in a window to watch, steer and paint: zoom, charts, a colour\n"
           "legend, painting tools, and the batch command that repeats what is shown.\n"
           "WORLD is a BMP or PNG picture; without it the lab opens prostredi1.bmp from the\n"
           "current directory, or the installed default world.\n\n"
           "  --lite     ants only: no guards and no predators\n"
           "  --help     print this text and exit\n"
           "  --version  print the version and exit\n";
}

}  // namespace

int main(int argc, char** argv) {
    // These two answer without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(std::cout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "sotrilka_lab " << sotrilka::Version << '\n';
            return 0;
        }
    }
    // The toolkit takes its own options (-style, -platform, -geometry ...) first; the
    // parser reads what is left.
    QApplication app(argc, argv);
    QApplication::setOrganizationName("sotrilka");
    QApplication::setApplicationName("sotrilka_lab");
    QCommandLineParser parser;
    const QCommandLineOption lite("lite");
    parser.addOption(lite);
    parser.addPositionalArgument("WORLD", "a BMP or PNG picture");
    if (!parser.parse(QApplication::arguments())) {
        std::cerr << "sotrilka_lab: " << parser.errorText().toStdString() << "\n\n";
        PrintUsage(std::cerr);
        return 2;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        std::cerr << "sotrilka_lab: unexpected argument '" << positional[1].toStdString()
                  << "'\n\n";
        PrintUsage(std::cerr);
        return 2;
    }
    QString world = positional.value(0);
    if (world.isEmpty()) {
        world = "prostredi1.bmp";
        if (!QFileInfo::exists(world)) {
            const QString shipped = sotrilka::lab::FindShipped(world);
            if (!shipped.isEmpty()) world = shipped;
        }
    }
    sotrilka::lab::TLabWindow window(parser.isSet(lite) ? sotrilka::TProgram::AntsOnly
                                                        : sotrilka::TProgram::Full);
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    // A painted world a lab left behind when it ended without a word is offered first.
    QTimer::singleShot(0, &window, [&window, world] {
        if (!window.offerRestore()) window.openWorld(world);
    });
    return app.exec();
}
