// Entry of both window programs; SOTRILKA_ANTS_ONLY selects the tick without guards and
// predators.
#include <QApplication>

#include "ui/sotrilka_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#if SOTRILKA_ANTS_ONLY
    constexpr sotrilka::TProgram program = sotrilka::TProgram::AntsOnly;
#else
    constexpr sotrilka::TProgram program = sotrilka::TProgram::Full;
#endif
    sotrilka::Tsotrilka_form sotrilka_form(program);
    sotrilka_form.show();
    return app.exec();
}
