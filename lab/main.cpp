// SPDX-License-Identifier: GPL-3.0-or-later
// sotrilka_lab [--lite] [WORLD]: the lab window on WORLD or on the default world.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <iostream>
#include <string>
#include <string_view>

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
    bool lite = false;
    QString world;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            PrintUsage(std::cout);
            return 0;
        }
        if (arg == "--version") {
            std::cout << "sotrilka_lab " << sotrilka::Version << '\n';
            return 0;
        }
        if (arg == "--lite") {
            lite = true;
        } else if (arg.starts_with('-') && arg != "-") {
            // Qt's own options (-platform, -geometry ...) come before ours are read.
            if (arg == "-platform" || arg == "-geometry" || arg == "-display") {
                ++i;
                continue;
            }
            std::cerr << "sotrilka_lab: unknown option '" << arg << "'\n\n";
            PrintUsage(std::cerr);
            return 2;
        } else if (world.isEmpty()) {
            world = QString::fromLocal8Bit(argv[i]);
        } else {
            std::cerr << "sotrilka_lab: unexpected argument '" << arg << "'\n\n";
            PrintUsage(std::cerr);
            return 2;
        }
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName("sotrilka");
    QApplication::setApplicationName("sotrilka_lab");
    if (world.isEmpty()) {
        world = "prostredi1.bmp";
        if (!QFileInfo::exists(world)) {
            for (const QString& dir : {QApplication::applicationDirPath() + "/../share/sotrilka",
                                       QString("/usr/share/sotrilka")}) {
                if (QFileInfo::exists(dir + "/prostredi1.bmp")) {
                    world = dir + "/prostredi1.bmp";
                    break;
                }
            }
        }
    }
    sotrilka::lab::TLabWindow window(lite ? sotrilka::TProgram::AntsOnly
                                          : sotrilka::TProgram::Full);
    window.show();
    QTimer::singleShot(0, &window, [&window, world] { window.openWorld(world); });
    return app.exec();
}
