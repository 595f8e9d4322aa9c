// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/world_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace sotrilka {
namespace lab {

// Draws a raster in a scrolled viewport and turns mouse input into signals. The zoom and the two
// scroll bars define the view; origin() joins them into the place of the raster's corner, and
// painting, hit testing and zooming all start from it, so they agree. Code that changes pixels
// calls requestShow(), which gathers a burst of calls into one timed repaint; a change of size
// goes through worldResized(). The mouse handlers keep a drag's state between press and release
// and report pixels or a rectangle without writing to the world. The world is held by reference
// and must outlive the view.
TWorldView::TWorldView(const TWorld& world, QWidget* parent)
    : QAbstractScrollArea(parent), world_(world) {
    setObjectName("worldView");
    // Without tracking, moves arrive only while a button is held, and hovered would not follow a
    // free mouse.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    frameTimer_ = new QTimer(this);
    frameTimer_->setSingleShot(true);
    connect(frameTimer_, &QTimer::timeout, this, [this] {
        // Cleared before the repaint is asked for, so that a change arriving from now on schedules
        // a show of its own.
        showPending_ = false;
        viewport()->update();
    });
    // The clock must run before the first requestShow() reads it.
    sincePaint_.start();
}

int TWorldView::frameIntervalMs() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A screen that reports no usable rate is taken as 60 Hz.
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    // Rounded up so as not to outrun the screen: 60 Hz gives 16.67 and so 17 ms.
    return std::max(1, static_cast<int>(std::ceil(1000.0 / rate)));
}

// Called at every tick: once a show is pending, the next ticks cost one test.
void TWorldView::requestShow() {
    if (showPending_) return;
    showPending_ = true;
    // The wait counts from the last paint, whatever caused it. With a 17 ms interval and 5 ms gone
    // it is 12 ms; after a longer pause it is negative and becomes 0, so a lone change shows
    // without delay.
    const qint64 wait = frameIntervalMs() - sincePaint_.elapsed();
    frameTimer_->start(static_cast<int>(std::max<qint64>(0, wait)));
}

void TWorldView::worldResized() {
    updateScrollBars();
    viewport()->update();
}

QPointF TWorldView::origin() const {
    const double w = world_.Width * zoom_;
    const double h = world_.Height * zoom_;
    // Each axis is settled alone. A world 100 wide at zoom 2 in a viewport of 500 starts at (500 -
    // 200) / 2 = 150; one wider than the viewport starts at minus the scroll value.
    const double x =
        w < viewport()->width() ? (viewport()->width() - w) / 2 : -horizontalScrollBar()->value();
    const double y =
        h < viewport()->height() ? (viewport()->height() - h) / 2 : -verticalScrollBar()->value();
    // Whole viewport pixels, so that the raster's edges do not fall between two of them when it is
    // centred.
    return {std::floor(x), std::floor(y)};
}

std::optional<QPoint> TWorldView::pixelAt(QPoint pos) const {
    const QPointF o = origin();
    // floor, not a bare cast, which rounds towards zero: with the origin at 150 and zoom 2,
    // position 149 gives -0.5, which must become -1 and lie outside, not column 0.
    const int x = static_cast<int>(std::floor((pos.x() - o.x()) / zoom_));
    const int y = static_cast<int>(std::floor((pos.y() - o.y()) / zoom_));
    if (!world_.Contains(x, y)) return std::nullopt;
    return QPoint(x, y);
}

QPoint TWorldView::viewportPosOf(QPoint pixel) const {
    const QPointF o = origin();
    // The half leads to the pixel's centre: pixel 3 at zoom 8 and origin 0 gives 28. Below zoom 1
    // several pixels share a position, so pixelAt() need not lead back to the same one.
    return QPoint(static_cast<int>(std::floor(o.x() + (pixel.x() + 0.5) * zoom_)),
                  static_cast<int>(std::floor(o.y() + (pixel.y() + 0.5) * zoom_)));
}

void TWorldView::updateScrollBars() {
    // Rounded up so that a last, partly covered viewport pixel can still be scrolled to.
    const int w = static_cast<int>(std::ceil(world_.Width * zoom_));
    const int h = static_cast<int>(std::ceil(world_.Height * zoom_));
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    // Four world pixels at a whole zoom, such as 32 at zoom 8. Below zoom 1 the cast gives 0, and
    // the step is held at 1.
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(zoom_) * 4));
    verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(zoom_) * 4));
}

void TWorldView::setZoom(double zoom, std::optional<QPointF> anchor) {
    // Choosing a zoom ends the fitting; zoomFit() sets the flag again after its own call.
    followFit_ = false;
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    const QPointF at =
        anchor.value_or(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    const QPointF o = origin();
    // The world point under the anchor has to be worked out while zoom_ and the scroll bars still
    // hold the old view.
    const QPointF worldPoint((at.x() - o.x()) / zoom_, (at.y() - o.y()) / zoom_);
    zoom_ = zoom;
    // The new range comes before the new values, which would otherwise be clamped to the old one.
    updateScrollBars();
    // With world point 150 under anchor 100, zoom 2 needs the scroll value 300 - 100 = 200. The
    // bar clamps it to its range, so near an edge, or when the world fits the viewport, the point
    // may shift.
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(worldPoint.x() * zoom_ - at.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(worldPoint.y() * zoom_ - at.y())));
    viewport()->update();
    emit zoomChanged(zoom_);
}

void TWorldView::centreOn(QPointF p) {
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(p.x() * zoom_ - viewport()->width() / 2.0)));
    verticalScrollBar()->setValue(
        static_cast<int>(std::lround(p.y() * zoom_ - viewport()->height() / 2.0)));
}

// Zoom in and out by powers of two; from an in-between zoom (fit) to the next power.
void TWorldView::zoomIn() {
    // Zoom 3 goes to 4, and 4 to 8. The small term covers a logarithm that falls a hair short of a
    // whole number, which would otherwise give the same zoom again.
    const double next = std::exp2(std::floor(std::log2(zoom_) + 1e-9) + 1);
    setZoom(next);
}

void TWorldView::zoomOut() {
    // The mirror of zoomIn(): 3 goes to 2, and 4 to 2. setZoom() stops both at the limits.
    const double next = std::exp2(std::ceil(std::log2(zoom_) - 1e-9) - 1);
    setZoom(next);
}

double TWorldView::fitZoom() const {
    if (world_.Width <= 0 || world_.Height <= 0) return 1;
    // The tighter side decides: a world of 400 x 400 in a viewport of 800 x 600 gets min(2, 1.5) =
    // 1.5. After clamping, a very large world can still exceed the view at MinZoom.
    const double z = std::min(static_cast<double>(viewport()->width()) / world_.Width,
                              static_cast<double>(viewport()->height()) / world_.Height);
    return std::clamp(z, MinZoom, MaxZoom);
}

void TWorldView::zoomFit() {
    setZoom(fitZoom());
    centreOn(QPointF(world_.Width / 2.0, world_.Height / 2.0));
    // Must come last, since setZoom() clears the flag.
    followFit_ = true;
}

void TWorldView::setHighlight(std::optional<TColourClass> c) {
    highlight_ = c;
    viewport()->update();
}

void TWorldView::paintEvent(QPaintEvent*) {
    ++paints_;
    // Restarted at each paint, also those that Qt asks for, so requestShow() keeps its distance
    // from them too.
    sincePaint_.restart();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    // The raw reads below trust Width and Height, so nothing is drawn unless the pixel array has
    // just that many entries. The cast keeps the product from overflowing an int.
    if (world_.Width > 0 && world_.Height > 0 &&
        world_.Pixels.size() == static_cast<size_t>(world_.Width) * world_.Height) {
        // The visible pixels only: the source rectangle under the viewport.
        const QPointF o = origin();
        // Partly visible pixels count: with the origin at -50 and zoom 4 the first column is
        // floor(12.5) = 12, and the far edges are rounded up in the same way.
        const int x0 = std::max(0, static_cast<int>(std::floor(-o.x() / zoom_)));
        const int y0 = std::max(0, static_cast<int>(std::floor(-o.y() / zoom_)));
        const int x1 = std::min(world_.Width,
                                static_cast<int>(std::ceil((viewport()->width() - o.x()) / zoom_)));
        const int y1 = std::min(
            world_.Height, static_cast<int>(std::ceil((viewport()->height() - o.y()) / zoom_)));
        if (x1 > x0 && y1 > y0) {
            const QRect source(x0, y0, x1 - x0, y1 - y0);
            // 0x00BBGGRR in little-endian memory is R, G, B, 0: shown as it stands. The image
            // is the visible rectangle of the raster only, so that whatever the painter does
            // with it (a conversion to the screen's format) costs the visible pixels, never
            // the world's.
            const QImage image(
                reinterpret_cast<const uchar*>(world_.Pixels.data() + world_.Index(x0, y0)),
                source.width(), source.height(), static_cast<qsizetype>(world_.Width) * 4,
                QImage::Format_RGBX8888);
            // Starts at the first visible pixel's own corner, which may lie left of or above the
            // viewport: column 12 in the case above gives -50 + 48 = -2.
            const QRectF target(o.x() + x0 * zoom_, o.y() + y0 * zoom_, source.width() * zoom_,
                                source.height() * zoom_);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            if (zoom_ < 1) {
                // Every 1/zoom-th pixel, picked by hand: the nearest pixel, and cheap on a
                // large raster.
                const int step = static_cast<int>(std::lround(1 / zoom_));
                // Rounded up so that a remainder gets a sample: 10 columns at step 4 give 3, taken
                // from columns 0, 4 and 8, and the last one stays within the source.
                const int w = (source.width() + step - 1) / step;
                const int h = (source.height() + step - 1) / step;
                QImage small(w, h, QImage::Format_RGBX8888);
                for (int y = 0; y < h; ++y) {
                    const int32_t* row = world_.Pixels.data() + world_.Index(x0, y0 + y * step);
                    auto* out = reinterpret_cast<int32_t*>(small.scanLine(y));
                    for (int x = 0; x < w; ++x)
                        out[x] = row[x * step];
                }
                painter.drawImage(target, small);
            } else {
                painter.drawImage(target, image);
            }
            if (highlight_) {
                // The same step and size as for the raster, so that each mask cell covers the very
                // pixel that was drawn.
                const int step = zoom_ < 1 ? static_cast<int>(std::lround(1 / zoom_)) : 1;
                const int w = (source.width() + step - 1) / step;
                const int h = (source.height() + step - 1) / step;
                QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
                // Translucent black dims everything, and the pixels of the chosen class are then
                // replaced by solid magenta. Both colours are already valid in premultiplied form,
                // so they can be stored directly.
                mask.fill(qRgba(0, 0, 0, 150));
                for (int y = 0; y < h; ++y) {
                    const int32_t* row = world_.Pixels.data() + world_.Index(x0, y0 + y * step);
                    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
                    for (int x = 0; x < w; ++x) {
                        if (ClassOf(row[x * step]) == *highlight_) out[x] = qRgba(255, 0, 255, 255);
                    }
                }
                painter.drawImage(target, mask);
            }
            // Overlays get the geometry this paint used, so their marks land on the pixels drawn.
            // They share one painter, and its state passes from each to the next.
            const TViewFrame frame{o, zoom_, source, target,
                                   zoom_ < 1 ? static_cast<int>(std::lround(1 / zoom_)) : 1};
            for (const TOverlay& overlay : overlays_)
                overlay(painter, frame);
        }
        if (!rubber_.isNull()) {
            // The rectangle is kept in world pixels and scaled here, so it stays on its pixels
            // when the view scrolls or zooms during the drag.
            painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(o.x() + rubber_.x() * zoom_, o.y() + rubber_.y() * zoom_,
                                    rubber_.width() * zoom_, rubber_.height() * zoom_));
        }
    }
    emit painted();
}

void TWorldView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // Fitted, the world stays fitted as the window or its docks change size.
    if (followFit_) zoomFit();
}

void TWorldView::scrollContentsBy(int, int) {
    // The raster is redrawn from its new origin as a whole, rather than moving what is already on
    // the viewport.
    viewport()->update();
}

void TWorldView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely sideways turn has no vertical part and is left to the base class to scroll with.
    if (delta == 0) return QAbstractScrollArea::wheelEvent(event);
    // The wheel doubles or halves the zoom about the cursor without going to a power of two: 1.5
    // becomes 3.
    setZoom(delta > 0 ? zoom_ * 2 : zoom_ / 2, event->position());
    event->accept();
}

void TWorldView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The middle and right buttons pan whichever tool is chosen; the left one only with the Pan
    // tool.
    if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && tool_ == TTool::Pan)) {
        panning_ = true;
        lastDrag_ = pos;
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const std::optional<QPoint> pixel = pixelAt(pos);
    if (tool_ == TTool::Brush) {
        // A stroke may begin outside the raster. Then no pixel is sent with first set, and those
        // entered later come with it unset, so a receiver must not count on a first one.
        stroking_ = true;
        if (pixel) emit brushAt(*pixel, true);
    } else if (tool_ == TTool::Rectangle && pixel) {
        rectStart_ = pixel;
        // One pixel from the start, so a click without a drag chooses just that pixel.
        rubber_ = QRect(*pixel, QSize(1, 1));
        viewport()->update();
    }
}

void TWorldView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const std::optional<QPoint> pixel = pixelAt(pos);
    emit hovered(pixel);
    if (panning_) {
        const QPoint d = pos - lastDrag_;
        lastDrag_ = pos;
        // The scroll value runs against the mouse: dragging 10 to the right lowers it by 10, and
        // the raster follows the hand.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
    } else if (stroking_ && pixel) {
        emit brushAt(*pixel, false);
    } else if (rectStart_) {
        const QPointF o = origin();
        // Unlike pixelAt(), a position outside is pulled to the nearest edge pixel, so the drag
        // can go past the raster and still reach its last row or column.
        const QPoint p(std::clamp(static_cast<int>(std::floor((pos.x() - o.x()) / zoom_)), 0,
                                  world_.Width - 1),
                       std::clamp(static_cast<int>(std::floor((pos.y() - o.y()) / zoom_)), 0,
                                  world_.Height - 1));
        rubber_ = QRect(*rectStart_, p).normalized();
        viewport()->update();
    }
}

void TWorldView::mouseReleaseEvent(QMouseEvent*) {
    if (panning_) {
        panning_ = false;
        viewport()->unsetCursor();
    }
    if (stroking_) {
        stroking_ = false;
        emit strokeEnded();
    }
    if (rectStart_) {
        // Copied, and the drag's state cleared, before the signal goes out, so that a receiver
        // finds the view already at rest.
        const QRect chosen = rubber_;
        rectStart_.reset();
        rubber_ = QRect();
        viewport()->update();
        emit rectangleChosen(chosen);
    }
}

void TWorldView::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    emit hovered(std::nullopt);
}

// The viewport's own leave (to a scroll bar, a dock, outside the window) ends the hover.
bool TWorldView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) emit hovered(std::nullopt);
    return QAbstractScrollArea::viewportEvent(event);
}

void TWorldView::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that is not accepted here brings no drop, so other content is turned away at the
    // border.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TWorldView::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first item counts, and only when it is a local file; a web address is ignored.
    if (!urls.isEmpty() && urls.first().isLocalFile()) emit fileDropped(urls.first().toLocalFile());
}

}  // namespace lab
}  // namespace sotrilka
