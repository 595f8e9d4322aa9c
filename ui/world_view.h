// SPDX-License-Identifier: GPL-3.0-or-later
// The client area of the main window: shows the raster 1:1, its top-left pixel at (1, 1).
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "world/raster.h"

namespace sotrilka {

class TWorldView : public QWidget {
    Q_OBJECT

  public:
    TWorldView(const TWorld& world, QWidget* parent);

    // The simulation showed the world (its count, read after a tick, has moved). It shows
    // the raster several times a tick, so this only asks for one repaint; the next paint
    // event draws whatever the raster holds then.
    // Paints come at most once per refresh of the screen: a request within a frame of the
    // last paint is answered at the frame's end, whether or not ticks come after it, so
    // the last tick before the simulation stops is always painted.
    void requestShow();

    uint64_t paints() const { return m_paintCount; }
    bool showPending() const { return m_showPending; }

    // The shortest time between two paints asked for by requestShow: one refresh of the
    // view's screen. 0 paints at every request (for comparison).
    void setFrameInterval(qint64 nanoseconds) { m_frameNs = nanoseconds; }
    qint64 frameInterval() const { return m_frameNs; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TWorld& m_world;
    bool m_showPending = false;
    uint64_t m_paintCount = 0;
    qint64 m_frameNs;
    QElapsedTimer m_sincePaint;
    QTimer m_frameEnd;
};

}  // namespace sotrilka
