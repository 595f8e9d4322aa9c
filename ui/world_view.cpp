// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/world_view.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace sotrilka {

namespace {

// One refresh of the screen, 60 Hz where the screen does not say.
qint64 RefreshInterval(const QScreen* screen) {
    const double hz = screen ? screen->refreshRate() : 0.0;
    return static_cast<qint64>(std::llround(1e9 / (hz >= 1.0 ? hz : 60.0)));
}

}  // namespace

TWorldView::TWorldView(const TWorld& world, QWidget* parent)
    : QWidget(parent), m_world(world), m_frameNs(RefreshInterval(screen())) {
    m_frameEnd.setSingleShot(true);
    m_frameEnd.setTimerType(Qt::PreciseTimer);
    connect(&m_frameEnd, &QTimer::timeout, this, [this] { update(); });
}

void TWorldView::requestShow() {
    if (m_showPending) return;
    m_showPending = true;
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.nsecsElapsed() : m_frameNs;
    if (since >= m_frameNs) {
        update();
    } else {
        // Rounded up: never sooner than a frame after the last paint.
        m_frameEnd.start(static_cast<int>((m_frameNs - since + 999'999) / 1'000'000));
    }
}

void TWorldView::paintEvent(QPaintEvent*) {
    m_showPending = false;
    m_frameEnd.stop();
    m_sincePaint.start();
    ++m_paintCount;
    if (m_world.Width <= 0 || m_world.Height <= 0) return;

    // 0x00BBGGRR in little-endian memory is R, G, B, 0: RGBX8888 shows the buffer as it
    // stands, without a copy.
    const QImage image(reinterpret_cast<const uchar*>(m_world.Pixels.data()), m_world.Width,
                       m_world.Height, static_cast<qsizetype>(m_world.Width) * 4,
                       QImage::Format_RGBX8888);
    const QRect visible(0, 0, std::min(m_world.Width, width() - 1),
                        std::min(m_world.Height, height() - 1));
    QPainter painter(this);
    painter.drawImage(QPoint(1, 1), image, visible);
}

}  // namespace sotrilka
