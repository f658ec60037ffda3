#pragma once

#include "model/WidgetSize.h"

#include <QColor>
#include <QSizeF>
#include <QVariant>

namespace qv {

class Layer;

// The starfield as a layer tree whose repeating animations move it by
// themselves: the same clouds, stars and shooting stars as the canvas, from
// the same hash, tables and inks (StarfieldSky), so both agree at any scene
// time within the first twenty shooting-star periods, after which the layer
// scene's shooting stars repeat.
struct StarfieldCAScene {
    WidgetSize size = WidgetSize::wide;
    bool useAccent = false;
    QColor accent;
    double density = 1;
    bool whitePlate = false;
    bool natural = true;
    // A still sky: the tree holds no shooting star, in either look.
    bool still = false;

    // Equal keys are the same picture: the size's name, the flags, the
    // density, a hash of the accent in sRGB (0 for none) and stillness.
    QVariant key() const;
    // Adds the clouds, then the natural sky or one container per star and one
    // layer per shooting-star slot (none when still), to `root`; removes nothing. Nothing for a
    // tile of a point or less.
    void build(Layer& root, QSizeF area, double scale) const;

    static constexpr int slotCount = 20;
};

} // namespace qv
