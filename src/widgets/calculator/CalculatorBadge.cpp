/*
 * Paints the calculator's badge in proportion to the size it is given, and hands that painter out
 * together with a colour.
 */
#include "widgets/calculator/CalculatorBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>

namespace qv {

namespace {

using namespace badgeart;

void calculatorArt(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const qreal w = 0.52 * s, H = 0.66 * s, pad = 0.07 * s;
    const qreal top = -H / 2;
    fillRounded(p, box(w, H), 0.09 * s, white());
    fillRounded(p, QRectF(-w / 2 + pad, top + pad, w - 2 * pad, 0.2 * H), 0.03 * s, faded(tile, 0.85));
    // With the origin at the centre, the block of keys is 0.315 s square and runs from -0.078 s
    // down to 0.237 s, above the body's lower edge at 0.33 s.
    const qreal key = 0.075 * s, gap = 0.045 * s, block = 3 * key + 2 * gap;
    const qreal keysTop = top + pad + 0.2 * H + 0.05 * s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            fillCircle(p, {-block / 2 + c * (key + gap) + key / 2, keysTop + r * (key + gap) + key / 2}, key,
                       c == 2 ? tile : faded(tile, 0.38));
}

} // namespace

WidgetBadge calculatorBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.38, 0.41, 0.48};
    b.art = calculatorArt;
    return b;
}

} // namespace qv
