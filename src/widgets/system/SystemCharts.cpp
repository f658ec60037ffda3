/*
 * Draws the System tile's curves and breakdown bars, and does the geometry for pointing at a
 * curve. sparklinePath turns values into an open or closed path; paintSparkline fills and strokes
 * one in a well, and paintOverlay strokes one per series over a shared bed. indexAtX and markerX
 * convert between a position and a point on the same even spacing, while pillCentre and cursorDot
 * hold the readout inside the chart. The three public painting functions save the painter and
 * restore it at the end, so the clips and pens set in between don't reach the caller.
 */
#include "widgets/system/SystemCharts.h"

#include "kit/Drawing.h"
#include "look/ThemeColor.h"
#include "parts/InsettableShape.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv::SystemCharts {

namespace {

double chartUnit(double v)
{
    // The finite check comes first because std::clamp would pass NaN through. Infinity also
    // becomes 0, not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

QColor lightened(const QColor& tint)
{
    return ThemeColor::mix(tint, QColor(Qt::white), 0.29);
}

// Lays a wide, faint line first and the real one over it. At width 1.6 and shadowAlpha 0.55 the
// lower line is 4.6 wide with an opacity of 0.1925.
void strokeLine(QPainter& p, const QRectF& r, const QPainterPath& line, const QColor& tint, double width,
                double shadowAlpha)
{
    if (line.isEmpty())
        return;
    // A soft shadow of the tint under the line. Each stroke is laid once for
    // the tile's shadow mask and its content, by the kit's own filler.
    kit::strokeKept(p, line, QPen(TileTheme::withOpacity(tint, shadowAlpha * 0.35), width + 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, lightened(tint));
    g.setColorAt(1, tint);
    kit::strokeKept(p, line, QPen(QBrush(g), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace

QPainterPath sparklinePath(const QList<double>& values, const QRectF& r, bool closed)
{
    QPainterPath path;
    const qsizetype n = values.size();
    // Two values are the least that give a step, as one would divide by zero below. The negated
    // comparisons also turn away a NaN size.
    if (n < 2 || !(r.width() > 0) || !(r.height() > 0))
        return path;
    // A move, a curve of three points for each later value, a line, and the close.
    path.reserve(int(3 * n + 4));
    const double step = r.width() / double(n - 1);
    const auto at = [&](qsizetype i) { return QPointF(r.left() + double(i) * step, r.bottom() - chartUnit(values[i]) * r.height()); };
    path.moveTo(at(0));
    for (qsizetype i = 1; i < n; ++i) {
        const QPointF a = at(i - 1), b = at(i);
        // The earlier sample is the control point and the midpoint is the end. For samples at x 0,
        // 10 and 20 the curves end at 5 and 15, bending at 10. The line passes inner peaks without
        // touching them, and it can't overshoot the range of the samples.
        path.quadTo(a, (a + b) / 2);
    }
    // The last curve stops halfway to the newest sample, so a straight piece covers the rest.
    path.lineTo(at(n - 1));
    if (closed) {
        path.lineTo(r.bottomRight());
        path.lineTo(r.bottomLeft());
        path.closeSubpath();
    }
    return path;
}

void paintSparkline(QPainter& p, const QRectF& r, const QList<double>& values, const QColor& tint)
{
    if (r.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    ChartWell{8, p.device() ? p.device()->devicePixelRatioF() : 2}.paint(p, r);
    // Set after the well is painted, so it trims only the area and the line.
    p.setClipRect(r);
    // The line once; the area is the same line closed along the bottom.
    const QPainterPath line = sparklinePath(values, r, false);
    if (!line.isEmpty()) {
        // The area is a copy, so the line stays open and its stroke doesn't run down the sides and
        // along the bottom.
        QPainterPath area = line;
        area.lineTo(r.bottomRight());
        area.lineTo(r.bottomLeft());
        area.closeSubpath();
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, TileTheme::withOpacity(tint, 0.26));
        fill.setColorAt(1, TileTheme::withOpacity(tint, 0.02));
        kit::fillKept(p, area, fill);
    }
    strokeLine(p, r, line, tint, 1.6, 0.55);
    p.restore();
}

namespace {

// Paints the bed and leaves the painter clipped to the plate, for the series.
void paintBed(QPainter& p, const QRectF& rect, const QPainterPath& plate, const QRectF& r, const QColor& label)
{
    const double scale = p.device() ? p.device()->devicePixelRatioF() : 2;
    QFont font = p.font();
    font.setPixelSize(7);
    font.setWeight(QFont::Medium);
    p.translate(rect.topLeft());
    PlateMaterial{InsettableShape::rounded(10), QBrush(QColor::fromRgbF(1, 1, 1, 0.04f)), true, 2, 1, scale, true}.paint(p, rect.size());
    // The plate path and the grid use the rect's own coordinates, so the shift must be undone
    // before the clip is set.
    p.translate(-rect.topLeft());
    p.setClipPath(plate);
    QPen dash(QColor::fromRgbF(1, 1, 1, 0.08f), 1);
    dash.setDashPattern({3, 4});
    p.setPen(dash);
    for (double f : {0.25, 0.5, 0.75}) {
        const double y = r.top() + r.height() * (1 - f);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    p.setFont(font);
    p.setPen(label);
    p.drawText(QRectF(r.left() + 15 - 20, r.top() + 6 - 6, 40, 12), Qt::AlignCenter, QStringLiteral("100%"));
}

} // namespace

void paintOverlay(QPainter& p, const QRectF& rect, const QList<Series>& series, const Theme& theme)
{
    if (rect.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath plate = InsettableShape::continuousRoundedRect(rect, 10);
    // Two points of room above and below keep the 1.7 wide stroke of a line at 0 or 1 from being
    // cut at the plate's top or bottom edge.
    const QRectF r = rect.adjusted(0, 2, 0, -2);
    paintBed(p, rect, plate, r, TileTheme::withOpacity(theme.textSecondary.toQColor(), 0.7));
    for (const Series& s : series)
        strokeLine(p, r, sparklinePath(s.points, r, false), s.tint, 1.7, 0.45);
    p.restore();
}

void paintBreakdownTrack(QPainter& p, const QRectF& r, double fraction, const QColor& tint, const Theme& theme)
{
    if (r.isEmpty())
        return;
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    PlateMaterial{InsettableShape::capsule(), QBrush(TileTheme::withOpacity(theme.textSecondary.toQColor(), 0.18)), false, 1, 1, dpr, true}
        .paint(p, r.size());
    const double w = r.width() * chartUnit(fraction);
    if (w > 0) {
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0, tint);
        g.setColorAt(1, TileTheme::withOpacity(tint, 0.7));
        // The bar is never narrower than it is high, so a small share still shows as a full round
        // end: 2% of a 100 by 6 track is painted 6 wide. A share of 0 paints no bar.
        PlateMaterial{InsettableShape::capsule(), QBrush(g), true, 1, 1, dpr}.paint(p, QSizeF(std::max(w, r.height()), r.height()));
    }
    p.restore();
}

std::optional<int> indexAtX(double x, double width, int count)
{
    if (count <= 0 || !std::isfinite(x) || !std::isfinite(width) || width <= 0)
        return std::nullopt;
    // Positions outside the chart settle on the first or last point. With 5 points over a width of
    // 200, x = 80 gives 0.4 * 4 = 1.6, which rounds to index 2.
    const double f = std::clamp(x / width, 0.0, 1.0);
    return int(std::round(f * (count - 1)));
}

double markerX(int index, int count, double width)
{
    // A single point sits in the middle, which also avoids dividing by zero.
    return count < 2 ? width * 0.5 : width * double(index) / double(count - 1);
}

double pillCentre(double x, double width)
{
    // At a width of 300 the centre stays between 44 and 256. Below a width of 88 both limits meet
    // at 44, and the pill stops following the marker.
    return std::min(std::max(x, 44.0), std::max(width - 44.0, 44.0));
}

QPointF cursorDot(double x, double v, const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    const double y = std::isfinite(v) && v >= 0 ? h * (1 - std::min(v, 1.0)) : h;
    // The upper limits are held at 2.5 or more because std::clamp needs its low bound not to
    // exceed its high one, even in a tiny graph.
    return {std::clamp(x, 2.5, std::max(w - 2.5, 2.5)), std::clamp(y, 2.5, std::max(h - 2.5, 2.5))};
}

} // namespace qv::SystemCharts
