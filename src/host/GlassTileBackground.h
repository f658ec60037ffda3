#pragma once

#include "look/GlassStyle.h"
#include "look/Theme.h"

#include <QRectF>
#include <optional>

class QPainter;

namespace qv {

// The frosted pane behind a tile: a solid slab that fades in from strength
// 0.85, a light or dark frost, a top gradient, the focus wash and the rim.
class GlassTileBackground {
public:
    Theme theme;
    double strength = 0;
    bool clear = false;
    bool focused = false;
    GlassTint tint = GlassTint::automatic;
    double corner = 18;
    bool reduceTransparency = false;
    bool dark = false;
    // Linear luminance of the darkest place behind the pane; none where it
    // was not measured. Light frost is denser over a dark one.
    std::optional<double> backdrop;

    double solidFraction() const;
    double baseOpacity() const;
    double rimTop() const;
    bool lightGlass() const;
    bool darkGlass() const;
    // Opacity of the shadow the pane casts, scaled by how much the pane covers.
    double shadowOpacity() const;

    // Paints the pane into `rect` (shadow included).
    void paint(QPainter& painter, const QRectF& rect, double displayScale) const;
};

} // namespace qv
