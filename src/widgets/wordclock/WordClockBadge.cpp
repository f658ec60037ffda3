/*
 * Paints a miniature letter wall of bright and dim cells and sets it as the badge's art beside its
 * colour and symbol.
 */
#include "widgets/wordclock/WordClockBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace qv {

namespace wordclockbadge {

using namespace badgeart;

void wordGrid(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    // Read as 4 * r + c: index 5 is row 1, column 1, a lit cell.
    static constexpr std::array<bool, 16> lit = {false, true, true, true, false, true, true, false,
                                                 false, true, true, true, true, true, false, false};
    // The grid spans 4 * 0.115 + 3 * 0.05 = 0.61 of s, so starting at -0.305 s centres it on the
    // painter's origin.
    const qreal cell = 0.115 * s, gap = 0.05 * s, start = -(4 * cell + 3 * gap) / 2;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            fillRounded(p, QRectF(start + c * (cell + gap), start + r * (cell + gap), cell, cell), 0.0345 * s,
                        white(lit[size_t(4 * r + c)] ? 1 : 0.35));
}

} // namespace wordclockbadge

WidgetBadge wordclockBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.45, 0.40, 0.86};
    b.symbol = QStringLiteral("textformat");
    b.art = wordclockbadge::wordGrid;
    return b;
}

} // namespace qv
