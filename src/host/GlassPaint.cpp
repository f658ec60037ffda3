#include "host/GlassPaint.h"

#include "kit/Drawing.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <cstring>

#include <utility>

namespace qv {

QPainterPath GlassPaint::tileShape(const QRectF& rect, double corner)
{
    return kit::continuousRoundedRect(rect, corner);
}

quint64 GlassPaint::shapeKey(const QRectF& rect, double corner)
{
    const auto q = [](double v) { return quint64(qint64(std::llround(v * 64))); };
    return (q(rect.width()) * 1000003u) ^ (q(rect.height()) * 7919u) ^ q(corner) ^ 0x9e3779b97f4a7c15ull;
}

QBrush GlassPaint::unitLinear(const QRectF& rect, QPointF from, QPointF to, const QGradientStops& stops)
{
    QLinearGradient g(rect.left() + from.x() * rect.width(), rect.top() + from.y() * rect.height(),
                      rect.left() + to.x() * rect.width(), rect.top() + to.y() * rect.height());
    g.setStops(stops);
    return QBrush(g);
}

void GlassPaint::strokeBorder(QPainter& painter, const QRectF& rect, double corner, double width, const QBrush& brush)
{
    if (width <= 0 || rect.width() <= width || rect.height() <= width)
        return;
    const double h = width / 2;
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tileShape(rect.adjusted(h, h, -h, -h), std::max(corner - h, 0.0)));
    painter.restore();
}

namespace {

// `from` over `line` where all of its `pixels` 32-bit pixels are clear; false,
// with `line` unchanged, where one is not. Plain code: the look costs more
// than the copy it allows, so it reads eight bytes a step.
bool copyOntoClear(uchar* line, const uchar* from, int pixels)
{
    const size_t bytes = size_t(pixels) * 4;
    quint64 any = 0;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        quint64 v;
        std::memcpy(&v, line + i, 8);
        any |= v;
    }
    for (; i < bytes; ++i)
        any |= line[i];
    if (any)
        return false;
    std::memcpy(line, from, bytes);
    return true;
}

// The image a plain raster painter paints on, where the pixels may be laid
// straight onto it: no clip of the painter's own, full opacity, source over.
QImage* plainRasterTarget(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() || painter.hasClipping()
        || painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    return static_cast<QImage*>(engine->paintDevice());
}

} // namespace

bool GlassPaint::layOpaque(QPainter& painter, const QImage& image, QPoint at)
{
    QImage* target = plainRasterTarget(painter);
    return target && layOpaque(*target, painter.paintEngine()->systemClip(), image, at);
}

bool GlassPaint::layOpaque(QImage& target, const QRegion& clip, const QImage& image, QPoint at)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || target.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRect placed = QRect(at, image.size()) & target.rect();
    const QRegion area = clip.isEmpty() ? QRegion(placed) : clip & placed;
    auto* pixels = const_cast<uchar*>(std::as_const(target).constBits());
    const qsizetype stride = target.bytesPerLine(), from = image.bytesPerLine();
    const uchar* source = image.constBits();
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(pixels + y * stride + qsizetype(r.left()) * 4,
                        source + (y - at.y()) * from + qsizetype(r.left() - at.x()) * 4, size_t(r.width()) * 4);
    return true;
}

bool GlassPaint::layOntoClear(QPainter& painter, const QImage& image, QPoint at)
{
    QImage* target = plainRasterTarget(painter);
    return target && layOntoClear(*target, painter.paintEngine()->systemClip(), image, at);
}

bool GlassPaint::layOntoClear(QImage& target, const QRegion& clip, const QImage& image, QPoint at)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || target.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // What the blend would touch: the image inside the repainted region.
    const QRect placed = QRect(at, image.size()) & target.rect();
    const QRegion area = clip.isEmpty() ? QRegion(placed) : clip & placed;
    // The very pixels the painter paints on: scanLine() would detach a shared image from them.
    auto* pixels = const_cast<uchar*>(std::as_const(target).constBits());
    const qsizetype stride = target.bytesPerLine(), from = image.bytesPerLine();
    const uchar* source = image.constBits();
    // Each line is looked at and copied at once; where one is not clear, the
    // lines copied before it were, and are cleared again.
    const auto clearUpTo = [&](const QRect* last, int lastRow) {
        for (const QRect& r : area)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                if (&r == last && y == lastRow)
                    return;
                std::memset(pixels + y * stride + qsizetype(r.left()) * 4, 0, size_t(r.width()) * 4);
            }
    };
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (!copyOntoClear(pixels + y * stride + qsizetype(r.left()) * 4,
                               source + (y - at.y()) * from + qsizetype(r.left() - at.x()) * 4, r.width())) {
                clearUpTo(&r, y);
                return false;
            }
    return true;
}

} // namespace qv
