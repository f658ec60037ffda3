/*
 * Describes the clock kind's badge and paints its miniature analogue face.
 */
#include "widgets/clock/ClockBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace clockbadge {

using namespace badgeart;

void analogClock(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    // The dial, hands and centre dot are all fractions of F, so the face keeps its proportions at
    // any badge size.
    const qreal F = 0.68 * s;
    dialFace(p, F, 0.39, faded(tile, 0.45));
    const BadgeArt::Hands h = BadgeArt::hands(now.time());
    hand(p, 0.085 * F, 0.27 * F, h.hour, tile);
    hand(p, 0.06 * F, 0.38 * F, h.minute, tile);
    fillCircle(p, {}, 0.13 * F, rgb(1, 0.32, 0.28));
}

} // namespace clockbadge

WidgetBadge clockBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.04, 0.52, 1.00};
    b.symbol = QStringLiteral("clock.fill");
    b.art = clockbadge::analogClock;
    // The art has no second hand, so a stamp of hours and minutes changes as often as the picture
    // needs to.
    b.clockStamp = [](const QDateTime& now) { return now.toLocalTime().toString(QStringLiteral("HH:mm")); };
    b.live = true;
    return b;
}

} // namespace qv
