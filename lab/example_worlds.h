// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lab finds its example worlds and the other files it ships with: installed in
// PREFIX/share/sotrilka, in the build tree in assets/ beside the program (a link to the
// source tree's), or in the user's data folders.
#pragma once

#include <QString>
#include <QStringList>

namespace sotrilka {
namespace lab {

// The folders searched, first to last.
QStringList ExampleFolders();

// The first file or folder of that name (relative, as "worlds/maze.bmp") in the folders,
// or an empty text.
QString FindShipped(const QString& name);

}  // namespace lab
}  // namespace sotrilka
