/*
 * Hands out a badge value that carries a colour and a painting function, whose shapes are
 * fractions of the side s, so the drawing scales with the badge.
 */
#include "widgets/airquality/AirQualityBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace airqualitybadge {

using namespace badgeart;

void airArt(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal x0 = 0.2 * s;
    struct Wind {
        double y, len, r, alpha;
    };
    for (const Wind& w : {Wind{0.38, 0.4, 0.055, 1}, Wind{0.56, 0.5, 0.05, 0.85}, Wind{0.73, 0.32, 0.045, 0.7}}) {
        const qreal y = w.y * s, len = w.len * s, r = w.r * s;
        QPainterPath path;
        path.moveTo(x0, y);
        path.lineTo(x0 + len, y);
        // Qt counts angles anticlockwise from three o'clock, so -90 is the foot of the curl, where
        // the straight line ends; the 240° sweep then rolls the gust up and back over the line.
        path.arcTo(box(2 * r, 2 * r, {x0 + len, y - r}), -90, 240);
        // Below a side of 20 the 0.06 share falls under 1.2, and the floor keeps the stroke from
        // thinning further.
        p.setPen(strokePen(white(w.alpha), std::max(0.06 * s, 1.2), Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    struct Dot {
        double x, y, r, alpha;
    };
    for (const Dot& d : {Dot{0.2, 0.25, 0.05, 0.9}, Dot{0.34, 0.8, 0.045, 0.8}, Dot{0.72, 0.47, 0.04, 0.75},
                         Dot{0.78, 0.66, 0.05, 0.9}, Dot{0.66, 0.3, 0.035, 0.7}})
        fillCircle(p, {d.x * s, d.y * s}, 2 * d.r * s, white(d.alpha));
}

} // namespace airqualitybadge

WidgetBadge airqualityBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.31, 0.78, 0.75};
    b.art = airqualitybadge::airArt;
    b.artOnCanvas = true; // drawn from the top-left corner
    return b;
}

} // namespace qv
