/*
 * Draws a white terminal window with three coloured buttons and a prompt, and supplies that
 * function as the badge's art.
 */
#include "widgets/terminal/TerminalBadge.h"

#include "kit/Font.h"
#include "ui/kit/BadgeArtParts.h"

#include <QPainter>

namespace qv {

namespace terminalbadge {

using namespace badgeart;

void terminalWindow(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    const qreal w = 0.7 * s, h = 0.56 * s;
    p.save();
    // Centres the window on the caller's origin: at s = 100 it is 70 by 56 and starts at (-35,
    // -28).
    p.translate(-w / 2, -h / 2);
    fillRounded(p, QRectF(0, 0, w, h), 0.08 * s, white());
    const qreal b = 0.052 * s;
    const QColor buttons[] = {rgb(1, 0.37, 0.34), rgb(1, 0.74, 0.2), rgb(0.16, 0.78, 0.3)};
    for (int i = 0; i < 3; ++i)
        fillCircle(p, {0.07 * s + i * (b + 0.03 * s) + b / 2, 0.06 * s + b / 2}, b, buttons[i]);
    const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(0.25 * s, kit::Weight::Heavy, kit::Design::Monospaced));
    if (rf.valid) {
        // drawText places the baseline, so the ascent is added to start the text 0.2 * s down;
        // moving before scaling keeps this offset unscaled.
        p.translate(0.07 * s, 0.2 * s + rf.ascent);
        p.scale(rf.scale, rf.scale);
        p.setFont(*rf.font);
        p.setPen(rgb(0.16, 0.18, 0.22));
        p.drawText(QPointF(0, 0), QStringLiteral(">_"));
    }
    p.restore();
}

} // namespace terminalbadge

WidgetBadge terminalBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.20, 0.22, 0.26};
    b.art = terminalbadge::terminalWindow;
    return b;
}

} // namespace qv
