#include "ui/world_view.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace sotrilka {

TWorldView::TWorldView(const TWorld& world, QWidget* parent) : QWidget(parent), m_world(world) {}

void TWorldView::requestShow() {
    if (m_showPending) return;
    m_showPending = true;
    update();
}

void TWorldView::paintEvent(QPaintEvent*) {
    m_showPending = false;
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
