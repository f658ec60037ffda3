#pragma once

#include <QBrush>
#include <algorithm>
#include <QColor>
#include <QGradient>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace qv {

// Small painting helpers of the glass looks.
namespace GlassPaint {

inline QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(std::clamp(opacity, 0.0, 1.0))); }
inline QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, float(std::clamp(opacity, 0.0, 1.0))); }

// The continuous rounded rectangle every tile shares.
QPainterPath tileShape(const QRectF& rect, double corner);

// A cache key for the tile shape of this size and corner.
quint64 shapeKey(const QRectF& rect, double corner);

// A linear gradient between two unit points of `rect`.
QBrush unitLinear(const QRectF& rect, QPointF from, QPointF to, const QGradientStops& stops);

// A stroke of `width` drawn inside the outline of the rounded rectangle.
void strokeBorder(QPainter& painter, const QRectF& rect, double corner, double width, const QBrush& brush);

} // namespace GlassPaint

} // namespace qv
