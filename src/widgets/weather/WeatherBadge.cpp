/*
 * Paints a small sun half hidden by a white cloud and wraps it, with a sky blue, as a badge.
 * weatherBadge() hands over weatherArt() as a function to be called later, and the art scales with
 * `s`.
 */
#include "widgets/weather/WeatherBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace weatherbadge {

using namespace badgeart;

void weatherArt(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const QColor sun = rgb(1, 0.86, 0.3);
    const QPointF c(0.6 * s, 0.38 * s);
    const qreal r = 0.15 * s;
    p.setPen(strokePen(sun, std::max(0.04 * s, 1.0), Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const double t = i * M_PI / 4;
        const QPointF u(std::cos(t), std::sin(t));
        p.drawLine(c + (r + 0.045 * s) * u, c + (r + 0.115 * s) * u);
    }
    fillCircle(p, c, 2 * r, sun);
    const qreal base = 0.74 * s;
    const QRectF slab(0.18 * s, base - 0.17 * s, 0.56 * s, 0.17 * s);
    const QRectF puffA(0.18 * s + 0.07 * s, base - 0.31 * s, 0.26 * s, 0.26 * s);
    const QRectF puffB(0.18 * s + 0.22 * s, base - 0.38 * s, 0.3 * s, 0.3 * s);
    QPainterPath cloud = kit::continuousRoundedRect(slab, 0.085 * s);
    cloud.addEllipse(puffA);
    cloud.addEllipse(puffB);
    // The pen straddles the outline, so after the white fill its outer half stays as a rim between
    // cloud and sun.
    p.setPen(strokePen(faded(tile, 0.35), std::max(0.03 * s, 0.8)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cloud);
    // Under the default odd-even rule the overlaps of slab and puffs would stay as holes.
    cloud.setFillRule(Qt::WindingFill);
    p.fillPath(cloud.simplified(), white());
}

} // namespace weatherbadge

WidgetBadge weatherBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.25, 0.70, 0.96};
    b.art = weatherbadge::weatherArt;
    b.artOnCanvas = true; // drawn from the top-left corner
    return b;
}

} // namespace qv
