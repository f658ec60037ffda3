/*
 * Paints the battery badge around the origin, with every length a share of the side s, and pairs
 * that painter with a green ground.
 */
#include "widgets/battery/BatteryBadge.h"

#include "kit/SymbolLibrary.h"
#include "ui/kit/BadgeArtParts.h"

#include <QPainter>

namespace qv {

namespace batterybadge {

using namespace badgeart;

void cellArt(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal H = 0.36 * s, W = 0.68 * s, line = 0.055 * s;
    // Body, gap and cap are centred as one group, then moved right by 0.015 s. With s = 100 the
    // group is 75 wide and runs from -36 to 39.
    const qreal left = -(W + 0.02 * s + 0.05 * s) / 2 + 0.015 * s;
    const QRectF body(left, -H / 2, W, H);
    p.setPen(strokePen(white(), line));
    p.setBrush(Qt::NoBrush);
    // The path is inset by half the line, so the stroke stays within body.
    p.drawPath(kit::continuousRoundedRect(body.adjusted(line / 2, line / 2, -line / 2, -line / 2), 0.3 * H - line / 2));
    fillCapsule(p, QRectF(body.right() + 0.02 * s, -0.2 * H, 0.05 * s, 0.4 * H), white(0.9));
    const qreal frame = W - 0.19 * s;
    fillRounded(p, QRectF(-frame / 2 + 0.015 * s, -(H - 0.19 * s) / 2, frame * 0.72, H - 0.19 * s), 0.14 * H, white());
    const qreal g = 0.24 * s * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, QStringLiteral("bolt.fill"), box(g, g, {-0.04 * s, 0}), tile);
}

} // namespace batterybadge

WidgetBadge batteryBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.18, 0.75, 0.38};
    b.art = batterybadge::cellArt;
    return b;
}

} // namespace qv
