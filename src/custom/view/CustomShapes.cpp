/*
 * Turns a shape description into a view: the kind word picks a figure, the fill colours become
 * gradient stops, and a canvas paints the figure at the size its frame gives it. An optional label
 * is stacked on top and the frame is chosen last, since a line stretches sideways while the other
 * figures have fixed proportions. Star and hexagon share one corner generator, and the ring alone
 * uses the fraction.
 */
#include "CustomShapes.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::CustomShapes {

using namespace kit;

namespace {

// Scales the alpha the colour already has instead of replacing it: 0.5 faded by 0.75 gives 0.375.
QColor faded(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

QBrush gradientOver(const QRectF& r, const QGradientStops& stops)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setStops(stops);
    return QBrush(g);
}

// The figure painted in its own frame.
void paintFigure(QPainter& p, const QRectF& r, Figure figure, const QGradientStops& stops, const QColor& first,
                 double side, double fraction)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (figure) {
    case Figure::roundedSquare: {
        const double rad = side * 0.18;
        p.setBrush(gradientOver(r, stops));
        p.drawRoundedRect(r, rad, rad);
        return;
    }
    case Figure::capsule:
    case Figure::line: {
        // A line is a thin bar centred in its frame, at least 1.5 thick; a capsule fills the whole
        // height. The gradient spans the bar, not the frame.
        const double bar = figure == Figure::line ? std::max(side * 0.06, 1.5) : r.height();
        const QRectF b(r.left(), r.center().y() - bar / 2, r.width(), bar);
        p.setBrush(gradientOver(b, stops));
        p.drawRoundedRect(b, bar / 2, bar / 2);
        return;
    }
    case Figure::star:
    case Figure::hexagon: {
        const bool star = figure == Figure::star;
        p.setBrush(gradientOver(r, stops));
        // The hexagon's 0.866 lies above the 0.85 limit in `starCorners`, so it yields six plain
        // corners; the star's 0.45 yields ten alternating ones.
        p.drawPath(starPath(r, star ? 5 : 6, star ? 0.45 : 0.866));
        return;
    }
    case Figure::ring: {
        const double w = side * 0.12;
        // Stroked on the inscribed circle: half of each line lies outside it.
        const double d = std::min(r.width(), r.height());
        const QRectF circle(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
        QPen track(faded(first, 0.2), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        track.setMiterLimit(10);
        p.setBrush(Qt::NoBrush);
        p.setPen(track);
        p.drawEllipse(circle);
        // Tested for finiteness first because a clamp lets NaN through; NaN and infinity both
        // count as 0, which leaves just the faint track.
        const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
        if (f <= 0)
            return;
        QPen progress(gradientOver(circle, stops), w, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        progress.setMiterLimit(10);
        p.setPen(progress);
        // A full ring is a closed ellipse, with no round caps meeting at the top. Arc angles are
        // in sixteenths of a degree, starting at twelve o'clock, and negative runs clockwise: 0.25
        // gives -1440, a quarter turn.
        if (f >= 1)
            p.drawEllipse(circle);
        else
            p.drawArc(circle, 90 * 16, -int(std::lround(f * 360 * 16)));
        return;
    }
    case Figure::circle:
        p.setBrush(gradientOver(r, stops));
        p.drawEllipse(r);
        return;
    }
}

} // namespace

// Corners run clockwise from the top, as y grows downwards. Above 0.85 `inner` just selects a
// regular polygon; otherwise odd corners sit at `inner` times the outer radius. No points gives an
// empty list.
QList<QPointF> starCorners(const QRectF& rect, int points, double inner)
{
    QList<QPointF> out;
    if (points <= 0)
        return out;
    const QPointF c = rect.center();
    const double R = std::min(rect.width(), rect.height()) / 2;
    const bool polygon = inner > 0.85;
    const int n = polygon ? points : 2 * points;
    for (int i = 0; i < n; ++i) {
        const double a = double(i) / double(n) * 2 * M_PI - M_PI / 2;
        const double radius = polygon || i % 2 == 0 ? R : inner * R;
        out.append(QPointF(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a)));
    }
    return out;
}

QPainterPath starPath(const QRectF& rect, int points, double inner)
{
    QPainterPath path;
    // The cap bounds the path at 128 corners, two for each star point.
    const QList<QPointF> corners = starCorners(rect, std::min(points, 64), inner);
    if (corners.isEmpty())
        return path;
    path.moveTo(corners.first());
    for (qsizetype i = 1; i < corners.size(); ++i)
        path.lineTo(corners.at(i));
    path.closeSubpath();
    return path;
}

// Spreads the colours evenly from 0 to 1, so three land at 0, 0.5 and 1. An empty or single fill
// is first widened to two colours, which also keeps the divisor below from being zero.
QGradientStops gradientStops(const QList<QColor>& fill, const QColor& accent)
{
    QList<QColor> colors = fill;
    if (colors.isEmpty())
        colors = {accent, faded(accent, 0.75)};
    else if (colors.size() == 1)
        colors = {colors.first(), faded(colors.first(), 0.75)};
    QGradientStops stops;
    for (qsizetype i = 0; i < colors.size(); ++i)
        stops.append({double(i) / double(colors.size() - 1), colors.at(i)});
    return stops;
}

// Matching is exact and case-sensitive; an unknown or empty word falls through to the circle.
Figure figureOf(const QString& kind)
{
    if (kind == QLatin1String("rect") || kind == QLatin1String("rectangle") || kind == QLatin1String("square"))
        return Figure::roundedSquare;
    if (kind == QLatin1String("capsule") || kind == QLatin1String("pill"))
        return Figure::capsule;
    if (kind == QLatin1String("star"))
        return Figure::star;
    if (kind == QLatin1String("polygon") || kind == QLatin1String("hexagon"))
        return Figure::hexagon;
    if (kind == QLatin1String("ring"))
        return Figure::ring;
    if (kind == QLatin1String("line"))
        return Figure::line;
    return Figure::circle;
}

View view(const Shape& s)
{
    const Figure figure = figureOf(s.kind);
    // A negative, NaN or infinite side becomes 0, so no such value reaches the frames, pen widths
    // or radii derived from it.
    const double side = std::isfinite(s.side) && s.side > 0 ? std::min(s.side, 4000.0) : 0;
    const QGradientStops stops = gradientStops(s.fill, s.accent);
    const QColor first = s.fill.isEmpty() ? s.accent : s.fill.first();
    const double fraction = s.fraction;
    // Everything is captured by value, so painting doesn't depend on `s` still existing.
    View v = Canvas([figure, stops, first, side, fraction](QPainter& p, const QRectF& r) {
        paintFigure(p, r, figure, stops, first, side, fraction);
    });
    if (!s.label.isEmpty()) {
        const View label = Text(s.label.left(200))
                               .font(Font::system(s.fontSize, Weight::Bold, Design::Rounded))
                               .foreground(s.labelColor)
                               .lineLimit(1)
                               .minimumScaleFactor(0.4)
                               .padding(side * 0.12);
        v = ZStack({v, label});
    }
    switch (figure) {
    case Figure::line:
        // The inner frame fixes the height, at least 2 to hold the 1.5 minimum bar; the outer one
        // lets the width grow.
        return v.frame({.height = std::max(side * 0.06, 2.0)}).frame({.maxWidth = kInfinity});
    case Figure::capsule: return v.frame(side * 1.8, side);
    default: return v.frame(side, side);
    }
}

} // namespace qv::CustomShapes
