/*
 * Paints the stopwatch badge in fractions of the side length s and bundles it with a colour and a
 * symbol name. The drawing ignores the time it is handed, so the picture does not change between
 * calls.
 */
#include "widgets/stopwatch/StopwatchBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace stopwatchbadge {

using namespace badgeart;

void stopwatch(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal d = 0.58 * s;
    p.save();
    // The dial sits lower to leave room for the crown; restore() ends this shift before the crown
    // is placed.
    p.translate(0, 0.08 * s);
    dialFace(p, d, 0.38, faded(tile, 0.4));
    hand(p, 0.08 * d, 0.36 * d, 42, tile);
    fillCircle(p, {}, 0.15 * d, tile);
    p.restore();
    fillCapsule(p, box(0.15 * s, 0.07 * s, {0, -d / 2 + 0.035 * s - 0.065 * s}), white());
    p.save();
    // Moved first and turned second, so the side button rotates about its own centre.
    p.translate(d / 2 - 0.05 * s + 0.025 * s, -d / 2 + 0.0275 * s - 0.01 * s);
    p.rotate(45);
    fillCapsule(p, box(0.1 * s, 0.055 * s), white());
    p.restore();
}

} // namespace stopwatchbadge

WidgetBadge stopwatchBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.22, 0.72, 0.51};
    b.symbol = QStringLiteral("stopwatch.fill");
    b.art = stopwatchbadge::stopwatch;
    return b;
}

} // namespace qv
