// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/example_worlds.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace sotrilka {
namespace lab {

QStringList ExampleFolders() {
    QStringList folders;
    const QString app = QCoreApplication::applicationDirPath();
    folders << app + "/../share/sotrilka" << app + "/assets";
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dir + "/sotrilka";
    return folders;
}

QString FindShipped(const QString& name) {
    for (const QString& folder : ExampleFolders()) {
        const QFileInfo file(folder + '/' + name);
        if (file.exists()) return file.canonicalFilePath();
    }
    return {};
}

}  // namespace lab
}  // namespace sotrilka
