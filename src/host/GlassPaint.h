#pragma once

#include <QBrush>
#include <algorithm>
#include <QColor>
#include <QGradient>
#include <QPainterPath>
#include <QRectF>

class QImage;
class QPainter;
class QPoint;
class QRegion;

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

// Lays `image` at device pixel `at`, one to one, where the painter would lay
// it over pixels all still clear (a window with an alpha channel, cleared by
// Qt before its repaint): there its blend gives the image's own pixels, so
// they are copied. False, with nothing laid, where any of them is not clear
// or the painter blends otherwise (a clip, an opacity, another mode).
bool layOntoClear(QPainter& painter, const QImage& image, QPoint at);

// The same onto `target`'s own pixels inside `clip` (none: all of them), as a
// painter with nothing but the move to `at` and that clip lays it.
bool layOntoClear(QImage& target, const QRegion& clip, const QImage& image, QPoint at);

// Lays an image every pixel of which is opaque at device pixel `at`, one to
// one: over any pixels its blend gives its own, so they are copied. False,
// with nothing laid, where the painter blends otherwise.
bool layOpaque(QPainter& painter, const QImage& image, QPoint at);
bool layOpaque(QImage& target, const QRegion& clip, const QImage& image, QPoint at);

} // namespace GlassPaint

} // namespace qv
