/*
 * Draws the timer badge's miniature, a partly filled dial with a button above it, and pairs it
 * with the badge colour.
 */
#include "widgets/timer/TimerBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace timerbadge {

using namespace badgeart;

void timer(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    // All measures scale with s: at 100 the dial is 56 across with a stroke of 8.
    const qreal d = 0.56 * s, line = 0.08 * s;
    const QPointF c(0, 0.08 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(white(0.32), line));
    p.drawEllipse(box(d, d, c));
    p.setPen(strokePen(white(), line, Qt::RoundCap));
    // Shares the faint ring's centre and radius, so it must be drawn after it to lie on top.
    p.drawPath(trimmedCircle(c, d / 2, 0, 0.68, -90));
    fillCircle(p, c, 0.09 * s, white());
    fillCapsule(p, box(0.17 * s, 0.07 * s, {0, -0.32 * s}), white());
}

} // namespace timerbadge

WidgetBadge timerBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.96, 0.58, 0.11};
    b.art = timerbadge::timer;
    return b;
}

} // namespace qv
