/*
 * Draws the miniature moon of the badge and fills in the record that carries it. The drawing takes
 * phase and lit share from MoonMath for the given moment, builds the lit outline from a half disc
 * and an ellipse, then lays spots, a rim and a twinkle over it. The record's clock stamp reads the
 * same two values, so it follows what the picture shows.
 */
#include "widgets/moon/MoonBadge.h"

#include "ui/kit/BadgeArtParts.h"
#include "time/MoonMath.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace moonbadge {

using namespace badgeart;

void moon(QPainter& p, qreal s, const QColor& tile, const QDateTime& now)
{
    const qreal D = 0.62 * s, m = D / 2;
    const MoonMath::Illumination light = MoonMath::illumination(now);
    const BadgeArt::MoonShape shape = BadgeArt::moonShape(light.phase, light.fraction);
    QPainterPath disc;
    disc.addEllipse(box(D, D));
    p.fillPath(disc, QColor::fromRgbF(0, 0, 0, 0.28f));
    if (shape.form != BadgeArt::MoonForm::dark) {
        // The half disc runs from the top clockwise through the right side. A gibbous moon adds
        // the ellipse to it, the other lit forms cut it out. With s = 100, m is 31; a
        // shape.ellipse of 0.5 gives e = 15.5, so the lit part is 46.5 wide at the middle when
        // gibbous and 15.5 otherwise.
        QPainterPath half;
        half.moveTo(0, -m);
        half.arcTo(box(D, D), 90, -180);
        half.closeSubpath();
        QPainterPath ellipse;
        const qreal e = m * shape.ellipse;
        ellipse.addEllipse(QRectF(-e, -m, 2 * e, D));
        QPainterPath lit = shape.form == BadgeArt::MoonForm::gibbous ? half.united(ellipse) : half.subtracted(ellipse);
        if (shape.mirrored)
            lit = QTransform::fromScale(-1, 1).map(lit);
        p.fillPath(lit, rgb(1, 0.97, 0.86));
    }
    p.save();
    p.setClipPath(disc, Qt::IntersectClip);
    fillCircle(p, {-0.16 * D, -0.12 * D}, 0.26 * D, faded(tile, 0.24));
    fillCircle(p, {0.14 * D, 0.1 * D}, 0.17 * D, faded(tile, 0.2));
    fillCircle(p, {-0.06 * D, 0.26 * D}, 0.11 * D, faded(tile, 0.16));
    p.restore();
    p.setPen(strokePen(white(0.35), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box(D - 0.5, D - 0.5));
    // The twinkle: a four-pointed star in the box the symbol takes at 0.16s.
    const qreal R = 0.08 * s;
    p.fillPath(starPath(R, {m - R + 0.12 * s, -m + R - 0.1 * s}), white(0.9));
}

} // namespace moonbadge

WidgetBadge moonBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.31, 0.29, 0.68};
    b.symbol = QStringLiteral("moon.fill");
    b.art = moonbadge::moon;
    b.clockStamp = [](const QDateTime& now) {
        // Phase 0.25 with half the face lit gives "250/500".
        const MoonMath::Illumination light = MoonMath::illumination(now);
        // A thousandth of the cycle is well under a pixel at any badge size.
        return QStringLiteral("%1/%2").arg(std::lround(light.phase * 1000)).arg(std::lround(light.fraction * 1000));
    };
    b.live = true;
    return b;
}

} // namespace qv
