#pragma once

#include <functional>

#include "kit/View.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

namespace qv {

// The figure views of custom widgets: donut, rings, half gauge, steps, clock
// face, month grid and week strip. Each is drawn from plain numbers and
// colours the element view prepares; the geometry is public for tests.
namespace CustomFigures {

struct Arc {
    double from = 0, to = 0; // fractions of the circle, clockwise from the top
};
// Slices as arcs: shares of their sum (at least 0.0001), or fractions of the
// whole ring for a single value; a gap of 0.012 after each of two or more.
QList<Arc> donutArcs(const QList<double>& slices, bool single);
// A canvas for a figure redrawn with each reading (a ring, a gauge): each of
// its antialiased strokes would hand its spans to Qt's painting threads and
// wait; drawn as one picture, short ones here, it is one hand-off at most.
kit::View banded(std::function<void(QPainter&, const QRectF&)> draw);
kit::View donut(const QList<double>& slices, const QList<QColor>& colors, const QColor& track, double diameter,
                const QString& label, const QColor& labelColor, bool single);

// Outermost first: max(diameter − 2.3 × i × 0.12 × diameter, 4).
QList<double> ringDiameters(int count, double diameter);
kit::View rings(const QList<double>& fractions, const QList<QColor>& colors, double diameter);

// The needle's end in the gauge's rectangle: 0 points left, 0.5 up, 1 right.
QPointF needleEnd(const QRectF& rect, double fraction);
kit::View halfGauge(double fraction, const QList<QColor>& fill, const QColor& track, const QColor& ink, double width,
                    const QString& label);

// Steps shown (1…20) and whether they are upright pills (from 11 on).
int stepsShown(qint64 total);
kit::View steps(qint64 total, qint64 filled, const QColor& color, const QColor& track, double dot);

struct HandAngles {
    double hour = 0, minute = 0, second = 0; // degrees clockwise from 12
};
HandAngles handAngles(const QDateTime& at, const QTimeZone& zone);
// The zone an IANA id names; none for anything else ("Mars/Base", "../../etc").
std::optional<QTimeZone> zoneNamed(const QString& text);
kit::View clockFace(const QDateTime& at, const QTimeZone& zone, double diameter, const QColor& tint, const QColor& ink);

struct Month {
    int lead = 0; // empty cells before day 1
    int days = 30;
    int rows = 5;
    int today = 1;
};
// `firstDay` is a Qt::DayOfWeek (1 Monday … 7 Sunday).
Month month(const QDate& date, int firstDay);
// Narrow stand-alone weekday names of the interface locale, from `firstDay` on.
QStringList weekdaySymbols(int firstDay);
// The week's first day: the calendar's of the interface locale and region.
int firstWeekday();
kit::View monthGrid(const QDateTime& at, double cell, const QColor& accent, const QColor& ink, int firstDay);
kit::View weekStrip(const QDateTime& at, double cell, const QColor& accent, const QColor& ink, int firstDay);

// Charts of a series of numbers.
// Bars from a baseline of min(lo, 0): rectangles in a W × H canvas, a gap of 2 between.
QList<QRectF> barRects(const QList<double>& values, std::optional<double> min, std::optional<double> max, QSizeF canvas);
kit::View bars(const QList<double>& values, std::optional<double> min, std::optional<double> max,
               const QList<QColor>& colors, double minHeight);
// 7 rows from 14 numbers on, else 1; filled top to bottom, then left to right.
struct HeatGrid {
    int rows = 1, columns = 1;
};
HeatGrid heatGrid(qsizetype count);
kit::View heatmap(const QList<double>& values, std::optional<double> min, std::optional<double> max,
                  const QColor& color, double fontSize);
// A smooth curve through the points (controls a sixth of the way along the
// neighbours' chord), closed down to `height` for an area.
QPainterPath curvePath(const QList<QPointF>& points, bool closed, double height);
kit::View curve(const QList<double>& values, std::optional<double> min, std::optional<double> max,
                const QColor& color, const QColor& muted, double fontSize);
// The line's points in a W × H canvas, lowest value at the bottom; none under two values.
QList<QPointF> sparklinePoints(const QList<double>& values, QSizeF canvas);
kit::View sparkline(const QList<double>& values, const QColor& color, double minHeight);

} // namespace CustomFigures
} // namespace qv
