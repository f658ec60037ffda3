/*
 * Works out how a flip looks from a single progress number, with nothing stored between calls.
 * FlipFold::at gives the angles, FlipCardGeometry::of the hinge and FlipCardGeometry::turn the
 * perspective; showsAnew and flapRows combine all three, so both rest on the same geometry.
 */
#include "widgets/flipclock/FlipGeometry.h"

#include <algorithm>
#include <cmath>

namespace qv {

FlipFold FlipFold::at(double progress)
{
    // NaN is caught first because clamp would pass it on. At 0.25 the upper flap stands at -90 ×
    // 0.5² = -22.5°, at 0.75 the lower one at 90 × 0.5² = 22.5°.
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    const double a = std::min(2 * p, 1.0);
    const double t = std::clamp(2 * p - 1, 0.0, 1.0);
    FlipFold f;
    f.topAngle = -90 * a * a;
    f.bottomAngle = 90 * (1 - t) * (1 - t);
    // At exactly 0.5 the lower flap is the one drawn, edge-on at 90°.
    f.showsTop = p < 0.5;
    f.showsBottom = !f.showsTop;
    return f;
}

int FlipFold::shade(double progress)
{
    const FlipFold f = at(progress);
    const double angle = f.showsTop ? f.topAngle : f.bottomAngle;
    // Grows with the sine of the tilt: 0 for a flat flap, 31 at 22.5°, and at most 82 (0.32 × 255)
    // edge-on.
    return int(std::lround(std::min(1.0, 0.32 * std::abs(std::sin(angle * M_PI / 180))) * 255));
}

bool FlipFold::showsAnew(double from, double to, double width, double height, double scale)
{
    const FlipFold a = at(from);
    const FlipFold b = at(to);
    // Past this test both frames show the same flap, so one hinge and one free edge serve for both
    // below. The negated comparison also lets a NaN `to` count as new.
    if (a.showsTop != b.showsTop || !(to < 1) || std::abs(shade(to) - shade(from)) >= 8)
        return true;
    const FlipCardGeometry g = FlipCardGeometry::of(width, height, scale);
    const double s = std::isfinite(scale) && scale > 0 ? scale : 1.0;
    const double hinge = a.showsTop ? g.topHeight : g.topHeight + g.seam;
    const double edge = a.showsTop ? 0 : height;
    const QTransform before = FlipCardGeometry::turn(a.showsTop ? a.topAngle : a.bottomAngle, hinge, width, height);
    const QTransform after = FlipCardGeometry::turn(b.showsTop ? b.topAngle : b.bottomAngle, hinge, width, height);
    // Perspective shifts the free edge sideways as well as up or down, so its two corners are
    // measured by full distance.
    for (const double x : {0.0, width}) {
        const QPointF moved = after.map(QPointF(x, edge)) - before.map(QPointF(x, edge));
        // Written as a negation so that a NaN distance draws the frame instead of dropping it.
        if (!(std::hypot(moved.x(), moved.y()) * s < 1))
            return true;
    }
    return false;
}

QPointF FlipFold::flapRows(double progress, double width, double height, double scale)
{
    const FlipFold f = at(progress);
    const FlipCardGeometry g = FlipCardGeometry::of(width, height, scale);
    // The turn keeps each row a row: the hinge stays, the free edge moves.
    const double hinge = f.showsTop ? g.topHeight : g.topHeight + g.seam;
    const double edge = f.showsTop ? 0 : std::isfinite(height) ? height : 0;
    const QTransform turn = FlipCardGeometry::turn(f.showsTop ? f.topAngle : f.bottomAngle, hinge, width, height);
    const double moved = turn.map(QPointF(0, edge)).y();
    // The hinge is the lower row of the upper flap but the upper row of the lower flap, hence the
    // sorting.
    return {std::min(hinge, moved), std::max(hinge, moved)};
}

FlipCardGeometry FlipCardGeometry::of(double width, double height, double scale)
{
    auto sane = [](double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; };
    const double w = sane(width);
    const double h = sane(height);
    const double s = std::isfinite(scale) && scale > 0 ? scale : 1.0;
    FlipCardGeometry g;
    // A scale below 1 still gives a pixel of one point, never more.
    g.pixel = 1 / std::max(s, 1.0);
    auto snap = [&](double x) { return std::round(x / g.pixel) * g.pixel; };
    // At least one pixel, but never taller than the card. A height of 100 at scale 2 gives a seam
    // of round(2.4) × 0.5 = 1 and halves of 49.5 each.
    g.seam = std::min(std::max(g.pixel, snap(0.012 * h)), h);
    g.topHeight = std::max(0.0, snap((h - g.seam) * 0.5));
    // Takes the remainder unsnapped, so the two halves and the seam add up to the height.
    g.bottomHeight = std::max(0.0, h - g.topHeight - g.seam);
    g.radius = 0.14 * std::min(w, h);
    return g;
}

QTransform FlipCardGeometry::turn(double degrees, double hingeY, double width, double height)
{
    // A rotation about the x axis through the hinge, then a projection from a
    // viewer whose distance follows the card's size (a perspective of 0.42).
    const double r = degrees * M_PI / 180;
    // The floor of 1 keeps the distance above zero for an empty card; a 100-point card is seen
    // from about 238 points.
    const double distance = std::max({width, height, 1.0}) / 0.42;
    const QTransform projective(1, 0, 0, 0, std::cos(r), -std::sin(r) / distance, 0, 0, 1);
    const double cx = width / 2;
    // Qt applies the leftmost factor first: the hinge moves to the origin, where the projection
    // leaves it fixed, and then back.
    return QTransform::fromTranslate(-cx, -hingeY) * projective * QTransform::fromTranslate(cx, hingeY);
}

} // namespace qv
