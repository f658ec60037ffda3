/*
 * Assembles the badge as a value: fixed colours, a symbol, a paint function and a clock stamp. The
 * paint function takes its moment as an argument and keeps no state.
 */
#include "widgets/dayprogress/DayProgressBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace dayprogressbadge {

using namespace badgeart;

void dayArc(QPainter& p, qreal s, const QColor&, const QDateTime& now)
{
    const qreal r = 0.32 * s, line = 0.04 * s;
    QPen dashed = strokePen(white(0.55), line, Qt::RoundCap);
    // Qt counts dash lengths in pen widths, hence the division by the line: 0.3 widths drawn, 1.75
    // left open, at any badge size.
    dashed.setDashPattern({0.012 * s / line, 0.07 * s / line});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawPath(trimmedCircle({0, 0.13 * s}, r, 0.5, 1));
    fillCapsule(p, box(0.7 * s, 0.055 * s, {0, 0.15 * s}), white());
    const QColor sun = rgb(1, 0.88, 0.4);
    const QPointF at = BadgeArt::sunPosition(now.time(), s);
    fillCircle(p, at, 0.3 * s, faded(sun, 0.35));
    fillCircle(p, at, 0.18 * s, sun);
}

} // namespace dayprogressbadge

WidgetBadge dayprogressBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.98, 0.56, 0.30};
    b.symbol = QStringLiteral("sun.horizon.fill");
    b.twoTone = std::pair{WidgetBadge::Rgb{1.00, 0.93, 0.62}, WidgetBadge::Rgb{1.0, 1.0, 1.0}};
    b.art = dayprogressbadge::dayArc;
    // The text differs only from one local minute to the next, so seconds do not alter it.
    b.clockStamp = [](const QDateTime& now) { return now.toLocalTime().toString(QStringLiteral("HH:mm")); };
    return b;
}

} // namespace qv
