/*
 * Paints the disk badge as a white drive body with slots, a green light and a faint strip, all
 * scaled from the side length s, and packs that painter with a colour and symbol.
 */
#include "widgets/disk/DiskBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>
#include <algorithm>

namespace qv {

namespace diskbadge {

using namespace badgeart;

void drive(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal W = 0.7 * s, H = 0.4 * s;
    fillRounded(p, box(W, H), 0.09 * s, white());
    // Slots never get thinner than 1 unit: at s = 20, 0.03 * s is 0.6 and becomes 1.
    const qreal slot = std::max(0.03 * s, 1.0), y = 0.18 * H;
    qreal x = -W / 2 + 0.1 * s;
    for (int i = 0; i < 5; ++i, x += slot + 0.035 * s)
        fillCapsule(p, QRectF(x, y - 0.0425 * s, slot, 0.085 * s), faded(tile, 0.35));
    fillCircle(p, {W / 2 - 0.1 * s - 0.0375 * s, y}, 0.075 * s, rgb(0.16, 0.72, 0.34));
    fillCapsule(p, box(0.8 * W, std::max(0.03 * s, 1.0), {0, -y}), faded(tile, 0.18));
}

} // namespace diskbadge

WidgetBadge diskBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.36, 0.80, 0.55};
    b.symbol = QStringLiteral("internaldrive.fill");
    b.art = diskbadge::drive;
    return b;
}

} // namespace qv
