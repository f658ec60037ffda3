/*
 * Builds the three sorts of backdrop source: each function sets `kind` and the fields belonging to
 * it and leaves the rest at their defaults, so `kind` tells which fields have a meaning.
 */
#include "liquid/LiquidBackdropSource.h"

namespace qv {

LiquidBackdropSource LiquidBackdropSource::desktop(LiquidPlacement* placement)
{
    LiquidBackdropSource source;
    source.kind = Kind::desktop;
    source.placement = placement;
    return source;
}

LiquidBackdropSource LiquidBackdropSource::fullScreen(QScreen* screen)
{
    LiquidBackdropSource source;
    source.kind = Kind::fullScreen;
    source.screen = screen;
    return source;
}

LiquidBackdropSource LiquidBackdropSource::fromImage(const QImage& image, double scale, const QString& space)
{
    LiquidBackdropSource source;
    source.kind = Kind::image;
    source.image = image;
    source.scale = scale;
    source.space = space;
    return source;
}

} // namespace qv
