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
// The same onto pixels the caller knows are clear under the ball (a tile's
// own layer under its content's shadow): a ball of a plain colour painted
// again at the very same device placement is laid from the pixels it left
// there the first time, one to one, for a fraction of its three blends.
// Anywhere it cannot be laid so it is painted as paint() paints it.
void paintOntoClear(QPainter& painter, const QRectF& frame, const QColor& fill);
// How many balls paintOntoClear laid from kept pixels on this thread (tests).
int keptBalls();
} // namespace Sphere3D

} // namespace qv
