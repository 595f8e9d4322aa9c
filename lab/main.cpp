// SPDX-License-Identifier: GPL-3.0-or-later
// sotrilka_lab [--lite] [--share [ADDRESS:]PORT] [WORLD|RUN]: the lab window on WORLD (a
// picture) or RUN (a saved run), or on the default world; with --share, shared with the
// class from the start.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QTimer>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lab/example_worlds.h"
#include "lab/lab_window.h"
#include "sotrilka/version.h"

namespace {

// Turns the command line into one lab window and hands over to the event loop. Arguments are
// judged in stages: --help and --version first, then the toolkit's own options, then the lab's; a
// mistake in the lab's prints its reason and the usage to stderr and returns 2. The window is
// shown before it has its world: loading and sharing wait for the first turn of the event loop,
// where sharing that fails ends the program with 1.
void PrintUsage(std::ostream& out) {
    out << "Usage: sotrilka_lab [--lite] [--share [ADDRESS:]PORT] [WORLD|RUN]\n\n"
           "The ant colony in a window to watch, steer and paint: zoom, charts, a colour\n"
           "legend, painting tools, and the batch command that repeats what is shown.\n"
           "WORLD is a BMP or PNG picture, RUN a run saved by the lab or the batch runner\n"
           "(.run); without them the lab opens the world it had last, else prostredi1.bmp\n"
           "from the current directory, or the installed default world. --share serves\n"
           "the web page and the run on the classroom network (PORT 0: any free port;\n"
           "ADDRESS: every IPv4 address unless given) and prints the address pupils open.\n\n"
           "  --lite     ants only: no guards and no predators\n"
           "  --share [ADDRESS:]PORT  share the run with the class on PORT of ADDRESS\n"
           "  --help     print this text and exit\n"
           "  --version  print the version and exit\n";
}

}  // namespace

int main(int argc, char** argv) {
    // These two answer without a display.
    for (int i = 1; i < argc; ++i) {
        // The scan looks at whole arguments anywhere on the line, so --help wins even beside an
        // option the parser would refuse.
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
    // Both names must be set before the QSettings() below is made: a QSettings without arguments
    // finds its store by them.
    QApplication::setOrganizationName("sotrilka");
    QApplication::setApplicationName("sotrilka_lab");
    QCommandLineParser parser;
    const QCommandLineOption lite("lite");
    parser.addOption(lite);
    const QCommandLineOption share("share", "share with the class", "[ADDRESS:]PORT");
    parser.addOption(share);
    parser.addPositionalArgument("WORLD", "a BMP or PNG picture, or a saved run");
    // parse() only reports an error, where process() would print its own text and exit; so the
    // usage and the code 2 stay in this function's hands.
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
    // [ADDRESS:]PORT
    std::optional<std::pair<QHostAddress, quint16>> shareOn;
    if (parser.isSet(share)) {
        const QString value = parser.value(share);
        // The last colon splits, so an IPv6 address keeps its own: "::1:8080" gives "::1" and
        // 8080. Without a colon the index is -1, mid(0) is the whole text, and the address stays
        // every IPv4 one.
        const qsizetype colon = value.lastIndexOf(':');
        bool ok = false;
        const uint port = value.mid(colon + 1).toUInt(&ok);
        QHostAddress address(QHostAddress::AnyIPv4);
        if (colon >= 0 && !address.setAddress(value.left(colon))) ok = false;
        // The upper bound keeps the cast to quint16 below exact: 65536 would wrap to 0, which asks
        // for any free port. 0 itself passes.
        if (!ok || port > 65535) {
            std::cerr << "sotrilka_lab: --share needs [ADDRESS:]PORT, got '" << value.toStdString()
                      << "'\n\n";
            PrintUsage(std::cerr);
            return 2;
        }
        shareOn.emplace(address, static_cast<quint16>(port));
    }
    // value(0) gives an empty string when no world was named, where an index would run past the
    // list.
    QString world = positional.value(0);
    if (world.isEmpty()) {
        // The world of the last lesson, else the default one.
        const QString last = QSettings().value("lab/lastWorld").toString();
        // A remembered world that was moved or deleted since falls back to the default name, which
        // is relative and so looked for in the current directory first.
        world = !last.isEmpty() && QFileInfo(last).isFile() ? last : "prostredi1.bmp";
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
    QTimer::singleShot(0, &window, [&window, world, shareOn] {
        // A restored world stays in the window: the one named on the command line is then not
        // opened.
        if (!window.offerRestore()) {
            // The suffix alone decides, in either case of letters: "class.RUN" is opened as a
            // saved run, everything else as a picture.
            if (world.endsWith(".run", Qt::CaseInsensitive)) {
                window.openRun(world);
            } else {
                window.openWorld(world);
            }
        }
        // Sharing comes after the loading above, so it starts with the world already in the
        // window.
        if (!shareOn) return;
        if (const auto error = window.startSharing(shareOn->first, shareOn->second)) {
            std::cerr << "sotrilka_lab: " << error->toStdString() << '\n';
            // exit() works only on a running event loop, which this callback is in; app.exec()
            // then returns 1 from main.
            QApplication::exit(1);
            return;
        }
        // endl flushes, so a script reading through a pipe gets the address at once.
        std::cout << "Sharing at " << window.shareAddress().toStdString() << std::endl;
    });
    return app.exec();
}
