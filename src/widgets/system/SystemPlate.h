#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace qv {

// The raised plate behind a System cell or row, painted as a kept plate.
struct SystemPlate {
    double radius = 11;
    QColor colour;
    double depth = 2;
    double strength = 1;

    void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace qv
