#include "scene/ConicGradient.h"

namespace qv {

QConicalGradient ConicGradient::clockwise(QPointF center, double startDegrees, const std::vector<QColor>& colors)
{
    // Qt turns counter-clockwise: stop p lies at -start + p*360, i.e. clockwise fraction 1 - p.
    QConicalGradient g(center, -startDegrees);
    const size_t n = colors.size();
    if (n == 1) {
        g.setColorAt(0, colors[0]);
        g.setColorAt(1, colors[0]);
        return g;
    }
    for (size_t i = 0; i < n; ++i) {
        const double f = double(i) / double(n - 1);
        g.setColorAt(1 - f, colors[i]);
    }
    return g;
}

} // namespace qv
