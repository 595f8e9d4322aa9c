// SPDX-License-Identifier: GPL-3.0-or-later
// What the window asks of a window manager beyond what the toolkit's window flags say.
#pragma once

class QWidget;

namespace sotrilka {

// Asks the window manager of an X display for a title bar with the system menu, minimise
// and close, and nothing that resizes or maximises the window. To be called once the
// window exists and before it is first shown; does nothing on other platforms.
void OfferCloseAndMinimiseOnly(QWidget& window);

}  // namespace sotrilka
