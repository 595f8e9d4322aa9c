// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace sotrilka {

namespace {

// The Motif window manager hints, which X window managers read for the frame's buttons.
constexpr uint32_t HintFunctions = 1u << 0;
constexpr uint32_t HintDecorations = 1u << 1;
// Function and decoration bits go into separate fields and number the same button differently:
// minimise is bit 3 here but bit 5 among the decorations.
constexpr uint32_t FunctionMove = 1u << 2;
constexpr uint32_t FunctionMinimise = 1u << 3;
constexpr uint32_t FunctionClose = 1u << 5;
constexpr uint32_t DecorationBorder = 1u << 1;
constexpr uint32_t DecorationTitle = 1u << 3;
constexpr uint32_t DecorationMenu = 1u << 4;
constexpr uint32_t DecorationMinimise = 1u << 5;

// Waits for a round trip to the X server. The 0 passed for only_if_exists has the server create a
// missing atom, so XCB_ATOM_NONE here means the request failed. The reply is allocated by xcb and
// freed here.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name, size_t length) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(length), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

void OfferCloseAndMinimiseOnly(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // The toolkit offers "resize" whatever its flags say, and some managers then draw a
    // maximise button, although the window's size is fixed.
    constexpr char Name[] = "_MOTIF_WM_HINTS";
    // The length leaves out the terminating zero: 16 - 1 = 15 characters.
    const xcb_atom_t hints = Atom(connection, Name, sizeof Name - 1);
    if (hints == XCB_ATOM_NONE) return;
    // In order: flags 3 (both fields below count), functions 4 + 8 + 32 = 44, decorations 2 + 8 +
    // 16 + 32 = 58, then input mode and status, unused. A button left out of the sums is not
    // offered.
    const std::array<uint32_t, 5> value{
        HintFunctions | HintDecorations, FunctionMove | FunctionMinimise | FunctionClose,
        DecorationBorder | DecorationTitle | DecorationMenu | DecorationMinimise, 0, 0};
    // Replaces the whole property, so a later write of it by the toolkit would undo this one.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), hints, hints, 32,
                        static_cast<uint32_t>(value.size()), value.data());
    // xcb only queues requests; the flush sends this one before the window is shown.
    xcb_flush(connection);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing below is in units of a 128-pixel square; at size 16 the factor is 0.125.
        p.scale(size / 128.0, size / 128.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xd2, 0x9c));
        p.drawRoundedRect(QRectF(4, 4, 120, 120), 20, 20);
        p.setPen(QPen(QColor(0x4a, 0x1f, 0x0e), 5, Qt::SolidLine, Qt::RoundCap));
        // Three lines crossing at (64, 64) make six legs; the body, drawn afterwards, covers the
        // crossing.
        for (const int dy : {-14, 0, 14}) {
            p.drawLine(QPointF(40, 64 + dy), QPointF(88, 64 - dy));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6e, 0x2d, 0x14));
        p.drawEllipse(QPointF(64, 30), 13, 12);
        p.drawEllipse(QPointF(64, 60), 11, 15);
        p.drawEllipse(QPointF(64, 96), 17, 22);
        // The painter is still in scope, so it is ended by hand before the icon takes the pixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace sotrilka
