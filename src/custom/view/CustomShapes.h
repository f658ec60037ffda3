#pragma once

#include "kit/View.h"

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace qv {

// The shape element of a custom widget: a rounded square, capsule, star,
// hexagon, ring, line or circle filled with a gradient, with an optional
// short label on it. Plain values in, no state, nothing animated.
namespace CustomShapes {

// A star of `points` tips with inner corners at `inner` of the outer radius,
// first tip straight above the centre, clockwise; above 0.85 the inner
// corners go and it is a regular polygon of `points` corners.
QList<QPointF> starCorners(const QRectF& rect, int points, double inner);
QPainterPath starPath(const QRectF& rect, int points, double inner);

// Two or more colours as they are; one fading to 0.75 opacity; none: the accent fading so.
QGradientStops gradientStops(const QList<QColor>& fill, const QColor& accent);

enum class Figure { roundedSquare, capsule, star, hexagon, ring, line, circle };
// `kind` matched exactly (the caller lower-cases it); anything unknown is a circle.
Figure figureOf(const QString& kind);

struct Shape {
    QString kind;
    QList<QColor> fill;
    double side = 20;
    QString label;
    QColor labelColor = Qt::white;
    double fontSize = 12;
    double fraction = 1; // the ring's filled share, 0…1
    QColor accent;       // the system accent, for an empty fill
};
kit::View view(const Shape& shape);

} // namespace CustomShapes
} // namespace qv
