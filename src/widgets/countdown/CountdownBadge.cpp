/*
 * Builds the countdown badge: an orange colour and a function that paints an hourglass. The
 * lengths are mostly fractions of the side s, so the picture scales with the canvas, and it
 * ignores the time it is given.
 */
#include "widgets/countdown/CountdownBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace countdownbadge {

using namespace badgeart;

void hourglass(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    // With s = 100 the figure spans x 30 to 70 and y 21 to 79, with rims 5 high and a neck 7 wide.
    const qreal W = 0.4 * s, H = 0.58 * s, cx = s / 2, cy = s / 2, y0 = (s - H) / 2, y1 = y0 + H;
    const qreal xl = cx - W / 2, xr = cx + W / 2, e = 0.05 * s, n = 0.035 * s;
    QPainterPath glass;
    glass.moveTo(xl, y0 + e);
    glass.lineTo(xr, y0 + e);
    glass.quadTo(xr, cy - e, cx + n, cy);
    glass.quadTo(xr, cy + e, xr, y1 - e);
    glass.lineTo(xl, y1 - e);
    glass.quadTo(xl, cy + e, cx - n, cy);
    glass.quadTo(xl, cy - e, xl, y0 + e);
    glass.closeSubpath();
    p.fillPath(glass, white(0.92));
    // The sand takes the tile's colour and is painted after the glass, which would otherwise cover
    // it.
    const QColor sand = faded(tile, 0.85);
    QPainterPath upper;
    upper.moveTo(cx - 0.22 * W, cy - 0.045 * s);
    upper.lineTo(cx + 0.22 * W, cy - 0.045 * s);
    upper.lineTo(cx, cy - 0.5);
    upper.closeSubpath();
    p.fillPath(upper, sand);
    QPainterPath lower;
    lower.moveTo(cx - 0.4 * W, y1 - 0.07 * s);
    lower.lineTo(cx + 0.4 * W, y1 - 0.07 * s);
    lower.lineTo(cx, cy + 0.13 * s);
    lower.closeSubpath();
    p.fillPath(lower, sand);
    p.fillRect(QRectF(cx - 0.45, cy, 0.9, 0.12 * s), sand);
    // The caps reach 0.04 s past the glass on both sides.
    fillRounded(p, QRectF(xl - 0.04 * s, y0, W + 0.08 * s, e), 0.02 * s, white());
    fillRounded(p, QRectF(xl - 0.04 * s, y1 - e, W + 0.08 * s, e), 0.02 * s, white());
}

} // namespace countdownbadge

WidgetBadge countdownBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{1.00, 0.45, 0.09};
    b.art = countdownbadge::hourglass;
    b.artOnCanvas = true; // drawn from the top-left corner
    return b;
}

} // namespace qv
