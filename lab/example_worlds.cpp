// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/example_worlds.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace sotrilka {
namespace lab {

// Lists the folders that may hold the shipped files and looks names up in them. The folders come
// in order of preference: the installed share folder beside the program's own, the assets of a
// build tree, then the system's data locations. None is checked for existence here; FindShipped
// does that by trying the name in each and stopping at the first hit. The worlds' file names are
// relative, in the form FindShipped takes.
QStringList ExampleFolders() {
    QStringList folders;
    const QString app = QCoreApplication::applicationDirPath();
    folders << app + "/../share/sotrilka" << app + "/assets";
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dir + "/sotrilka";
    return folders;
}

const std::vector<TExampleWorld>& ExampleWorlds() {
    // Built on the first call and kept, so the reference stays valid for callers.
    // QT_TRANSLATE_NOOP only marks the texts for translation: the entries hold the source strings,
    // and whoever shows them must translate them in that context.
    static const std::vector<TExampleWorld> worlds{
        {"prostredi1.bmp",
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "The meadow"),
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                           "The nest in the middle and food around it: the first lesson."),
         {}},
        {"worlds/maze.bmp",
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "The maze"),
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                           "Corridors with food in every dead end: do the ants find the way?"),
         {{TSettingId::AntCount, 40}}},
        {"worlds/river.bmp",
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "The river"),
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                           "Food beyond two rivers and four bridges: which bridge wins?"),
         {{TSettingId::AntCount, 60}, {TSettingId::TurnPercent, 2}}},
        {"worlds/crumbs.bmp",
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Crumbs"),
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                           "Food in small crumbs all over: trails come and go quickly."),
         {}},
        {"worlds/corridors.bmp",
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "Narrow passages"),
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                           "Rock with chambers of food behind passages one pixel wide."),
         {{TSettingId::AntCount, 40}}},
        {"worlds/open2048.bmp",
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow", "The great plain"),
         QT_TRANSLATE_NOOP("sotrilka::lab::TLabWindow",
                           "A large world with rings of food patches: zoom in and out."),
         {{TSettingId::AntCount, 30}}},
    };
    return worlds;
}

QString FindShipped(const QString& name) {
    for (const QString& folder : ExampleFolders()) {
        const QFileInfo file(folder + '/' + name);
        // A folder counts as a hit too. The canonical path drops the "/../" of the first entry and
        // resolves links.
        if (file.exists()) return file.canonicalFilePath();
    }
    return {};
}

}  // namespace lab
}  // namespace sotrilka
