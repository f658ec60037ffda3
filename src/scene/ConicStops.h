#pragma once

#include <QColor>
#include <QGradientStops>

#include <vector>

namespace qv {

// Colours spread evenly over a full turn, first and last at the seam.
inline QGradientStops conicStops(const std::vector<QColor>& colors)
{
    QGradientStops stops;
    const size_t n = colors.size();
    for (size_t i = 0; i < n; ++i)
        stops.append({ n > 1 ? double(i) / double(n - 1) : 0.0, colors[i] });
    if (n == 1)
        stops.append({ 1.0, colors[0] });
    return stops;
}

} // namespace qv
