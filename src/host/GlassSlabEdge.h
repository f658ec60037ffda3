#pragma once

#include <QRectF>

class QPainter;

namespace qv {

// The lit rim of a glass slab: an outer stroke and a hairline inner stroke,
// both snapped to device pixels.
class GlassSlabEdge {
public:
    // One device pixel in points, and the inner rim's inset (1.5 points
    // rounded to whole pixels, halves away from zero).
    static double pixel(double displayScale);
    static double innerInset(double displayScale);

    static void paint(QPainter& painter, const QRectF& rect, double corner, double rimTop, bool lightGlass,
                      double displayScale);
};

} // namespace qv
