/*
 * Paints the speed test badge as a white gauge on a blue-green ground: a faint arc, a brighter arc
 * over part of it, a hand and a hub, all scaled from the side s.
 */
#include "widgets/speedtest/SpeedTestBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>

namespace qv {

namespace {

using namespace badgeart;

void speedGauge(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal D = 0.64 * s, line = 0.085 * s;
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(white(0.35), line, Qt::RoundCap));
    p.drawPath(trimmedCircle({}, D / 2, 0, 0.75, 135));
    p.setPen(strokePen(white(), line, Qt::RoundCap));
    // The hand below must follow this arc: 135 + 0.495 × 360 + 90 = 403.2. Change 0.495 and that
    // angle together.
    p.drawPath(trimmedCircle({}, D / 2, 0, 0.495, 135));
    hand(p, 0.055 * s, 0.36 * D, 403.2, white());
    fillCircle(p, {}, 0.12 * s, white());
}

} // namespace

WidgetBadge speedtestBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.10, 0.70, 0.86};
    b.art = speedGauge;
    return b;
}

} // namespace qv
