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

namespace {

// A well's kept layers copied onto clear pixels leave there the very pixels
// of those copies made once onto clear pixels: they are kept as they are and
// written in place of the three blends, where the pixels under the well are
// still clear (a chart's well is the first thing painted where it lies).
struct KeptWell {
    QString key;
    QRectF bounds;
    QTransform toPicture; // as the layers' own placement: the device transform less the pixels' place
    QSize size;
    QPainter::RenderHints hints;
    QImage pixels;
    QRect held; // the part of `pixels` taken (the well may reach past its picture)
    bool same(const KeptWell& o) const
    {
        return size == o.size && bounds.x() == o.bounds.x() && bounds.y() == o.bounds.y() && bounds.width() == o.bounds.width()
            && bounds.height() == o.bounds.height() && toPicture == o.toPicture && hints == o.hints && key == o.key;
    }
};

constexpr size_t kKeptWells = 8;
thread_local std::vector<KeptWell> t_wells; // newest first
thread_local int t_wellCopies = 0;

// Where the kept layers of a well would be copied one to one: the image the
// painter lays onto, the well's device pixels, and the part of the image the
// painter may touch (its clip, a rectangle at whole pixels). None wherever
// the layers would be painted in place, or the pixels could not be written
// as they are (another device, a shared image, a system clip).
struct WellTarget {
    QImage* image = nullptr;
    QRect pixels;
    QRect open;
    KeptWell wanted;
};

std::optional<WellTarget> wellTarget(QPainter& p, const QString& key, const QRectF& bounds)
{
    QImage* const image = kit::writableTarget(p);
    if (!image || !p.worldTransform().isInvertible() || !std::isfinite(bounds.x()) || !std::isfinite(bounds.y())
        || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return std::nullopt;
    const QTransform device = p.deviceTransform();
    const QRect pixels = device.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > 1'000'000)
        return std::nullopt;
    // Copied one to one only where the layers' copy lands so.
    const QTransform base = p.worldTransform().inverted() * device;
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) * base.inverted());
    const QTransform laid = p.deviceTransform();
    p.restore();
    if (laid.m11() != 1 || laid.m22() != 1 || laid.m12() != 0 || laid.m21() != 0 || laid.m13() != 0 || laid.m23() != 0
        || laid.dx() != pixels.x() || laid.dy() != pixels.y())
        return std::nullopt;
    // One rectangle at whole device pixels, as the layers' copies take it.
    const std::optional<QRect> open = kit::openPixels(p, *image);
    if (!open)
        return std::nullopt;
    return WellTarget{image, pixels, *open,
                      {key, bounds, device * QTransform::fromTranslate(-pixels.x(), -pixels.y()), pixels.size(), p.renderHints(), {}, {}}};
}

} // namespace

int ChartWell::keptCopies()
{
    return t_wellCopies;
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
    const std::vector<KeptLayer> layers{{face}, {rim}, {grid}};
    std::optional<WellTarget> t = writesOntoClear ? wellTarget(p, key, well) : std::nullopt;
    if (!t) {
        paintKeptLayers(p, key, well, layers);
        return;
    }
    const auto found = std::find_if(t_wells.begin(), t_wells.end(), [&](const KeptWell& k) { return k.same(t->wanted); });
    const QRect written = t->pixels & t->open;
    if (found != t_wells.end() && found->held.contains(written.translated(-t->pixels.topLeft()))
        && kit::clearWithin(*t->image, written)) {
        std::rotate(t_wells.begin(), found, found + 1);
        kit::writePixels(*t->image, written, t_wells.front().pixels, t->pixels.topLeft());
        ++t_wellCopies;
        return;
    }
    // The layers' copies onto clear pixels are what the well keeps: taken
    // from the image after a paint that copied them there.
    const bool keeps = found == t_wells.end() && !written.isEmpty() && kit::clearWithin(*t->image, written);
    const int copies = keptLayerCopies();
    paintKeptLayers(p, key, well, layers);
    if (!keeps || keptLayerCopies() == copies)
        return;
    t->wanted.pixels = t->image->copy(t->pixels);
    t->wanted.held = written.translated(-t->pixels.topLeft());
    t_wells.insert(t_wells.begin(), std::move(t->wanted));
    if (t_wells.size() > kKeptWells)
        t_wells.pop_back();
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
