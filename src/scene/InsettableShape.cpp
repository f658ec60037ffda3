/*
 * Builds the outline of a rectangle, rounded rectangle, capsule or circle after moving all four
 * sides inwards by an inset. Rounded rectangles get smooth corners made of cubic curves; the
 * capsule uses Qt's own rounded corners.
 */
#include "scene/InsettableShape.h"

#include <algorithm>
#include <cmath>

namespace qv {

QPainterPath InsettableShape::continuousRoundedRect(const QRectF& rect, double radius)
{
    QPainterPath p;
    // Written as a negated test so that a NaN size also gives the empty path.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return p;
    // Each corner starts 1.28 r from the vertex and bends in two cubic pieces,
    // close to the smooth corner of the desktop look.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2 / 1.28);
    if (r <= 0) {
        p.addRect(rect);
        return p;
    }
    const double e = 1.28 * r;
    const double x0 = rect.left(), y0 = rect.top(), x1 = rect.right(), y1 = rect.bottom();
    auto corner = [&](QPointF v, QPointF along, QPointF next) {
        // along: unit direction towards v on the incoming edge; next: unit direction of the outgoing edge.
        const QPointF a = v - along * e;
        // Midpoint of the corner, where a circular arc of radius r would cross the diagonal. With
        // r = 10 at the top-right vertex (100, 0), the curve runs from (87.2, 0) through (97.071,
        // 2.929) to (100, 12.8). The path must already stand at the first of these points, which
        // the line before each corner ensures.
        const QPointF m = v - along * (0.2929 * r) + next * (0.2929 * r);
        p.cubicTo(v - along * (0.64 * r), v - along * (0.55 * r) + next * (0.02 * r), m);
        p.cubicTo(v + next * (0.55 * r) - along * (0.02 * r), v + next * (0.64 * r), v + next * e);
        Q_UNUSED(a);
    };
    p.moveTo(x0 + e, y0);
    p.lineTo(x1 - e, y0);
    corner(QPointF(x1, y0), QPointF(1, 0), QPointF(0, 1));
    p.lineTo(x1, y1 - e);
    corner(QPointF(x1, y1), QPointF(0, 1), QPointF(-1, 0));
    p.lineTo(x0 + e, y1);
    corner(QPointF(x0, y1), QPointF(-1, 0), QPointF(0, -1));
    p.lineTo(x0, y0 + e);
    corner(QPointF(x0, y0), QPointF(0, -1), QPointF(1, 0));
    p.closeSubpath();
    return p;
}

QPainterPath InsettableShape::path(const QRectF& rect, double inset) const
{
    QPainterPath p;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    if (!(r.width() > 0) || !(r.height() > 0))
        return p;
    switch (kind) {
    case Kind::rectangle:
        p.addRect(r);
        break;
    case Kind::roundedRectangle:
        // Shrinking the radius with the inset keeps nested outlines parallel: radius 20 with inset
        // 5 gives 15, and an inset of 20 or more gives square corners.
        return continuousRoundedRect(r, std::max(cornerRadius - inset, 0.0));
    case Kind::capsule: {
        const double radius = std::min(r.width(), r.height()) / 2;
        p.addRoundedRect(r, radius, radius);
        break;
    }
    case Kind::circle: {
        // The shorter side is the diameter and the circle is centred: in a 100 x 40 rectangle it
        // is 40 wide and starts 30 from the left.
        const double d = std::min(r.width(), r.height());
        p.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    }
    return p;
}

} // namespace qv
