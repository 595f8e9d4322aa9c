// SPDX-License-Identifier: GPL-3.0-or-later
#include "markers/agent_markers.h"

#include <QImage>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "observe/statistics.h"
#include "world/colours.h"

namespace sotrilka {

namespace {

// The block of pixels below one screen pixel is searched for a trail up to this step;
// further out every step-th pixel is looked at, as the raster is shown.
constexpr int PooledStepMax = 4;

}  // namespace

QColor MarkerColour(TMarker marker) {
    switch (marker) {
        case TMarker::Ant:
            return QColor(0xF0, 0xA0, 0x00);  // amber
        case TMarker::AntWithFood:
            return QColor(0x20, 0xD0, 0x20);  // bright green: food on its way home
        case TMarker::Guard:
            return QColor(0x30, 0x60, 0xFF);  // blue, as guards are in the raster
        case TMarker::Predator:
            return QColor(0xC0, 0x20, 0xC0);  // purple, as predators are in the raster
    }
    return {};
}

// DrawStrongTrails asks for the colour of one value from each class and paints the whole class
// with it, so the values of a class must share one colour here.
QColor StrongColourOf(int32_t value) {
    if (value >= 1 && value < TrailMarkFirst) return QColor(0xFF, 0x80, 0x00);  // orange
    if (IsTrailMark(value)) return QColor(0xE0, 0x00, 0x40);                    // crimson
    if (value == TrailHead) return QColor(0xFF, 0xD0, 0x00);                    // gold
    return {};
}

// Leaves its pen and brush set on the painter; DrawAgentMarkers saves and restores around its
// calls.
void DrawMarker(QPainter& painter, QPointF centre, int size, TMarker marker) {
    const double r = size / 2.0;
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), size >= 6 ? 1.5 : 1.0));
    painter.setBrush(MarkerColour(marker));
    switch (marker) {
        case TMarker::Ant:
        case TMarker::AntWithFood:
            painter.drawEllipse(centre, r, r);
            break;
        case TMarker::Guard:
            painter.drawRect(QRectF(centre.x() - r, centre.y() - r, size, size));
            break;
        case TMarker::Predator:
            // The tips lie one pixel beyond r: at size 7 the diamond reaches 4.5 from the centre,
            // 9 from tip to tip, while the square is 7 wide.
            painter.drawPolygon(
                QPolygonF({centre + QPointF(0, -r - 1), centre + QPointF(r + 1, 0),
                           centre + QPointF(0, r + 1), centre + QPointF(-r - 1, 0)}));
            break;
    }
}

void DrawAgentMarkers(QPainter& painter, const TSimulation& sim, const TViewFrame& frame,
                      int size) {
    size = std::clamp(size, MarkerSizeMin, MarkerSizeMax);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Widened by one world pixel on each side, so that an agent just outside the edge still shows
    // the part of its marker that reaches in.
    const QRect visible = frame.Source.adjusted(-1, -1, 1, 1);
    // The half moves the marker from the pixel's corner to its middle: with Origin 0 and Zoom 8,
    // pixel 3 is centred at 28.
    const auto at = [&frame](int32_t x, int32_t y) {
        return QPointF(frame.Origin.x() + (x + 0.5) * frame.Zoom,
                       frame.Origin.y() + (y + 0.5) * frame.Zoom);
    };
    const TParameters& params = sim.Params;
    // Later markers cover earlier ones: predators lie lowest, then guards, then the ants, which
    // are drawn whatever the program.
    if (sim.Program == TProgram::Full) {
        for (int32_t p = 0; p < PredatorsInUse(params); ++p) {
            const TPredator& predator = sim.Predators[p];
            if (predator.Active && visible.contains(predator.X, predator.Y))
                DrawMarker(painter, at(predator.X, predator.Y), size, TMarker::Predator);
        }
        for (int32_t k = 0; k < GuardsInUse(params); ++k) {
            const TGuard& guard = sim.Guards[k];
            if (guard.Active && visible.contains(guard.X, guard.Y))
                DrawMarker(painter, at(guard.X, guard.Y), size, TMarker::Guard);
        }
    }
    for (int n = 0; n < params.AntCount; ++n) {
        const TAnt& ant = sim.Ants[n];
        if (!visible.contains(ant.X, ant.Y)) continue;
        const bool food =
            observe::antState(ant, params.ActionRadius) == observe::AntState::Carrying;
        DrawMarker(painter, at(ant.X, ant.Y), size, food ? TMarker::AntWithFood : TMarker::Ant);
    }
    painter.restore();
}

void DrawStrongTrails(QPainter& painter, const TWorld& world, const TViewFrame& frame) {
    const QRect& source = frame.Source;
    const int step = frame.Step;
    // Rounded up, so that a last partial step gets its own mask pixel: a width of 10 at step 4
    // gives 3.
    const int w = (source.width() + step - 1) / step;
    const int h = (source.height() + step - 1) / step;
    if (w <= 0 || h <= 0) return;
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    // The strong colours by value: tracks 1 to 250, marks 251 to 255, the head 256; every
    // other value is passed over with one comparison.
    const QRgb track = StrongColourOf(1).rgba();
    const QRgb mark = StrongColourOf(TrailMarkFirst).rgba();
    const QRgb head = StrongColourOf(TrailHead).rgba();
    const auto strongOf = [&](int32_t v) -> QRgb {
        // The unsigned compare tests both ends of the range at once: 0 becomes 4294967295 and is
        // refused, 256 becomes 255 and passes, 257 becomes 256 and is refused.
        if (static_cast<uint32_t>(v - 1) >= static_cast<uint32_t>(TrailHead)) return 0;
        return v < TrailMarkFirst ? track : v == TrailHead ? head : mark;
    };
    bool any = false;
    // At step 4 up to 16 pixels are searched, so a thin trail between the shown pixels is still
    // found; at step 5 only the top-left one is read.
    const int block = step <= PooledStepMax ? step : 1;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        const int wy0 = source.y() + y * step;
        // Cut at the world's bottom edge: with Height 10 and step 4, the third block starts at 8
        // and has 2 rows.
        const int rows = std::min(block, world.Height - wy0);
        for (int x = 0; x < w; ++x) {
            const int wx0 = source.x() + x * step;
            const int columns = std::min(block, world.Width - wx0);
            QRgb strong = 0;
            // The first trail pixel in row order decides the colour and ends both loops; 0 can
            // mean "none yet" because the strong colours are opaque.
            for (int by = 0; by < rows && strong == 0; ++by) {
                const int32_t* row = world.Pixels.data() + world.Index(wx0, wy0 + by);
                for (int bx = 0; bx < columns && strong == 0; ++bx)
                    strong = strongOf(row[bx]);
            }
            if (strong != 0) {
                out[x] = strong;
                any = true;
            }
        }
    }
    if (!any) return;
    painter.save();
    // Smoothing would blend the trail pixels with their transparent neighbours and weaken the
    // colours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A screen pixel wide line is widened to three when a world pixel is small on screen.
    const double spread = frame.Zoom < 3 ? 1 : 0;
    // The mask drawn in place and shifted one pixel each way turns a point into a cross three
    // pixels wide. With no spread the five copies would coincide, so the loop stops after the
    // first.
    for (const QPointF d : {QPointF(0, 0), QPointF(-spread, 0), QPointF(spread, 0),
                            QPointF(0, -spread), QPointF(0, spread)}) {
        painter.drawImage(frame.Target.translated(d), mask);
        if (spread == 0) break;
    }
    painter.restore();
}

// MarkerSize is passed on as it is, since DrawAgentMarkers clamps it.
void DrawLessonOverlays(QPainter& painter, const TSimulation& sim, const TViewFrame& frame,
                        const TLessonOverlays& overlays) {
    if (overlays.StrongTrails) DrawStrongTrails(painter, sim.World, frame);
    if (overlays.Markers) DrawAgentMarkers(painter, sim, frame, overlays.MarkerSize);
}

}  // namespace sotrilka
