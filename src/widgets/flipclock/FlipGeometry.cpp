#include "widgets/flipclock/FlipGeometry.h"

#include <algorithm>
#include <cmath>

namespace qv {

FlipFold FlipFold::at(double progress)
{
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    const double a = std::min(2 * p, 1.0);
    const double t = std::clamp(2 * p - 1, 0.0, 1.0);
    FlipFold f;
    f.topAngle = -90 * a * a;
    f.bottomAngle = 90 * (1 - t) * (1 - t);
    f.showsTop = p < 0.5;
    f.showsBottom = !f.showsTop;
    return f;
}

FlipCardGeometry FlipCardGeometry::of(double width, double height, double scale)
{
    auto sane = [](double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; };
    const double w = sane(width);
    const double h = sane(height);
    const double s = std::isfinite(scale) && scale > 0 ? scale : 1.0;
    FlipCardGeometry g;
    g.pixel = 1 / std::max(s, 1.0);
    auto snap = [&](double x) { return std::round(x / g.pixel) * g.pixel; };
    g.seam = std::min(std::max(g.pixel, snap(0.012 * h)), h);
    g.topHeight = std::max(0.0, snap((h - g.seam) * 0.5));
    g.bottomHeight = std::max(0.0, h - g.topHeight - g.seam);
    g.radius = 0.14 * std::min(w, h);
    return g;
}

QTransform FlipCardGeometry::turn(double degrees, double hingeY, double width, double height)
{
    // A rotation about the x axis through the hinge, then a projection from a
    // viewer whose distance follows the card's size (a perspective of 0.42).
    const double r = degrees * M_PI / 180;
    const double distance = std::max({width, height, 1.0}) / 0.42;
    const QTransform projective(1, 0, 0, 0, std::cos(r), -std::sin(r) / distance, 0, 0, 1);
    const double cx = width / 2;
    return QTransform::fromTranslate(-cx, -hingeY) * projective * QTransform::fromTranslate(cx, hingeY);
}

} // namespace qv
