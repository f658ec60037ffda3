/*
 * Supplies the gradients that light raised and recessed surfaces, and works out the pixel-aligned
 * sizes of a plate. The gradients are built on first use and then shared by reference, so callers
 * must not expect a fresh one.
 */
#include "parts/Material3D.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace qv {

namespace {

QLinearGradient fill(std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient g(0, 0, 0, 1);
    // Stops are fractions of the filled shape's bounding box, so one gradient fits shapes of any
    // size.
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    for (const auto& [at, color] : stops)
        g.setColorAt(at, color);
    return g;
}

QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor black(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }
const QColor clear = QColor::fromRgbF(0, 0, 0, 0);

} // namespace

const QLinearGradient& Material3D::sheenFlat()
{
    static const QLinearGradient g = fill({ { 0, white(0.14) }, { 0.5, white(0.03) }, { 1, clear } });
    return g;
}

const QLinearGradient& Material3D::faceFlat()
{
    static const QLinearGradient g = fill({ { 0, white(0.08) }, { 0.55, clear } });
    return g;
}

const QLinearGradient& Material3D::raisedEdge()
{
    static const QLinearGradient g = fill({ { 0, white(0.6) }, { 0.4, white(0.1) }, { 0.6, clear }, { 1, black(0.3) } });
    return g;
}

const QLinearGradient& Material3D::faceEdge()
{
    static const QLinearGradient g = fill({ { 0, white(0.3) }, { 0.45, clear } });
    return g;
}

const QLinearGradient& Material3D::insetEdge()
{
    static const QLinearGradient g = fill({ { 0, black(0.4) }, { 0.5, black(0) }, { 1, white(0.24) } });
    return g;
}

const QLinearGradient& Material3D::insetFloor()
{
    static const QLinearGradient g = fill({ { 0, black(0.13) }, { 0.45, clear } });
    return g;
}

// Bad or negative numbers fall back to usable ones. For 40 by 20, depth 3.3 and scale 2, a pixel
// is 0.5, depth rounds down to 3, the face is 40 by 17 and the rim 1.5.
Material3D::Profile::Profile(QSizeF size, double wanted, double scale)
{
    const double w = std::max(size.width(), 0.0), h = std::max(size.height(), 0.0);
    pixel = 1 / std::max(std::isfinite(scale) ? scale : 1.0, 1.0);
    const double limited = std::clamp(std::isfinite(wanted) ? wanted : 0.0, 0.0, 0.2 * std::min(w, h));
    depth = pixel * std::floor(limited / pixel);
    face = QRectF(0, 0, w, std::max(h - depth, 0.0));
    const double r = std::max(pixel * std::round(1.5 / pixel), pixel);
    // Needs room for a rim on both sides plus four pixels; otherwise the rim is dropped.
    tooSmall = 4 * pixel + 2 * r > std::min(face.width(), face.height());
    rim = tooSmall ? 0 : r;
}

} // namespace qv
