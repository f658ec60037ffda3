/*
 * Builds the year progress badge, whose art is a pie filled to the share of the year that has
 * passed.
 */
#include "widgets/yearprogress/YearProgressBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace yearprogressbadge {

using namespace badgeart;

void yearPie(QPainter& p, qreal s, const QColor&, const QDateTime& now)
{
    const qreal d = 0.62 * s;
    fillCircle(p, {}, d, white(0.3));
    const double f = BadgeArt::yearFraction(now.date());
    QPainterPath pie;
    pie.moveTo(0, 0);
    // Starts at twelve o'clock, and the negative sweep runs clockwise: a quarter of the year
    // sweeps -90 degrees and ends at three o'clock.
    pie.arcTo(box(d, d), 90, -360 * f);
    pie.closeSubpath();
    p.fillPath(pie, white());
    const qreal line = 0.04 * s;
    p.setPen(strokePen(white(0.9), line));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box(d - line, d - line));
}

} // namespace yearprogressbadge

WidgetBadge yearprogressBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.36, 0.52, 0.88};
    b.symbol = QStringLiteral("chart.pie.fill");
    b.art = yearprogressbadge::yearPie;
    // The stamp is the local date, so it stays the same throughout a day, and the pie likewise
    // depends on the date alone.
    b.clockStamp = [](const QDateTime& now) { return now.toLocalTime().date().toString(Qt::ISODate); };
    return b;
}

} // namespace qv
