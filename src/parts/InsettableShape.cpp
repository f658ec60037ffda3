/*
 * Turns a shape kind, a rectangle and an inset into a painter path, shrinking the rectangle first
 * and fitting the outline into what remains.
 */
#include "parts/InsettableShape.h"

#include "kit/Drawing.h"

#include <algorithm>
#include <cmath>

namespace qv {

QPainterPath InsettableShape::continuousRoundedRect(const QRectF& rect, double radius)
{
    return kit::continuousRoundedRect(rect, radius);
}

QPainterPath InsettableShape::path(const QRectF& rect, double inset) const
{
    QPainterPath p;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    // Written as negations so that NaN sizes fail too; an inset that uses up the rectangle gives
    // an empty path.
    if (!(r.width() > 0) || !(r.height() > 0))
        return p;
    switch (kind) {
    case Kind::rectangle:
        p.addRect(r);
        break;
    case Kind::roundedRectangle:
        // A radius of 8 inset by 3 becomes 5; inset by 10 it stops at 0.
        return continuousRoundedRect(r, std::max(cornerRadius - inset, 0.0));
    case Kind::capsule: {
        const double radius = std::min(r.width(), r.height()) / 2;
        p.addRoundedRect(r, radius, radius);
        break;
    }
    case Kind::circle: {
        const double d = std::min(r.width(), r.height());
        p.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    }
    return p;
}

} // namespace qv
