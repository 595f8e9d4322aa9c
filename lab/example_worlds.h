// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lab finds its example worlds and the other files it ships with: installed in
// PREFIX/share/sotrilka, in the build tree in assets/ beside the program (a link to the
// source tree's), or in the user's data folders.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "world/settings.h"

namespace sotrilka {
namespace lab {

// The folders searched, first to last.
QStringList ExampleFolders();

// An example world as the open menu shows it: its file among the shipped ones, a name and
// a sentence for pupils, and the settings it is best watched with.
struct TExampleWorld {
    const char* File;      // "worlds/maze.bmp"
    const char* Name;      // translated in the context "sotrilka::lab::TLabWindow"
    const char* Sentence;  // likewise
    std::vector<std::pair<TSettingId, int>> Settings;
};
const std::vector<TExampleWorld>& ExampleWorlds();

// The first file or folder of that name (relative, as "worlds/maze.bmp") in the folders,
// or an empty text.
QString FindShipped(const QString& name);

}  // namespace lab
}  // namespace sotrilka
