#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <functional>

class QPainter;

namespace qv {

// The outline of the laptop's base: square top corners with a smooth thumb
// recess in the middle of the top edge, rounded bottom corners of radius
// R = min(0.01 width, 0.45 height).
struct LaptopBaseShape {
    double recessWidth = 0;
    double recessDepth = 0;
    static double cornerRadius(const QRectF& rect);
    QPainterPath path(const QRectF& rect) const;

    // Only the top edge with the recess, left open, stopping 0.4 % of the
    // width short of both ends (the front lip's highlight).
    struct TopEdge {
        double recessWidth = 0;
        double recessDepth = 0;
        QPainterPath path(const QRectF& rect) const;
    };
};

// A light-grey laptop seen from the front, lid open, drawn around a screen's
// content: lid and bezel, a notch with a camera, the content cut to the
// screen's shape, a glare, the hinge, the base with its recess and feet, and
// a soft floor shadow. Every measure is a fraction of the screen's width W,
// with minimums for thin lines on small screens. No state, no text.
class LaptopFrame {
public:
    struct Measures {
        double W = 0, H = 0;
        double rim = 0;           // max(0.003 W, 1.5)
        double bezel = 0;         // 0.0167 W
        double lidWidth = 0;      // W + 2 (bezel + rim)
        double lidHeight = 0;     // H + bezel + 0.03 W + 2 rim
        double outerRadius = 0;   // 0.029 W
        double innerRadius = 0;   // outer − rim
        double notchHeight = 0;   // 0.0215 W
        double notchWidth = 0;    // 0.125 W
        double camera = 0;        // 0.3 notch height
        double hingeHeight = 0;   // 0.0085 W
        double baseHeight = 0;    // 0.0255 W
        double baseWidth = 0;     // 1.004 lid width
        double screenTopRadius = 0;    // 0.0125 W
        double screenBottomRadius = 0; // 0.004 W
        double screenRimLine = 0;      // max(0.0014 W, 1)
        double screenRimBlur = 0;      // max(0.0008 W, 0.5)
        double bezelLine = 0;          // max(0.0006 W, 0.6)
        double baseLine = 0;           // max(0.0006 W, 0.6)
        double topEdgeLine = 0;        // max(0.0013 W, 0.8)
        QSizeF size;                   // the whole drawing: base width × (lid + hinge + base)
        QRectF screenRect;             // the content, in the drawing's points
    };
    static Measures measures(const QSizeF& screen);

    using Content = std::function<void(QPainter& painter, const QRectF& screen)>;
    // Draws the laptop with its top-left corner at `origin`; `content` draws
    // the screen into the rectangle it is given, cut to the screen's shape.
    static void paint(QPainter& painter, const QPointF& origin, const QSizeF& screen, const Content& content);
    // The screen's uneven rounded outline (top radii 0.0125 W, bottom 0.004 W).
    static QPainterPath screenShape(const QRectF& rect, double topRadius, double bottomRadius);
};

} // namespace qv
