// SPDX-License-Identifier: GPL-3.0-or-later
// What the window asks of a window manager beyond what the toolkit's window flags say.
#pragma once

class QIcon;
class QWidget;

namespace sotrilka {

// Asks the window manager of an X display for a title bar with the system menu, minimise
// and close, and nothing that resizes or maximises the window. To be called once the
// window exists and before it is first shown; does nothing on other platforms.
void OfferCloseAndMinimiseOnly(QWidget& window);

// The programs' icon, drawn (an ant on sand, as the desktop entry's), for the title bar
// and the task bar.
QIcon ProgramIcon();

}  // namespace sotrilka
