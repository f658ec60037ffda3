/*
 * Draws a cat's face in fractions of the side `s`, so that it scales with the badge, and sets that
 * function as the badge's art. The order of painting matters: the head goes over the bases of the
 * ears, and the eyes, whiskers and nose go over the head.
 */
#include "widgets/companion/CompanionBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace companionbadge {

using namespace badgeart;

void catFace(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    const auto triangle = [s](QPointF a, QPointF b, QPointF c) {
        QPainterPath path;
        path.moveTo(a * s);
        path.lineTo(b * s);
        path.lineTo(c * s);
        path.closeSubpath();
        return path;
    };
    for (int side : {-1, 1}) {
        // Mirrors the ears about the middle at 0.5: the tip lies at 0.5 - 0.25 = 0.25 on the left
        // and at 0.75 on the right.
        const double k = side;
        p.fillPath(triangle({0.5 + 0.06 * k, 0.3}, {0.5 + 0.25 * k, 0.16}, {0.5 + 0.29 * k, 0.42}), white());
        p.fillPath(triangle({0.5 + 0.13 * k, 0.33}, {0.5 + 0.23 * k, 0.24}, {0.5 + 0.25 * k, 0.37}), faded(tile, 0.35));
    }
    QPainterPath head;
    head.addEllipse(box(0.62 * s, 0.52 * s, {0.5 * s, 0.57 * s}));
    p.fillPath(head, white());
    // Below a side of about 36 the scaled width would fall under 0.8, so it stops there and the
    // whiskers stay visible.
    const qreal whisker = std::max(0.022 * s, 0.8);
    for (int side : {-1, 1}) {
        fillCapsule(p, box(0.07 * s, 0.1 * s, {0.5 * s + 0.12 * s * side, 0.545 * s}), tile);
        for (const auto& [turn, y] : {std::pair{8.0, 0.13}, std::pair{-8.0, 0.18}}) {
            p.save();
            p.translate(0.5 * s + 0.3 * s * side, 0.5 * s + y * s);
            // The side's sign mirrors the slant: the upper whisker turns by 8 degrees on the right
            // and by -8 on the left.
            p.rotate(turn * side);
            fillCapsule(p, box(0.17 * s, whisker), faded(tile, 0.45));
            p.restore();
        }
    }
    p.fillPath(triangle({0.46, 0.55}, {0.54, 0.55}, {0.5, 0.6}), rgb(1, 0.52, 0.56));
}

} // namespace companionbadge

WidgetBadge companionBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.96, 0.62, 0.34};
    b.art = companionbadge::catFace;
    b.artOnCanvas = true;
    return b;
}

} // namespace qv
