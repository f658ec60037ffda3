/*
 * Fills in a badge description whose art callback paints three stars and two discs in white at
 * graded opacities.
 */
#include "widgets/starfield/StarfieldBadge.h"

#include "ui/kit/BadgeArtParts.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace starfieldbadge {

using namespace badgeart;

void sky(QPainter& p, qreal s, const QColor&, const QDateTime&)
{
    // Every measure is a fraction of s, so the picture keeps its proportions at any size; the
    // colour and time arguments go unused.
    p.fillPath(starPath(0.27 * s, {0.42 * s, 0.58 * s}), white());
    p.fillPath(starPath(0.14 * s, {0.74 * s, 0.3 * s}), white(0.9));
    p.fillPath(starPath(0.09 * s, {0.76 * s, 0.74 * s}), white(0.75));
    fillCircle(p, {0.22 * s, 0.22 * s}, 0.05 * s, white(0.8));
    fillCircle(p, {0.5 * s, 0.18 * s}, 0.035 * s, white(0.6));
}

} // namespace starfieldbadge

WidgetBadge starfieldBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.48, 0.32, 0.87};
    b.art = starfieldbadge::sky;
    b.artOnCanvas = true;
    return b;
}

} // namespace qv
