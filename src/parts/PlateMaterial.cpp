#include "parts/PlateMaterial.h"

#include "parts/KeptLayers.h"
#include "parts/Material3D.h"

#include "kit/Drawing.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

namespace {

// The plate's fill as a key, for the fills a key can name in full.
std::optional<QString> brushKey(const QBrush& brush)
{
    if (brush.style() == Qt::SolidPattern)
        return QString::number(brush.color().rgba64(), 16);
    const QGradient* g = brush.gradient();
    if (brush.style() != Qt::LinearGradientPattern || !g || !brush.transform().isIdentity())
        return std::nullopt;
    const auto* linear = static_cast<const QLinearGradient*>(g);
    QString key = QStringLiteral("lin|%1,%2,%3,%4|%5|%6")
                      .arg(linear->start().x())
                      .arg(linear->start().y())
                      .arg(linear->finalStop().x())
                      .arg(linear->finalStop().y())
                      .arg(int(g->coordinateMode()))
                      .arg(int(g->spread()));
    for (const auto& [at, color] : g->stops())
        key += QStringLiteral("|%1:%2").arg(at).arg(color.rgba64(), 0, 16);
    return key;
}

} // namespace

void PlateMaterial::paintIn(QPainter& painter, const QRectF& rect) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    paint(painter, rect.size());
    painter.restore();
}

void PlateMaterial::paint(QPainter& p, QSizeF size) const
{
    const Material3D::Profile P(size, depth, scale);
    if (!(P.face.width() > 0) || !(P.face.height() > 0))
        return;
    const double lw = std::min({ P.pixel, P.face.width(), P.face.height() });
    const double h = lw / 2;
    const QRectF area = QRectF(QPointF(0, 0), size).adjusted(-lw, -lw, lw, lw + std::max(0.0, P.depth));
    const auto draw = [&](QPainter& q) {
        q.save();
        q.setRenderHint(QPainter::Antialiasing);
        const QPainterPath face = shape.path(P.face);
        const QPainterPath edgeRing = strokeArea(shape.path(P.face, h), lw);
        // A plate's soft rounded ends give several spans a line: in one piece Qt
        // would hand each fill to its painting threads and wait for them.
        kit::paintAreaInBands(q, area, [&] {
            if (P.depth > 0)
                fillWith(q, edgeRing.translated(0, P.depth), Material3D::raisedEdge(), strength * 0.55);
            fillWith(q, face, style);
            fillWith(q, face, raised ? Material3D::sheenFlat() : Material3D::insetFloor());
            fillWith(q, edgeRing, raised ? Material3D::raisedEdge() : Material3D::insetEdge());
            if (raised && !P.tooSmall) {
                fillWith(q, shape.path(P.face, P.rim), Material3D::faceFlat());
                q.setBrush(Qt::NoBrush);
                q.setPen(QPen(QBrush(Material3D::faceEdge()), lw, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
                q.drawPath(shape.path(P.face, P.rim + h));
            }
        }, 8);
        q.restore();
    };
    const auto fill = kept ? brushKey(style) : std::nullopt;
    if (!fill) {
        draw(p);
        return;
    }
    const QString key = kit::keptKey(QLatin1StringView("plate|"), int(shape.kind), shape.cornerRadius, size.width(),
                                     size.height(), int(raised), depth, strength, scale)
        + *fill;
    kit::drawKept(p, key, area, draw);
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
    auto inkAt = [ink](double a) {
        QColor c = ink;
        c.setAlphaF(float(a));
        return c;
    };
    const QRectF local(0, 0, well.width(), well.height());
    // A chart's well is the same every reading: its face, rim and grid lines
    // are kept and copied. The rim is stroked a segment at a time, its joins
    // blended twice: copied, those few pixels round a level apart from the
    // rim painted in place, for a fraction of its stroke.
    const auto face = [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(well.topLeft());
        q.fillPath(InsettableShape::continuousRoundedRect(local, corner), inkAt(whitePlate ? 0.025 : 0.035));
    };
    // A thin line of a gradient blends through Qt's spans onto any pixels,
    // as onto a shadow's mask.
    const auto rim = [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(well.topLeft());
        QLinearGradient border(0, 0, 0, 1);
        border.setCoordinateMode(QGradient::ObjectBoundingMode);
        border.setColorAt(0, inkAt(0.1));
        border.setColorAt(1, inkAt(0.22));
        q.setBrush(Qt::NoBrush);
        q.setPen(QPen(QBrush(border), px));
        q.drawPath(InsettableShape::rounded(corner).path(local, px / 2));
    };
    // Thin lines of a plain colour: on a shadow's mask taken through 32-bit
    // pixels they blend as on the mask itself.
    const auto grid = [&](QPainter& painter) {
        kit::drawAsOnMask(painter, [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.translate(well.topLeft());
            q.setPen(QPen(inkAt(whitePlate ? 0.1 : 0.07), px, Qt::SolidLine, Qt::FlatCap));
            for (double y : gridLines(local.height(), scale))
                q.drawLine(QPointF(6, y), QPointF(local.width() - 6, y));
        });
    };
    const QString key = kit::keptKey(QLatin1StringView("well|"), corner, scale, whitePlate, well.width(), well.height());
    paintKeptLayers(p, key, well, {{face}, {rim}, {grid}});
}

void RingGroove::paint(QPainter& p, const QRectF& rect) const
{
    const double t = std::clamp(std::isfinite(trim) ? trim : 0.0, 0.0, 1.0);
    const double d = std::min(rect.width(), rect.height());
    if (!(d > 0) || t <= 0 || !(lineWidth > 0))
        return;
    const QPointF c = rect.center();
    const double turn = std::isfinite(rotation) ? rotation : 0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c);
    p.rotate(turn);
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
