/*
 * Turns a day's altitudes into a drawn curve. paint() asks visible() for the samples inside the
 * window and scale() for their extremes, then x() and y() map each sample to the area. marker()
 * uses the same mapping, so the disc sits on the drawn line. Nothing is cached: a changed field
 * takes effect at the next call.
 */
#include "widgets/sun/SunPathCurve.h"

#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Altitude in degrees above which the marker is painted as up. It lies below zero, so at -0.5 the
// disc is already gold though its centre is under the line.
constexpr double kHorizonAltitude = -0.833;

// Scales the alpha the colour already has: alpha 0.5 at opacity 0.4 gives 0.2.
QColor faded(QColor c, double opacity)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return c;
}

} // namespace

std::optional<SunPathCurve::Span> SunPathCurve::visible() const
{
    // Fewer than two heights make no curve.
    if (heights.size() < 2)
        return std::nullopt;
    const int last = int(heights.size()) - 1;
    const double lower = std::clamp(std::isfinite(window.first) ? window.first : 0.0, 0.0, 1.0);
    const double upper = std::clamp(std::isfinite(window.second) ? window.second : 1.0, 0.0, 1.0);
    // Rounds outward so the curve reaches both edges of the window. With 25 samples and a window
    // of 0.3 to 0.7, 7.2 becomes 7 and 16.8 becomes 17. A reversed window collapses to one sample.
    Span s;
    s.lo = std::clamp(int(std::floor(lower * last)), 0, last);
    s.hi = std::clamp(int(std::ceil(upper * last)), s.lo, last);
    return s;
}

SunPathCurve::Scale SunPathCurve::scale() const
{
    // top starts at 1 and bottom at -1 and they only move outward, so y() never divides by zero,
    // even when the sun stays on one side of the horizon.
    Scale s;
    if (const auto v = visible()) {
        s.span = *v;
        for (int i = v->lo; i <= v->hi; ++i) {
            if (!std::isfinite(heights[i]))
                continue;
            s.top = std::max(s.top, heights[i]);
            s.bottom = std::min(s.bottom, heights[i]);
        }
    }
    return s;
}

double SunPathCurve::x(const Scale& s, int i, double w) const
{
    const int span = s.span.hi - s.span.lo >= 2 ? s.span.hi - s.span.lo : 1;
    return w * (i - s.span.lo) / span;
}

double SunPathCurve::y(const Scale& s, double h, double ht) const
{
    const double horizon = horizonY(ht);
    if (!std::isfinite(h))
        h = 0;
    // Each side of the horizon has its own scale. At height 100 with a disc of 11 the horizon is
    // at 78, the highest sample at 7.5, leaving room for the disc, and the lowest at 98.
    if (h >= 0)
        return horizon - (h / s.top) * (horizon - discSize / 2 - 2);
    return horizon + (h / s.bottom) * std::max(ht - horizon - 2, 2.0);
}

QPointF SunPathCurve::point(int i, QSizeF size) const
{
    const Scale s = scale();
    i = std::clamp(i, 0, std::max(int(heights.size()) - 1, 0));
    return {x(s, i, size.width()), heights.isEmpty() ? horizonY(size.height()) : y(s, heights[i], size.height())};
}

std::optional<std::pair<QPointF, double>> SunPathCurve::marker(QSizeF size) const
{
    if (!now || heights.size() < 2 || !std::isfinite(*now) || *now < window.first || *now > window.second)
        return std::nullopt;
    const Scale s = scale();
    const int count = int(heights.size());
    // The moment falls between two samples: 0.5 of 24 samples gives 11.5, halfway from 11 to 12.
    const double p = std::clamp(*now, 0.0, 1.0) * (count - 1);
    const int i0 = std::clamp(int(std::floor(p)), 0, count - 1);
    const int i1 = std::min(i0 + 1, count - 1);
    const double f = p - i0;
    const double x0 = x(s, i0, size.width()), x1 = x(s, i1, size.width());
    const double y0 = y(s, heights[i0], size.height()), y1 = y(s, heights[i1], size.height());
    const double a = heights[i0] + f * (heights[i1] - heights[i0]);
    // The position is mixed from the two drawn points, not computed from the mixed altitude. The
    // scales differ above and below the horizon, so the disc would otherwise leave a segment that
    // crosses it.
    return std::make_pair(QPointF(x0 + f * (x1 - x0), y0 + f * (y1 - y0)), a);
}

void SunPathCurve::paint(QPainter& p, const QRectF& rect) const
{
    const QSizeF size = rect.size();
    const double w = size.width(), ht = size.height();
    if (w <= 0 || ht <= 0)
        return;
    const double horizon = horizonY(ht);
    p.save();
    p.translate(rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath path;
    if (const auto v = visible()) {
        const Scale s = scale();
        const int last = int(heights.size()) - 1;
        // A window that collapsed to one sample still gets a second point, if there is one, so
        // that a line can be drawn.
        path.moveTo(x(s, v->lo, w), y(s, heights[v->lo], ht));
        for (int i = v->lo + 1; i <= std::max(v->hi, v->lo + 1) && i <= last; ++i)
            path.lineTo(x(s, i, w), y(s, heights[i], ht));
    }
    const QRectF above(0, 0, w, horizon);

    if (!path.isEmpty()) {
        // Fill, above the horizon only.
        p.save();
        p.setClipRect(above);
        QLinearGradient fill(QPointF(w / 2, 0), QPointF(w / 2, horizon));
        fill.setColorAt(0, faded(tint, 0.45));
        fill.setColorAt(1, faded(tint, 0.05));
        QPainterPath closed = path;
        closed.closeSubpath();
        p.fillPath(closed, fill);
        p.restore();

        // The night curve, dashed under everything.
        QPen night(faded(ink, 0.30), 0.7 * lineWidth, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
        // Qt counts dashes in pen widths; dividing by the width keeps them at 2 on and 3 off for
        // any line width.
        const double unit = std::max(night.widthF(), 0.1);
        night.setDashPattern({2 / unit, 3 / unit});
        p.strokePath(path, night);

        // The day curve, solid above the horizon.
        p.save();
        p.setClipRect(above);
        QLinearGradient day(QPointF(w / 2, 0), QPointF(w / 2, horizon));
        day.setColorAt(0, TileTheme::mix(QColor(Qt::white), tint, 0.25));
        day.setColorAt(1, tint);
        p.strokePath(path, QPen(QBrush(day), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.restore();
    }

    p.setPen(QPen(faded(ink, 0.45), 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0, horizon), QPointF(w, horizon));

    // Painted last so that the glow and disc cover the curve and the horizon line.
    if (const auto m = marker(size)) {
        const auto [c, a] = *m;
        const bool up = a > kHorizonAltitude;
        QRadialGradient glow(c, 1.4 * discSize);
        glow.setColorAt(0, faded(tint, up ? 0.7 : 0.25));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, 1.4 * discSize, 1.4 * discSize);
        const QRectF disc(c.x() - discSize / 2, c.y() - discSize / 2, discSize, discSize);
        Sphere3D::paint(p, disc, up ? QColor::fromRgbF(1, 0.82f, 0.36f) : faded(ink, 0.55));
    }
    p.restore();
}

} // namespace qv
