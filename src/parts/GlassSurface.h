#pragma once

#include "look/Theme.h"

#include <QPainterPath>

class QPainter;

namespace qv {

// A glass pane of any shape: a frosted fill for its strength band, a black
// wash, an optional accent wash and an optional lit border, with a soft
// drop shadow. Without a live behind-window blur, each band is a fixed fill.
struct GlassSurface {
    enum class Material { hudWindow, menu, popover };

    Theme theme;
    double strength = 0.5;
    bool tinted = false;
    bool border = true;
    bool reduceTransparency = false;

    static Material material(double strength);
    static double washOpacity(double strength);
    static double borderOpacity(bool reduceTransparency) { return reduceTransparency ? 0.45 : 0.12; }

    void paint(QPainter& painter, const QPainterPath& shape) const;
};

} // namespace qv
