/*
 * Describes the network badge as a colour and a paint function whose two arrows are measured in
 * fractions of the canvas side, so they scale with it.
 */
#include "widgets/network/NetworkBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace qv {

namespace {

using namespace badgeart;

// A down arrow in white and an up arrow fainter, drawn on the badge's canvas.
void networkArrows(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal a = 0.15 * s;
    const auto arrow = [&](qreal x, qreal from, qreal to, const QColor& color) {
        // The stroke never gets thinner than 1.4, which takes over once s is below 17.5.
        p.setPen(strokePen(color, std::max(0.08 * s, 1.4), Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(x, from), QPointF(x, to));
        // y grows downwards, so the barbs lie on the side the arrow comes from: the down arrow's
        // end at 0.78 - 0.15 = 0.63 of s, the up arrow's at 0.22 + 0.15 = 0.37.
        const qreal back = to > from ? -a : a;
        QPainterPath head;
        head.moveTo(x - a, to + back);
        head.lineTo(x, to);
        head.lineTo(x + a, to + back);
        p.setBrush(Qt::NoBrush);
        p.drawPath(head);
    };
    arrow(0.36 * s, 0.22 * s, 0.78 * s, white());
    arrow(0.66 * s, 0.78 * s, 0.22 * s, white(0.6));
}

} // namespace

WidgetBadge networkBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.12, 0.63, 0.72};
    b.art = networkArrows;
    b.artOnCanvas = true;
    return b;
}

} // namespace qv
