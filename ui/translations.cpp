// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sotrilka {

bool InstallToolkitTranslations(QCoreApplication& app) {
    // The window is Czech whatever the user's locale, so the toolkit's texts are too.
    auto* translator = new QTranslator(&app);
    if (!translator->load("qtbase_cs", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace sotrilka
