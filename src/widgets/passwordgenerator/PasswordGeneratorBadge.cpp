/*
 * Builds a badge from a colour and a drawing function whose measures are all fractions of s,
 * centred on the origin.
 */
#include "widgets/passwordgenerator/PasswordGeneratorBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>

namespace qv {

namespace passwordbadge {

using namespace badgeart;

void fieldArt(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    fillRounded(p, box(0.74 * s, 0.38 * s), 0.1 * s, white());
    const qreal dot = 0.095 * s, gap = 0.065 * s, caret = std::max(0.03 * s, 1.0);
    // Starts half the row's width left of centre: at s = 100 it is 38 + 26 + 3 = 67 wide, so x
    // begins at -33.5.
    qreal x = -(4 * dot + 4 * gap + caret) / 2;
    for (int i = 0; i < 4; ++i, x += dot + gap)
        fillCircle(p, {x + dot / 2, 0}, dot, tile);
    fillCapsule(p, QRectF(x, -0.085 * s, caret, 0.17 * s), faded(tile, 0.55));
}

} // namespace passwordbadge

WidgetBadge passwordgeneratorBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.37, 0.36, 0.90};
    b.art = passwordbadge::fieldArt;
    return b;
}

} // namespace qv
