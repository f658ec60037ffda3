#pragma once

#include <QColor>
#include <QRectF>
#include <optional>

class QPainter;

namespace qv {

// A bar of capsule segments, lit up to a fraction; the segment the fraction
// reaches into glows. The fill shades from `color` towards `endColor` (or a
// lighter `color`) along the bar.
struct SegmentedProgress {
    double fraction = 0;
    int segments = 1;
    QColor color;
    QColor track;
    std::optional<QColor> endColor;

    struct Geometry {
        int count = 1;
        double gap = 0;
        double width = 0;
    };
    static Geometry geometry(double width, int segments);
    // How far the fill reaches, in segments (0...count).
    static double filled(double fraction, int count);
    // The glowing segment, none when nothing is lit.
    static std::optional<int> leading(double fraction, int count);

    void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace qv
