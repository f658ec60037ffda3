/*
 * Draws the miniature thermometer on the sensors badge and packs it with a tile colour into a
 * WidgetBadge. sensorsBadge() hands over the painter as a function, and all its measures derive
 * from the size s it is called with.
 */
#include "widgets/sensors/SensorsBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QDateTime>
#include <QPainter>
#include <algorithm>

namespace qv {

namespace sensorsbadge {

using namespace badgeart;

void thermometer(QPainter& p, qreal s, const QColor& tile, const QDateTime&)
{
    fillCapsule(p, box(0.15 * s, 0.5 * s, {0, -0.04 * s}), white());
    fillCircle(p, {0, 0.2 * s}, 0.28 * s, white());
    // The inner tube and bulb repeat the outer shapes at a smaller size in the tile colour, so
    // they must come after the white ones.
    fillCapsule(p, box(0.06 * s, 0.24 * s, {0, 0.06 * s}), tile);
    fillCircle(p, {0, 0.2 * s}, 0.1736 * s, tile);
    // The floor of 1.0 keeps the marks visible on small badges: at s = 20, 0.03 * s would be just
    // 0.6.
    const qreal mark = std::max(0.03 * s, 1.0), gap = 0.05 * s;
    const qreal stack = 3 * mark + 2 * gap;
    for (int i = 0; i < 3; ++i)
        fillCapsule(p, QRectF(0.17 * s - 0.05 * s, -0.1 * s - stack / 2 + i * (mark + gap), 0.1 * s, mark), white(0.9));
}

} // namespace sensorsbadge

WidgetBadge sensorsBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.95, 0.42, 0.28};
    b.art = sensorsbadge::thermometer;
    return b;
}

} // namespace qv
