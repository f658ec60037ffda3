#pragma once

#include <QPainterPath>
#include <QRectF>

namespace qv {

// A shape that can be drawn in any rectangle and inset by an amount:
// what plates, wells and edges are cut from.
struct InsettableShape {
    enum class Kind { rectangle, roundedRectangle, capsule, circle };

    Kind kind = Kind::roundedRectangle;
    double cornerRadius = 0; // rounded rectangles; corners ease into the edges

    static InsettableShape rectangle() { return { Kind::rectangle, 0 }; }
    static InsettableShape rounded(double radius) { return { Kind::roundedRectangle, radius }; }
    static InsettableShape capsule() { return { Kind::capsule, 0 }; }
    static InsettableShape circle() { return { Kind::circle, 0 }; }

    // The outline in `rect`, inset by `inset` on every side (the radius shrinks with it).
    QPainterPath path(const QRectF& rect, double inset = 0) const;

    // Rounded rectangle with continuous-curvature corners.
    static QPainterPath continuousRoundedRect(const QRectF& rect, double radius);
};

} // namespace qv
