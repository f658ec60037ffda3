#include "parts/Sphere3D.h"

#include "host/GlassPaint.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qv {

QRectF Sphere3D::circleIn(const QRectF& frame)
{
    const double d = std::max(0.0, std::min(frame.width(), frame.height()));
    QRectF c(0, 0, d, d);
    c.moveCenter(frame.center());
    return c;
}

void Sphere3D::paint(QPainter& painter, const QRectF& frame, const QBrush& fill)
{
    const QRectF c = circleIn(frame);
    if (c.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(c);

    const double r = c.width() / 2;
    QRadialGradient highlight(c.left() + 0.36 * c.width(), c.top() + 0.28 * c.height(), 0.8 * r);
    highlight.setStops({{0, GlassPaint::white(0.8)}, {0.14 / 0.8, GlassPaint::white(0.65)},
                        {0.30 / 0.8, GlassPaint::white(0.18)}, {0.62 / 0.8, QColor(0, 0, 0, 0)}, {1, QColor(0, 0, 0, 0)}});
    painter.setBrush(highlight);
    painter.drawEllipse(c);

    // The shared raised edge: bright along the top, dark along the bottom.
    QLinearGradient edge(c.topLeft(), c.bottomLeft());
    edge.setStops({{0, GlassPaint::white(0.6)}, {0.4, GlassPaint::white(0.1)}, {0.6, QColor(0, 0, 0, 0)},
                   {1, GlassPaint::black(0.3)}});
    QPen pen(QBrush(edge), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c.adjusted(0.25, 0.25, -0.25, -0.25));
    painter.restore();
}

namespace {

// A ball's pixels as painted onto clear ones at one device placement.
struct KeptBall {
    QRectF frame;
    QRgb fill = 0;
    QTransform device;
    QPainter::RenderHints hints;
    QRect pixels; // where they lie on the device
    QImage picture;
    bool same(const KeptBall& o) const
    {
        return fill == o.fill && frame.x() == o.frame.x() && frame.y() == o.frame.y() && frame.width() == o.frame.width()
            && frame.height() == o.frame.height() && device == o.device && hints == o.hints;
    }
};

// A tile's few balls at the places a reading's layouts give them.
constexpr size_t kKeptBalls = 24;
thread_local std::vector<KeptBall> t_balls; // newest first
thread_local int t_ballCopies = 0;

// The pixels the painter lays onto (a widget's painting is redirected to
// its window's or its effect's picture) are 32-bit premultiplied ones.
bool raster32(const QPainter& p)
{
    QPaintEngine* e = p.paintEngine();
    const QPaintDevice* d = e && e->type() == QPaintEngine::Raster ? e->paintDevice() : nullptr;
    return d && d->devType() == QInternal::Image && static_cast<const QImage*>(d)->format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

void Sphere3D::paintOntoClear(QPainter& painter, const QRectF& frame, const QColor& fill)
{
    const QTransform device = painter.deviceTransform();
    const QRectF c = circleIn(frame);
    if (c.isEmpty())
        return;
    if (!raster32(painter) || device.type() > QTransform::TxScale || !device.isInvertible() || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || !std::isfinite(c.x()) || !std::isfinite(c.y())
        || !std::isfinite(c.width())) {
        paint(painter, frame, QBrush(fill));
        return;
    }
    // The ink stays within the pixels the circle touches; one more round them.
    const QRect pixels = device.mapRect(c).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (pixels.left() < 0 || pixels.top() < 0 || qint64(pixels.right()) * pixels.bottom() > 4'000'000) {
        paint(painter, frame, QBrush(fill));
        return;
    }
    KeptBall wanted{frame, fill.rgba(), device, painter.renderHints(), pixels, {}};
    auto found = std::find_if(t_balls.begin(), t_balls.end(), [&](const KeptBall& k) { return k.same(wanted); });
    if (found == t_balls.end()) {
        // Painted at the very device coordinates it lies at: the same blends
        // as painted in place onto clear pixels, level for level (a picture
        // of its own corner would place its gradients apart).
        QImage whole(pixels.right() + 1, pixels.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
        // Only the pixels copied out are cleared: the ball inks nothing
        // beyond them, and the rest of the picture is never touched.
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            std::memset(whole.scanLine(y) + qsizetype(pixels.left()) * 4, 0, size_t(pixels.width()) * 4);
        {
            QPainter q(&whole);
            q.setRenderHints(wanted.hints);
            q.setTransform(device);
            paint(q, frame, QBrush(fill));
        }
        wanted.picture = whole.copy(pixels);
        t_balls.insert(t_balls.begin(), std::move(wanted));
        if (t_balls.size() > kKeptBalls)
            t_balls.pop_back();
    } else {
        std::rotate(t_balls.begin(), found, found + 1);
        ++t_ballCopies;
    }
    // One to one onto clear pixels, a blend over nothing: the kept levels.
    painter.save();
    const QTransform base = painter.worldTransform().inverted() * device;
    painter.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) * base.inverted());
    const QTransform laid = painter.deviceTransform();
    if (laid.type() <= QTransform::TxTranslate && laid.dx() == pixels.x() && laid.dy() == pixels.y()) {
        painter.drawImage(QPointF(), t_balls.front().picture);
        painter.restore();
        return;
    }
    painter.restore();
    paint(painter, frame, QBrush(fill));
}

int Sphere3D::keptBalls()
{
    return t_ballCopies;
}

} // namespace qv
