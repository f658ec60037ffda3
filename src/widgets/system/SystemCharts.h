#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <optional>

class QPainter;

namespace qv {

// The System tile's charts: fractions drawn on a fixed 0…1 scale, spread
// evenly from the oldest (left edge) to the newest (right edge).
namespace SystemCharts {

// Quadratic curves through the midpoints, bending at the samples and ending
// on the last one; `closed` adds the area under it. Empty below two values.
QPainterPath sparklinePath(const QList<double>& values, const QRectF& rect, bool closed);

// One metric's filled line in a recessed well.
void paintSparkline(QPainter& painter, const QRectF& rect, const QList<double>& values, const QColor& tint);

struct Series {
    QColor tint;
    QList<double> points;
};
// Several metrics over one dashed grid, later series on top.
void paintOverlay(QPainter& painter, const QRectF& rect, const QList<Series>& series, const Theme& theme);

// The used share of a breakdown bar, a capsule on its track.
void paintBreakdownTrack(QPainter& painter, const QRectF& rect, double fraction, const QColor& tint, const Theme& theme);

// The nearest point to a pointer at `x` in a chart `width` wide; none when
// there are no points or `x`/`width` make no sense.
std::optional<int> indexAtX(double x, double width, int count);
// The marker's x for `index` of `count` points.
double markerX(int index, int count, double width);
// The readout pill's centre: it follows the marker but stays 44 points in.
double pillCentre(double x, double width);
// The inspector's dot: inside the graph by half its size.
QPointF cursorDot(double x, double value, const QSizeF& size);

} // namespace SystemCharts

} // namespace qv
