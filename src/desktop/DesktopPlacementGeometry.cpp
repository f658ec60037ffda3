#include "desktop/DesktopPlacementGeometry.h"

#include "model/DesktopSnap.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A neighbour or margin snap wins; otherwise the nearest grid line within reach.
double snapAxis(double at, double length, const QList<SnapInterval>& neighbours, double lo, double hi)
{
    const double snapped = DesktopSnap::axis(at, length, neighbours, SnapInterval{lo, hi});
    if (snapped != at)
        return snapped;
    using namespace DesktopPlacementGeometry;
    const double origin = lo + gridOffset;
    const double grid = origin + std::round((at - origin) / gridPitch) * gridPitch;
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
        x = snapAxis(x, w, xs, within.left(), within.right());
        y = snapAxis(y, h, ys, within.top(), within.bottom());
    }
    x = std::min(std::max(x, within.left()), within.right() - w);
    y = std::min(std::max(y, within.top()), within.bottom() - h);
    return QRectF(x, y, w, h);
}

} // namespace qv
