#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <vector>

namespace qv::BadgeRenderer {

// A relief standing on the badge plate: an outline in the plate's unit square
// (centred, y upward, even-odd) extruded up to `front` (in plate units, the
// plate's face at 0.13), with a rounded front edge of radius `chamfer`.
struct Relief {
    QPainterPath path;
    QColor color;
    double roughness = 0.4;
    double front = 0;
    double chamfer = 0;
};

// Renders the rounded, chamfered plate in `plateColor` with its reliefs,
// turned a little towards the viewer, lit by a key light with shadows, a fill
// light and ambient light, with a clear coat on the plate; an orthographic
// view, four samples a pixel. `pixels` square, transparent around the plate;
// null for a size outside 1…4096.
// Without `plate` only the reliefs are drawn, standing as deep behind their
// middle as in front, the unit square filling the picture.
QImage render(const QColor& plateColor, const std::vector<Relief>& reliefs, int pixels, bool plate = true);

} // namespace qv::BadgeRenderer
