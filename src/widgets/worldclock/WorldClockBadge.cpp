/*
 * Draws the badge's globe and location pin around the painter's origin, with measures taken as
 * fractions of the side `s`, and bundles that function with the badge's colour and symbol name.
 */
#include "widgets/worldclock/WorldClockBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace worldclockbadge {

using namespace badgeart;

void globe(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    // The floor of 0.7 keeps the lines visible on small badges: at s = 16 the fraction alone would
    // give 0.512.
    const qreal w = 0.64 * s, g = w / 2, L = std::max(0.032 * s, 0.7);
    fillCircle(p, {}, w, white());
    p.save();
    p.translate(-g, -g);
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, w, w));
    // The grid lines run across the whole square and rely on this clip to end at the globe's edge.
    // Intersecting keeps any clip the caller has set.
    p.setClipPath(disc, Qt::IntersectClip);
    const QColor ink = faded(tile, 0.45);
    p.setBrush(Qt::NoBrush);
    const QPen thick = strokePen(ink, L), hair = strokePen(ink, 0);
    p.setPen(thick);
    p.drawEllipse(QRectF(g - 0.45 * g, 0, 0.9 * g, w));
    p.setPen(hair);
    p.drawRect(QRectF(g - L / 2, 0, L, w));
    p.setPen(thick);
    for (double k : {0.0, -0.45, 0.45})
        p.drawLine(QPointF(0, g + k * g), QPointF(w, g + k * g));
    p.setPen(hair);
    p.drawEllipse(QRectF(g - 0.9 * g, 0, 1.8 * g, w));
    p.restore();
    const QPointF pin(0.2 * s, -0.16 * s);
    const qreal pd = 0.12 * s, ring = std::max(0.03 * s, 0.8);
    fillCircle(p, pin, pd, rgb(1, 0.32, 0.28));
    p.setPen(strokePen(white(), ring));
    p.drawEllipse(box(pd - ring, pd - ring, pin));
}

} // namespace worldclockbadge

WidgetBadge worldclockBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.19, 0.69, 0.78};
    b.symbol = QStringLiteral("globe.americas.fill");
    b.art = worldclockbadge::globe;
    return b;
}

} // namespace qv
