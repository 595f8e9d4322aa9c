// SPDX-License-Identifier: GPL-3.0-or-later
// What the lesson view draws over the raster: the agents as markers of a size in screen
// pixels, and the trails and tracks in strong colours. The lab draws them on the screen,
// the batch runner into the frames of --video --markers; the raster, its exports and the
// run never see them.
#pragma once

#include <QColor>
#include <QPainter>

#include "markers/view_frame.h"
#include "world/simulation.h"

namespace sotrilka {

inline constexpr int MarkerSizeMin = 3;
inline constexpr int MarkerSizeMax = 12;
inline constexpr int MarkerSizeDefault = 7;

enum class TMarker : uint8_t { Ant, AntWithFood, Guard, Predator };

// The fill of a marker (its outline is dark whatever the fill).
QColor MarkerColour(TMarker marker);
// The strong colour a class of trail pixels is shown in, or an invalid colour.
QColor StrongColourOf(int32_t value);

// One marker centred on `centre`, `size` screen pixels across: a disc for an ant, a square
// for a guard, a diamond for a predator.
void DrawMarker(QPainter& painter, QPointF centre, int size, TMarker marker);

// Every ant, guard and predator of the simulation that lies in the visible frame.
void DrawAgentMarkers(QPainter& painter, const TSimulation& sim, const TViewFrame& frame, int size);

// The tracks, trail marks and trail heads of the visible frame in their strong colours,
// a little wider than a screen pixel, so that they show from the back of a room.
void DrawStrongTrails(QPainter& painter, const TWorld& world, const TViewFrame& frame);

// What the lesson view shows over the raster, in its order: the strong trails, then the
// markers over them.
struct TLessonOverlays {
    bool StrongTrails = true;
    bool Markers = true;
    int MarkerSize = MarkerSizeDefault;
};
void DrawLessonOverlays(QPainter& painter, const TSimulation& sim, const TViewFrame& frame,
                        const TLessonOverlays& overlays);

}  // namespace sotrilka
