#pragma once

#include <QConicalGradient>
#include <QPointF>

#include <vector>

namespace qv {

// Conic gradients whose colours run clockwise on screen (Qt's run the other way).
class ConicGradient {
public:
    // Colours spread evenly clockwise from `startDegrees`, measured clockwise from 3 o'clock.
    static QConicalGradient clockwise(QPointF center, double startDegrees, const std::vector<QColor>& colors);
};

} // namespace qv
