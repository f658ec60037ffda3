#include "desktop/DesktopPlacementGeometry.h"

#include "model/DesktopSnap.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A neighbour or margin snap wins; otherwise the nearest grid line within
// reach: the tile's low edge from the frame's low edge (x), or its high edge
// from the frame's high edge (y up: the top).
double snapAxis(double at, double length, const QList<SnapInterval>& neighbours, double lo, double hi, bool fromHigh)
{
    const double snapped = DesktopSnap::axis(at, length, neighbours, SnapInterval{lo, hi});
    if (snapped != at)
        return snapped;
    const double grid = fromHigh ? PlacementGeometry::nearestGridLine(hi, at + length, -1) - length
                                 : PlacementGeometry::nearestGridLine(lo, at, +1);
    return std::abs(grid - at) <= DesktopSnap::threshold ? grid : at;
}

} // namespace

std::optional<QRectF> DesktopPlacementGeometry::frame(const QPointF& center, const QSizeF& size, const QRectF& within,
                                                      const QList<QRectF>& neighbors, bool snap)
{
    const double w = size.width();
    const double h = size.height();
    if (!std::isfinite(center.x()) || !std::isfinite(center.y()) || within.width() < w || within.height() < h)
        return std::nullopt;
    double x = center.x() - w / 2;
    double y = center.y() - h / 2;
    if (snap) {
        QList<SnapInterval> xs, ys;
        for (const QRectF& n : neighbors) {
            xs.append({n.left(), n.right()});
            ys.append({n.top(), n.bottom()});
        }
        x = snapAxis(x, w, xs, within.left(), within.right(), false);
        y = snapAxis(y, h, ys, within.top(), within.bottom(), true);
    }
    x = std::min(std::max(x, within.left()), within.right() - w);
    y = std::min(std::max(y, within.top()), within.bottom() - h);
    return QRectF(x, y, w, h);
}

} // namespace qv
