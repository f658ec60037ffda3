#include "parts/PlateMaterial.h"

#include "parts/Material3D.h"

#include "kit/Drawing.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QPainterPath strokeArea(const QPainterPath& path, double width)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(Qt::FlatCap);
    s.setJoinStyle(Qt::MiterJoin);
    s.setMiterLimit(10);
    return s.createStroke(path);
}

void fillWith(QPainter& p, const QPainterPath& path, const QBrush& brush, double opacity = 1)
{
    if (path.isEmpty() || opacity <= 0)
        return;
    const double saved = p.opacity();
    p.setOpacity(saved * opacity);
    p.fillPath(path, brush);
    p.setOpacity(saved);
}

} // namespace

void PlateMaterial::paint(QPainter& p, QSizeF size) const
{
    const Material3D::Profile P(size, depth, scale);
    if (!(P.face.width() > 0) || !(P.face.height() > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath face = shape.path(P.face);
    const double lw = std::min({ P.pixel, P.face.width(), P.face.height() });
    const double h = lw / 2;
    const QPainterPath edgeRing = strokeArea(shape.path(P.face, h), lw);

    // A plate's soft rounded ends give several spans a line: in one piece Qt
    // would hand each fill to its painting threads and wait for them.
    const QRectF area = QRectF(QPointF(0, 0), size).adjusted(-lw, -lw, lw, lw + std::max(0.0, P.depth));
    kit::paintAreaInBands(p, area, [&] {
        if (P.depth > 0)
            fillWith(p, edgeRing.translated(0, P.depth), Material3D::raisedEdge(), strength * 0.55);
        fillWith(p, face, style);
        fillWith(p, face, raised ? Material3D::sheenFlat() : Material3D::insetFloor());
        fillWith(p, edgeRing, raised ? Material3D::raisedEdge() : Material3D::insetEdge());
        if (raised && !P.tooSmall) {
            fillWith(p, shape.path(P.face, P.rim), Material3D::faceFlat());
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QBrush(Material3D::faceEdge()), lw, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.drawPath(shape.path(P.face, P.rim + h));
        }
    }, 8);
    p.restore();
}

std::vector<double> ChartWell::gridLines(double height, double scale)
{
    const double px = 1 / std::max(std::isfinite(scale) ? scale : 1.0, 1.0);
    std::vector<double> ys;
    for (int k = 1; k <= 3; ++k)
        ys.push_back(px / 2 + px * std::floor(k * height / (4 * px)));
    return ys;
}

void ChartWell::paint(QPainter& p, const QRectF& well) const
{
    if (!(well.width() > 0) || !(well.height() > 0))
        return;
    const double px = 1 / std::max(std::isfinite(scale) ? scale : 1.0, 1.0);
    const QColor ink = whitePlate ? Qt::black : Qt::white;
    auto inkAt = [&](double a) {
        QColor c = ink;
        c.setAlphaF(float(a));
        return c;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF local(0, 0, well.width(), well.height());
    p.translate(well.topLeft());
    p.fillPath(InsettableShape::continuousRoundedRect(local, corner), inkAt(whitePlate ? 0.025 : 0.035));

    QLinearGradient border(0, 0, 0, 1);
    border.setCoordinateMode(QGradient::ObjectBoundingMode);
    border.setColorAt(0, inkAt(0.1));
    border.setColorAt(1, inkAt(0.22));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(border), px));
    p.drawPath(InsettableShape::rounded(corner).path(local, px / 2));

    p.setPen(QPen(inkAt(whitePlate ? 0.1 : 0.07), px, Qt::SolidLine, Qt::FlatCap));
    for (double y : gridLines(local.height(), scale))
        p.drawLine(QPointF(6, y), QPointF(local.width() - 6, y));
    p.restore();
}

void RingGroove::paint(QPainter& p, const QRectF& rect) const
{
    const double t = std::clamp(std::isfinite(trim) ? trim : 0.0, 0.0, 1.0);
    const double d = std::min(rect.width(), rect.height());
    if (!(d > 0) || t <= 0 || !(lineWidth > 0))
        return;
    const QPointF c = rect.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c);
    p.rotate(std::isfinite(rotation) ? rotation : 0);
    QPainterPath arc;
    const QRectF circle(-d / 2, -d / 2, d, d);
    arc.arcMoveTo(circle, 0);
    // Qt's arcs turn counter-clockwise for positive spans: a negative span runs clockwise on screen.
    arc.arcTo(circle, 0, -360 * t);
    QPen pen(track, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.restore();
}

} // namespace qv
