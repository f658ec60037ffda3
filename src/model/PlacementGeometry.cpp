/*
 * Turns grid cells, edges and cascade orders into points in a frame, and enumerates candidate
 * rectangles for a search. The first three functions are plain arithmetic on their arguments. walk
 * alone checks its input, then hands candidates to the caller's predicate row by row until one is
 * accepted. Nothing is kept between calls.
 */
#include "PlacementGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv::PlacementGeometry {

namespace {

bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

} // namespace

QPointF cellOrigin(const QRectF& frame, int col, int row, double inset)
{
    return {frame.x() + inset + col * pitch, frame.y() + frame.height() - inset - row * pitch};
}

double nearestGridLine(double frameEdge, double edge, int direction)
{
    const double d = direction < 0 ? -1 : 1;
    const double origin = frameEdge + d * gridInset;
    // Distance is measured along the direction, and the floor of 0 snaps an edge before the first
    // line onto it. With frameEdge 0, edge 300 and direction 1, (300 - 40) / 108 rounds to 2,
    // giving 256.
    const double k = std::max(0.0, std::round((edge - origin) * d / pitch));
    return origin + d * k * pitch;
}

QPointF cascadeOrigin(const QRectF& frame, qint64 order)
{
    // The remainder is taken first, so the absolute value stays within 0 to 7 even for the
    // smallest qint64. Order 10 gives place 2, 148 points in.
    const int k = int(std::llabs(static_cast<long long>(order % cascadeSlots)));
    return {frame.x() + cascadeInset + k * cascadeStep, frame.y() + frame.height() - cascadeInset - k * cascadeStep};
}

std::optional<QRectF> walk(const CandidateWalk& w, const std::function<bool(const QRectF&)>& take)
{
    const double width = w.size.width(), height = w.size.height();
    // Written as !(x > 0) so that NaN is rejected too. An infinite step would make 0 * step NaN
    // and offer a candidate without a position.
    if (!(width > 0) || !(height > 0) || !(w.step > 0) || !std::isfinite(w.step) || !finite(w.area)
        || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    const double left = w.area.x(), bottom = w.area.y();
    const double right = left + w.area.width(), top = bottom + w.area.height();
    // The lowest and the leftmost bottom-left corner a candidate may have, and the highest and rightmost.
    const double minY = bottom - w.slack, maxY = top - height + w.slack;
    const double minX = left - w.slack, maxX = right - width + w.slack;
    for (int row = 0;; ++row) {
        const double y = w.topDown ? top - height - row * w.step : bottom + row * w.step;
        if (w.topDown ? y < minY : y > maxY)
            break;
        for (int col = 0;; ++col) {
            const double x = w.leftToRight ? left + col * w.step : right - width - col * w.step;
            if (w.leftToRight ? x > maxX : x < minX)
                break;
            const QRectF candidate(x, y, width, height);
            if (take(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

} // namespace qv::PlacementGeometry
