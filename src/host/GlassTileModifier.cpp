/*
 * Decides how a tile's glass looks and paints it in two passes around the content. padding() and
 * background() sort the flags into cases by the order of their tests; contentShadowSpec() builds
 * on the first, and both passes branch on the second. The underlay leaves the liquid itself to a
 * callback and the frosted pane to GlassTileBackground. Painting changes no field, so the passes
 * agree while the fields stay the same between them.
 */
#include "host/GlassTileModifier.h"

#include "host/GlassPaint.h"
#include "host/GlassSlabEdge.h"
#include "host/GlassTileBackground.h"
#include "host/TileGlassChoice.h"
#include "kit/Drawing.h"

#include <QPainter>

namespace qv {

namespace {
quint64 shapeKey(const QRectF& rect, double corner)
{
    return GlassPaint::shapeKey(rect, corner);
}
} // namespace

bool GlassTileModifier::lightGlass() const
{
    return TileGlassChoice::lightGlass(tint, dark);
}

bool GlassTileModifier::darkGlass() const
{
    return TileGlassChoice::darkGlass(tint, dark);
}

GlassTileModifier::Padding GlassTileModifier::padding() const
{
    if (fullBleed)
        return {0, false, false, true};
    // Opaque here means that contentShadowSpec() gives no shadow, whatever shadowAllowed says.
    if (reduceTransparency)
        return {10, clear || liquid, true, true};
    if (clear || liquid)
        return {10, true, false, true};
    // From 0.925 up the content shadow stays on dark glass alone, and from 0.999 the pane counts
    // as opaque and loses it there too. Strength 0.95 on dark glass still has one.
    if (strength >= 0.925)
        return {10, false, strength >= 0.999, darkGlass()};
    return {10, false, false, true};
}

GlassTileModifier::Background GlassTileModifier::background() const
{
    // Liquid yields to two flags: with fullBleed the tile is full bleed, with reduceTransparency
    // alone it is frosted.
    if (liquid && !fullBleed && !reduceTransparency)
        return Background::liquid;
    if (fullBleed)
        return Background::fullBleed;
    if (clear && !liquid && !reduceTransparency)
        return Background::clear;
    return Background::frosted;
}

std::optional<GlassTileModifier::Shadow> GlassTileModifier::contentShadowSpec() const
{
    const Padding p = padding();
    if (!contentShadow || !p.shadowAllowed || p.opaque)
        return std::nullopt;
    // A patterned backdrop takes precedence over see-through glass: a denser, tighter shadow of
    // 0.96 and 1.2 rather than 0.62 and 1.35.
    const double opacity = patternedBackdrop ? 0.96 : p.seeThrough ? 0.62 : 0.35;
    const double radius = patternedBackdrop ? 1.2 : p.seeThrough ? 1.35 : 3;
    return Shadow{GlassPaint::black(opacity), radius, QPointF(0, patternedBackdrop ? 0.5 : 1)};
}

QColor GlassTileModifier::outlineColor(const Theme& theme, const QString& name)
{
    if (name == QLatin1String("white"))
        return GlassPaint::white(0.9);
    if (name == QLatin1String("black"))
        return GlassPaint::black(0.85);
    // Any other name, an unknown one included, falls back to the accent.
    return theme.accent.toQColor();
}

void GlassTileModifier::paintUnderlay(QPainter& painter, const QRectF& rect, double displayScale,
                                      const LiquidPainter& liquidPainter) const
{
    const QPainterPath shape = GlassPaint::tileShape(rect, corner);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    switch (background()) {
    case Background::liquid:
        kit::drawShapeShadow(painter, shape, GlassPaint::black(0.22), focused ? 10 : 6, QPointF(0, focused ? 5 : 3),
                             shapeKey(rect, corner));
        painter.save();
        // The inner save confines this clip to the liquid and the shade, and intersecting keeps a
        // clip the caller has set.
        painter.setClipPath(shape, Qt::IntersectClip);
        if (liquidPainter)
            liquidPainter(painter, rect);
        // One point in on every side, with the corner cut by the same, keeps the shade's curve in
        // step with the edge: corner 18 becomes 17.
        if (lensShade > 0)
            painter.fillPath(GlassPaint::tileShape(rect.adjusted(1, 1, -1, -1), std::max(corner - 1, 0.0)),
                             GlassPaint::black(lensShade));
        painter.restore();
        break;
    case Background::fullBleed:
        kit::drawShapeShadow(painter, shape, GlassPaint::black(0.2), focused ? 12 : 6, QPointF(0, focused ? 5 : 3),
                             shapeKey(rect, corner));
        break;
    case Background::clear:
        painter.fillPath(shape, GlassPaint::white(0.005));
        break;
    case Background::frosted: {
        GlassTileBackground pane;
        pane.theme = theme;
        pane.strength = strength;
        pane.clear = clear;
        pane.focused = focused;
        pane.tint = tint;
        pane.corner = corner;
        pane.reduceTransparency = reduceTransparency;
        pane.dark = dark;
        pane.backdrop = backdrop;
        pane.paint(painter, rect, displayScale);
        break;
    }
    }
    painter.restore();
}

void GlassTileModifier::paintOverlay(QPainter& painter, const QRectF& rect, double displayScale) const
{
    // Full-bleed content would cover a rim painted below it, so its rim goes on top; the frosted
    // pane has its own in the underlay.
    if (background() == Background::fullBleed) {
        const double rimTop = lightGlass() ? (focused ? 0.5 : 0.36) : (focused ? 0.3 : 0.2);
        GlassSlabEdge::paint(painter, rect, corner, rimTop, lightGlass(), displayScale);
    }
    if (outlineWidth > 0)
        GlassPaint::strokeBorder(painter, rect, corner, outlineWidth, outlineColor(theme, outlineColorName));
}

} // namespace qv
