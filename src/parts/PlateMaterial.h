#pragma once

#include "parts/InsettableShape.h"

#include <QBrush>
#include <QSizeF>

class QPainter;

namespace qv {

// A raised or recessed plate of any insettable shape with a visible depth
// edge, drawn in one pass of at most five fills and one stroke.
struct PlateMaterial {
    InsettableShape shape;
    QBrush style;
    bool raised = true;
    double depth = 2;
    double strength = 1;
    double scale = 2; // the display scale
    // Kept as pixels and copied while it stays the same (a plate painted again
    // every second); within a level of one painted afresh over other content.
    bool kept = false;

    void paint(QPainter& painter, QSizeF size) const;
    // The same over `rect` (its corner as the origin); nothing for an empty one.
    void paintIn(QPainter& painter, const QRectF& rect) const;
};

// A recessed rounded well with quarter grid lines, behind a chart.
struct ChartWell {
    double corner = 10;
    double scale = 2;
    bool whitePlate = false; // the tile is a solid white plate

    static constexpr double outset = 3;
    // The rectangle the well covers around a chart's rectangle.
    static QRectF wellRect(const QRectF& chart) { return chart.adjusted(-outset, -outset, outset, outset); }
    // Grid line heights on device-pixel centres near the quarters of `height`.
    static std::vector<double> gridLines(double height, double scale);

    // Paints the well into `well` (already grown by the outset).
    void paint(QPainter& painter, const QRectF& well) const;
};

// A trimmed circular track behind a ring gauge.
struct RingGroove {
    double lineWidth = 6;
    QColor track = QColor(255, 255, 255, 40);
    double trim = 1; // drawn fraction from 3 o'clock, clockwise
    double rotation = 0; // degrees

    void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace qv
