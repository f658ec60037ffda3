#include "widgets/calendar/CalendarBadge.h"

#include "time/LocalCalendar.h"
#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>

namespace qv {

namespace calendarbadge {

using namespace badgeart;

// A page with two rings, a coloured head and today's day of the month.
void page(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    const qreal W = 0.6 * s, H = 0.64 * s;
    const QRectF sheet = box(W, H);
    const QPainterPath shape = kit::continuousRoundedRect(sheet, 0.1 * s);
    p.fillPath(shape, white());
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.fillRect(QRectF(sheet.left(), sheet.top(), W, 0.25 * H), faded(tile, 0.88));
    p.restore();
    const qreal ringW = 0.045 * s, ringH = 0.11 * s, gap = 0.3 * W;
    for (int side : {-1, 1})
        fillCapsule(p, QRectF(side * (gap + ringW) / 2 - ringW / 2, sheet.top() - 0.035 * s, ringW, ringH), white(0.95));
    const QString day = QString::number(now.date().day());
    drawText(p, day, kit::Font::system(0.31 * s, kit::Weight::Bold, kit::Design::Rounded).monospacedDigit(), tile,
             QRectF(sheet.left(), sheet.top() + 0.25 * H, W, 0.75 * H));
}

} // namespace calendarbadge

WidgetBadge calendarBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.98, 0.24, 0.26};
    b.art = calendarbadge::page;
    // The page shows today's date: pictures of it are drawn anew each day.
    b.clockStamp = [](const QDateTime& now) {
        return now.isValid() ? LocalCalendar::date(now.toMSecsSinceEpoch()).toString(Qt::ISODate) : QString();
    };
    b.live = true;
    return b;
}

} // namespace qv
