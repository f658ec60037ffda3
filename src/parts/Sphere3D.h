#pragma once

#include <QBrush>
#include <QRectF>

class QPainter;

namespace qv {

// A small round marker shaded as a ball lit from the upper left: the fill, a
// soft highlight and a thin raised rim, on the largest circle in `frame`.
namespace Sphere3D {
QRectF circleIn(const QRectF& frame);
void paint(QPainter& painter, const QRectF& frame, const QBrush& fill);
} // namespace Sphere3D

} // namespace qv
