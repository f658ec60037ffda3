/*
 * Works out the opacities of a frosted pane from its settings and paints it in layers: shadow,
 * solid slab, frost, top gradient, focus wash, then rim. The figures feed one another: the slab's
 * share thins the gradient, and slab and frost together set the strength of the shadow. They are
 * worked out afresh from the fields at each call.
 */
#include "host/GlassTileBackground.h"

#include "host/GlassPaint.h"
#include "host/GlassSlabEdge.h"
#include "host/TileGlassChoice.h"
#include "kit/Drawing.h"

#include <QPainter>
#include <cmath>
#include <limits>

namespace qv {

namespace {
double clampedStrength(double s)
{
    return s > 0 ? std::min(s, 1.0) : 0.0; // NaN gives 0 too
}
} // namespace

bool GlassTileBackground::lightGlass() const
{
    return TileGlassChoice::lightGlass(tint, dark);
}

bool GlassTileBackground::darkGlass() const
{
    return TileGlassChoice::darkGlass(tint, dark);
}

double GlassTileBackground::solidFraction() const
{
    // Reduced transparency wins over clear, so a pane with both set is fully solid.
    if (reduceTransparency)
        return 1;
    if (clear)
        return 0;
    // Strength 0.925 is halfway through the fade: (0.925 - 0.85) / 0.15 = 0.5.
    return std::clamp((clampedStrength(strength) - 0.85) / 0.15, 0.0, 1.0);
}

double GlassTileBackground::baseOpacity() const
{
    // NaN stands for a backdrop that was not measured.
    return TileGlassChoice::frostOpacity(lightGlass(), darkGlass(), clear, reduceTransparency, clampedStrength(strength),
                                         backdrop.value_or(std::numeric_limits<double>::quiet_NaN()));
}

double GlassTileBackground::rimTop() const
{
    if (lightGlass())
        return focused ? 0.5 : 0.34;
    return focused ? 0.3 : 0.18;
}

double GlassTileBackground::shadowOpacity() const
{
    // What the two layers let through multiplies: a slab of 0.5 under a frost of 0.4 covers 1 -
    // 0.5 * 0.6 = 0.7, giving a shadow of 0.14 unless clear.
    const double coverage = 1 - (1 - solidFraction()) * (1 - baseOpacity());
    // The rim keeps a faint edge shadow even on the thinnest frost.
    return (clear ? 0.14 : 0.2) * std::max(coverage, 0.25);
}

void GlassTileBackground::paint(QPainter& painter, const QRectF& rect, double displayScale) const
{
    const QPainterPath shape = GlassPaint::tileShape(rect, corner);
    const double solid = solidFraction();
    const bool light = lightGlass();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The + 1 keeps this shadow's key apart from the one GlassTileModifier uses for the same size
    // and corner.
    kit::drawShapeShadow(painter, shape, GlassPaint::black(shadowOpacity()), focused ? 9 : 4,
                         QPointF(0, focused ? 4 : 2), GlassPaint::shapeKey(rect, corner) + 1);
    painter.setPen(Qt::NoPen);
    if (solid > 0)
        painter.fillPath(shape, darkGlass() ? GlassPaint::black(solid) : GlassPaint::white(solid));
    painter.fillPath(shape, light ? GlassPaint::white(baseOpacity()) : GlassPaint::black(baseOpacity()));
    const QColor top = light ? GlassPaint::white((1 - solid) * (focused ? 0.14 : 0.09))
                             : GlassPaint::black((1 - solid) * (focused ? 0.06 : 0.03));
    painter.fillPath(shape, GlassPaint::unitLinear(rect, {0.5, 0}, {0.5, 0.5}, {{0, top}, {1, QColor(0, 0, 0, 0)}}));
    if (focused) {
        QColor wash = theme.accent.toQColor();
        wash.setAlphaF(wash.alphaF() * 0.1f);
        painter.setCompositionMode(kit::kPlusLighter);
        painter.fillPath(shape, wash);
        // Back to source over, since the rim's black strokes added as light would darken nothing.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    GlassSlabEdge::paint(painter, rect, corner, rimTop(), light, displayScale);
    painter.restore();
}

} // namespace qv
