/*
 * Paints a pane in layers from the shadow up to the border. The strength selects a fill band and
 * also sets the black wash over it, both through the same clamping. With reduced transparency the
 * theme's surface colour replaces fill, wash and tint, while shadow and border remain.
 */
#include "parts/GlassSurface.h"

#include "host/GlassPaint.h"
#include "kit/Drawing.h"

#include <QPainter>
#include <cmath>

namespace qv {

namespace {
// NaN fails the comparison and becomes 0, like negative strengths.
double clamped(double s)
{
    return s > 0 ? std::min(s, 1.0) : 0.0;
}

// The stand-in fills of the three materials, from the darkest to the lightest.
QColor materialFill(GlassSurface::Material m)
{
    switch (m) {
    case GlassSurface::Material::hudWindow: return QColor(28, 28, 32, 150);
    case GlassSurface::Material::menu: return QColor(44, 44, 50, 190);
    case GlassSurface::Material::popover: return QColor(56, 56, 62, 225);
    }
    return {};
}
} // namespace

GlassSurface::Material GlassSurface::material(double strength)
{
    const double s = clamped(strength);
    // Each limit belongs to the band above it: 0.34 is already menu, and so is the default 0.5.
    if (s < 0.34)
        return Material::hudWindow;
    if (s < 0.67)
        return Material::menu;
    return Material::popover;
}

double GlassSurface::washOpacity(double strength)
{
    // The wash thins from 0.32 at strength 0 to 0.24 at 0.5, then stays at 0.2 from 0.75 on.
    return std::max(0.32 - 0.16 * clamped(strength), 0.2);
}

void GlassSurface::paint(QPainter& painter, const QPainterPath& shape) const
{
    if (shape.isEmpty())
        return;
    const QRectF b = shape.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    kit::drawShapeShadow(painter, shape, GlassPaint::black(0.3), 22, QPointF(0, 9),
                         GlassPaint::shapeKey(b, 0) ^ 0x51f5ull);
    if (reduceTransparency) {
        painter.fillPath(shape, theme.surface.toQColor());
    } else {
        painter.fillPath(shape, materialFill(material(strength)));
        painter.fillPath(shape, GlassPaint::black(washOpacity(strength)));
        if (tinted) {
            QColor accent = theme.accent.toQColor();
            accent.setAlphaF(accent.alphaF() * 0.05f);
            painter.fillPath(shape, accent);
            // Read the theme colour afresh, since the first pass has already lowered the alpha of
            // this copy.
            accent = theme.accent.toQColor();
            accent.setAlphaF(accent.alphaF() * 0.15f);
            // Overlay blends with what lies beneath, so this pass must follow the fill and the
            // wash.
            painter.setCompositionMode(QPainter::CompositionMode_Overlay);
            painter.fillPath(shape, accent);
            // Back to normal blending, or the border would be overlaid as well.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    if (border) {
        // A one-point stroke inside the outline: clip to the shape and stroke it twice as wide.
        painter.setClipPath(shape, Qt::IntersectClip);
        // The light is strongest at the top edge and fades out at half the height.
        QPen pen(GlassPaint::unitLinear(b, {0.5, 0}, {0.5, 0.5},
                                        {{0, GlassPaint::white(borderOpacity(reduceTransparency))}, {1, QColor(0, 0, 0, 0)}}),
                 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

} // namespace qv
