/*
 * Paints the sticky note badge and hands it out with its background colour as a WidgetBadge.
 */
#include "widgets/stickynote/StickyNoteBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>

namespace qv {

namespace stickynotebadge {

using namespace badgeart;

void noteArt(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    // All measures scale with s. At s = 100 the sheet is 62 wide, and the lines are 3.5 high,
    // starting at y = 12.4, 22.4 and 32.4.
    const qreal n = 0.62 * s, r = 0.07 * s;
    p.save();
    // Centres the sheet on the painter's origin, so the caller has to place the origin where the
    // middle belongs.
    p.translate(-n / 2, -n / 2);
    const QPainterPath paper = kit::continuousRoundedRect(QRectF(0, 0, n, n), r);
    p.fillPath(paper, rgb(1, 0.99, 0.9));
    const qreal lineH = std::max(0.035 * s, 1.0);
    qreal y = 0.2 * n;
    for (double k : {0.78, 0.66, 0.5}) {
        fillCapsule(p, QRectF(0.12 * n, y, k * n, lineH), faded(rgb(0.62, 0.45, 0.08), 0.55));
        y += lineH + 0.065 * s;
    }
    QPainterPath fold;
    fold.moveTo(0.3 * n, n);
    fold.lineTo(n, 0.7 * n);
    fold.lineTo(n, n - r);
    fold.quadTo(n, n, n - r, n);
    fold.closeSubpath();
    // The fold's quadratic corner is not the same curve as the sheet's, so the clip keeps it from
    // spilling over the edge. restore() drops the clip again.
    p.setClipPath(paper, Qt::IntersectClip);
    p.fillPath(fold, rgb(0.93, 0.82, 0.45));
    p.restore();
}

} // namespace stickynotebadge

WidgetBadge stickynoteBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.97, 0.74, 0.18};
    b.art = stickynotebadge::noteArt;
    return b;
}

} // namespace qv
