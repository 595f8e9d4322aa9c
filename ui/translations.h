// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own texts (standard buttons, the file dialog) in the program's language.
#pragma once

class QCoreApplication;

namespace sotrilka {

// Loads the toolkit's Czech translations from where the toolkit keeps them; false when
// they are not installed, and the toolkit then speaks English.
bool InstallToolkitTranslations(QCoreApplication& app);

}  // namespace sotrilka
