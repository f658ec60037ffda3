/*
 * Draws a progress bar as a row of rounded segments. The width and segment count give the sizes
 * and gaps, the fraction becomes a reach counted in segments, and painting compares each index
 * with that reach to choose track or fill. A segment reached only in part is filled whole, and the
 * last one reached also gets a halo.
 */
#include "widgets/yearprogress/SegmentedProgress.h"

#include "kit/Drawing.h"
#include "parts/TileTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// The widest halo ring extends 3 beyond its segment and the rest covers smoothing. Wider rings
// need a larger value, or partial repaints may cut them off.
constexpr double haloReach = 4;

} // namespace

SegmentedProgress::Geometry SegmentedProgress::geometry(double width, int segments)
{
    Geometry g;
    g.count = segments >= 2 ? segments : 1;
    const double w = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    // The gap is 35% of a segment's share, within limits. A width of 200 with 20 segments gives a
    // share of 10, so the gap is capped at 2.5 and each segment is (200 - 47.5) / 20 = 7.625 wide.
    g.gap = std::max(std::min(w / g.count * 0.35, segments > 40 ? 1.5 : 2.5), 0.8);
    g.width = std::max((w - g.gap * (g.count - 1)) / g.count, 0.8);
    return g;
}

double SegmentedProgress::filled(double fraction, int count)
{
    // NaN and both infinities count as no progress.
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp(fraction * count, 0.0, double(count));
}

std::optional<int> SegmentedProgress::leading(double fraction, int count)
{
    const double f = filled(fraction, count);
    if (f <= 0)
        return std::nullopt;
    // A reach of 7.3 gives index 7; exactly 8 also gives 7, since segment 8 is not yet entered.
    return std::min(int(std::ceil(f)) - 1, count - 1);
}

void SegmentedProgress::paint(QPainter& p, const QRectF& rect) const
{
    const Geometry g = geometry(rect.width(), segments);
    const double f = filled(fraction, g.count);
    const auto glowing = leading(fraction, g.count);
    const QColor end = endColor ? *endColor : TileTheme::mix(color, Qt::white, 0.3);
    const double h = rect.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < g.count; ++i) {
        const QRectF r(rect.left() + i * (g.width + g.gap), rect.top(), g.width, h);
        // A repaint of a part of the tile draws the segments that reach it
        // alone (with the halo's reach and a pixel of smoothing).
        if (kit::outsidePainted(p, r.adjusted(-haloReach, -haloReach, haloReach, haloReach)))
            continue;
        const double radius = std::min(g.width, h) / 2;
        if (f <= i) {
            p.setBrush(track);
            p.drawRoundedRect(r, radius, radius);
            continue;
        }
        const QColor c = TileTheme::mix(color, end, double(i) / g.count);
        if (glowing && *glowing == i) {
            // A soft halo in the fill colour, widest and faintest outside.
            for (int k = 3; k >= 1; --k) {
                QColor halo = color;
                halo.setAlphaF(0.7 * 0.22);
                p.setBrush(halo);
                const QRectF hr = r.adjusted(-k, -k, k, k);
                p.drawRoundedRect(hr, radius + k, radius + k);
            }
        }
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, TileTheme::mix(c, Qt::white, 0.19));
        grad.setColorAt(1, c);
        p.setBrush(grad);
        p.drawRoundedRect(r, radius, radius);
    }
    p.restore();
}

} // namespace qv
