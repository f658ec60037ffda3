#include "host/GlassSlabEdge.h"

#include "host/GlassPaint.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace qv {

namespace {
constexpr double kAllRound = 0.1;
}

double GlassSlabEdge::pixel(double displayScale)
{
    return 1.0 / std::max(displayScale, 1.0);
}

double GlassSlabEdge::innerInset(double displayScale)
{
    const double px = pixel(displayScale);
    return px * std::round(1.5 / px);
}

void GlassSlabEdge::paint(QPainter& painter, const QRectF& rect, double corner, double rimTop, bool lightGlass,
                          double displayScale)
{
    const double px = pixel(displayScale);
    const QColor clear(0, 0, 0, 0);

    QGradientStops outer{{0, GlassPaint::white(rimTop)}, {0.3, GlassPaint::white(rimTop * 0.25)}, {0.62, clear},
                         {1.0, GlassPaint::black(lightGlass ? 0.24 : 0.16)}};
    GlassPaint::strokeBorder(painter, rect, corner, 1.0, GlassPaint::unitLinear(rect, {0.3, 0}, {0.7, 1}, outer));
    // The lit top alone leaves the sides and the bottom lost on a backdrop
    // the slab's own shade (dark glass on a dark desktop): a faint line of the
    // rim's colour goes all the way round.
    GlassPaint::strokeBorder(painter, rect, corner, 1.0, lightGlass ? GlassPaint::black(kAllRound) : GlassPaint::white(kAllRound));

    const double i = innerInset(displayScale);
    const QRectF inner = rect.adjusted(i, i, -i, -i);
    QGradientStops in{{0, GlassPaint::white(lightGlass ? 0.2 : 0.11)}, {0.3, clear}, {0.8, clear},
                      {1.0, GlassPaint::black(lightGlass ? 0.1 : 0.07)}};
    GlassPaint::strokeBorder(painter, inner, std::max(corner - i, 0.0), px,
                             GlassPaint::unitLinear(inner, {0.3, 0}, {0.7, 1}, in));
}

} // namespace qv
