// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of both window programs; SOTRILKA_ANTS_ONLY selects the tick without guards and
// predators.
#include <QApplication>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

#include "sotrilka/version.h"
#include "ui/sotrilka_form.h"
#include "ui/translations.h"
#include "ui/window_frame.h"

namespace {

#if SOTRILKA_ANTS_ONLY
// Answers the command line or opens the window. The build fixes which simulation program the form
// receives and which name and description the usage text prints. A single help or version option
// prints to standard output and returns 0, any other argument ends with an error and status 2, and
// only a bare start reaches the event loop.
constexpr sotrilka::TProgram Program = sotrilka::TProgram::AntsOnly;
constexpr std::string_view ProgramName = "sotrilka_lite_21";
constexpr std::string_view ProgramAbout = "An ant colony in a window: ants, food and scent trails.";
#else
constexpr sotrilka::TProgram Program = sotrilka::TProgram::Full;
constexpr std::string_view ProgramName = "sotrilka_project_21";
constexpr std::string_view ProgramAbout =
    "An ant colony in a window: ants, food, scent trails, guards and predators.";
#endif

// The caller picks the stream: standard output when help was asked for, standard error after a
// mistake.
void PrintUsage(std::ostream& out) {
    out << "Usage: " << ProgramName << " [--help | --version]\n\n"
        << ProgramAbout << "\n"
        << "At start-up it loads the world prostredi1.bmp from the current directory;\n"
           "other worlds are opened from the window's menu. It takes no other options.\n\n"
           "  --help     print this text and exit\n"
           "  --version  print the version and exit\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the application exists, so that they need no display.
    if (argc > 1) {
        const std::string_view option = argv[1];
        if (argc == 2 && option == "--help") {
            PrintUsage(std::cout);
            return 0;
        }
        if (argc == 2 && option == "--version") {
            std::cout << ProgramName << ' ' << sotrilka::Version << '\n';
            return 0;
        }
        std::string problem = "too many arguments";
        // The first argument decides the message: "-x" is an unknown option, "a.bmp" an unexpected
        // argument, while "--help more" keeps the text about too many arguments.
        if (option != "--help" && option != "--version") {
            problem = (option.starts_with('-') ? "unknown option '" : "unexpected argument '") +
                      std::string(option) + "'";
        }
        std::cerr << ProgramName << ": " << problem << "\n\n";
        PrintUsage(std::cerr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(sotrilka::ProgramIcon());
    // Installed before the form is built, so that toolkit texts looked up during its construction
    // can already be translated.
    sotrilka::InstallToolkitTranslations(app);
    // Declared after the application and so destroyed before it, as Qt widgets must not outlive
    // the application object.
    sotrilka::Tsotrilka_form sotrilka_form(Program);
    sotrilka_form.show();
    return app.exec();
}
