// SPDX-License-Identifier: GPL-3.0-or-later
// The open-picture dialog: bitmaps only, with a preview of the selected file.
#pragma once

class QFileDialog;
class QWidget;

namespace sotrilka {

QFileDialog* CreatePictureDialog(QWidget* parent);

}  // namespace sotrilka
