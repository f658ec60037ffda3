#include "widgets/stocks/StocksBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>

namespace qv {

namespace stocksbadge {

using namespace badgeart;

// Five rising bars, the last one lit, drawn about the badge's centre.
void bars(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    static constexpr double heights[] = {0.22, 0.32, 0.3, 0.46, 0.58};
    const qreal frame = 0.62 * s, w = 0.085 * s, gap = 0.045 * s;
    qreal x = -frame / 2;
    for (int i = 0; i < 5; ++i, x += w + gap)
        fillRounded(p, QRectF(x, frame / 2 - heights[i] * s, w, heights[i] * s), 0.03 * s, white(i == 4 ? 1 : 0.55));
}

} // namespace stocksbadge

WidgetBadge stocksBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.14, 0.72, 0.46};
    b.art = stocksbadge::bars;
    return b;
}

} // namespace qv
