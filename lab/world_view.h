// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's view of the raster: zoom from 1/8 to 32 (nearest pixel), panned by dragging or
// by the scroll bars; only the visible part is drawn. It also takes the painting tools'
// strokes and highlights one colour class.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "lab/colour_guide.h"
#include "markers/view_frame.h"
#include "world/raster.h"

class QPainter;
class QTimer;

namespace sotrilka {
namespace lab {

enum class TTool : uint8_t { Pan, Brush, Rectangle };

// Drawn over the raster after it, on the screen only: the raster is never changed.
using TOverlay = std::function<void(QPainter&, const TViewFrame&)>;

class TWorldView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    static constexpr double MinZoom = 1.0 / 8;
    static constexpr double MaxZoom = 32;

    TWorldView(const TWorld& world, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    // Keeps the world point under `anchor` (viewport coordinates) where it is.
    void setZoom(double zoom, std::optional<QPointF> anchor = std::nullopt);
    void zoomIn();
    void zoomOut();
    // The whole world in the view, centred, and kept so as the view changes size until
    // another zoom is chosen.
    void zoomFit();
    bool followsFit() const { return followFit_; }
    double fitZoom() const;
    void centreOn(QPointF worldPoint);

    // The world pixel under a viewport position, or nothing outside the raster.
    std::optional<QPoint> pixelAt(QPoint viewportPos) const;
    // The viewport position of a world pixel's centre.
    QPoint viewportPosOf(QPoint pixel) const;

    void setTool(TTool tool) { tool_ = tool; }
    TTool tool() const { return tool_; }

    void setHighlight(std::optional<TColourClass> c);
    std::optional<TColourClass> highlight() const { return highlight_; }

    // The raster changed: repaint, at most once a frame of the screen.
    void requestShow();
    // The raster changed size: scroll range and zoom follow.
    void worldResized();

    // Overlays are drawn in the order added, after the raster and the highlight.
    void addOverlay(TOverlay overlay) { overlays_.push_back(std::move(overlay)); }

    uint64_t paints() const { return paints_; }
    int frameIntervalMs() const;

  signals:
    void painted();
    void hovered(std::optional<QPoint> pixel);
    void zoomChanged(double zoom);
    // A brush stroke's pixel (pressed or dragged over), and its end.
    void brushAt(QPoint pixel, bool first);
    void strokeEnded();
    void rectangleChosen(QRect pixels);
    void fileDropped(QString fileName);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void updateScrollBars();
    // Where the raster's top-left corner lies in the viewport (it is centred when smaller).
    QPointF origin() const;

    const TWorld& world_;
    double zoom_ = 1;
    bool followFit_ = false;
    TTool tool_ = TTool::Pan;
    std::optional<TColourClass> highlight_;

    bool panning_ = false;
    bool stroking_ = false;
    QPoint lastDrag_;
    std::optional<QPoint> rectStart_;
    QRect rubber_;  // the rectangle being dragged, in world pixels

    std::vector<TOverlay> overlays_;

    QTimer* frameTimer_ = nullptr;
    bool showPending_ = false;  // frameTimer_ is running
    QElapsedTimer sincePaint_;
    uint64_t paints_ = 0;
};

}  // namespace lab
}  // namespace sotrilka
