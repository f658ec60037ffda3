/*
 * Supplies the clock widget's badge: a drawing function that shows the given time on a white
 * plate, and a stamp that names the minute shown.
 */
#include "widgets/simpleclock/SimpleClockBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace simpleclockbadge {

using namespace badgeart;

void digitalClock(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    // All measures scale with s: at 100 the plate is 74 by 46 and the text gets 66 of its width.
    const QRectF plate = box(0.74 * s, 0.46 * s);
    fillRounded(p, plate, 0.11 * s, white());
    drawText(p, BadgeArt::digitalText(now.time()),
             kit::Font::system(0.27 * s, kit::Weight::Heavy, kit::Design::Rounded).monospacedDigit(), tile,
             plate.adjusted(0.04 * s, 0, -0.04 * s, 0), 0.6);
}

} // namespace simpleclockbadge

WidgetBadge simpleclockBadge()
{
    WidgetBadge b;
    b.symbol = QStringLiteral("number.square.fill");
    b.art = simpleclockbadge::digitalClock;
    // Equal for all times within one minute, so 10:05:10 and 10:05:50 both give "10:05".
    b.clockStamp = [](const QDateTime& now) { return now.toLocalTime().toString(QStringLiteral("HH:mm")); };
    b.live = true;
    return b;
}

} // namespace qv
