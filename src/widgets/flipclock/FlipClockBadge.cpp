/*
 * Builds the kind's badge: a colour, a symbol and a drawing of the hour on two small cards, handed
 * over as a function together with a stamp text that differs from one hour to the next.
 */
#include "widgets/flipclock/FlipClockBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace flipclockbadge {

using namespace badgeart;

void flipClock(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    const auto [tens, ones] = BadgeArt::flipDigits(now.time().hour());
    const qreal w = 0.31 * s, h = 0.5 * s, gap = 0.05 * s;
    const kit::Font font = kit::Font::system(0.34 * s, kit::Weight::Heavy, kit::Design::Rounded);
    int index = 0;
    for (int digit : {tens, ones}) {
        // At s = 100 the cards are 31 wide and shifted 18 to either side, which leaves 5 between
        // them.
        const QRectF card = box(w, h, {(index++ == 0 ? -1 : 1) * (w + gap) / 2, 0});
        fillRounded(p, card, 0.07 * s, white());
        drawText(p, QString::number(digit), font, tile, card);
        // Drawn after the digit so that the line crosses it; below an s of about 27 the 0.6
        // minimum takes over.
        const qreal fold = std::max(0.022 * s, 0.6);
        p.fillRect(QRectF(card.left(), card.center().y() - fold / 2, w, fold), faded(tile, 0.35));
    }
}

} // namespace flipclockbadge

WidgetBadge flipclockBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.30, 0.34, 0.62};
    b.symbol = QStringLiteral("rectangle.split.2x1.fill");
    b.art = flipclockbadge::flipClock;
    b.clockStamp = [](const QDateTime& now) { return QString::number(now.toLocalTime().time().hour()) + QLatin1Char('h'); };
    return b;
}

} // namespace qv
