// SPDX-License-Identifier: GPL-3.0-or-later
// The picture reader's messages as the lab shows them: in the lab's language, with what to
// do about them. The reader's own text (English, as the batch runner prints it) stays at
// the end in parentheses, for whoever needs the detail.
#pragma once

#include <QString>

namespace sotrilka {
namespace lab {

QString PictureMessage(const QString& readerMessage);

}  // namespace lab
}  // namespace sotrilka
