#include "host/TileShapeClip.h"

#include "kit/Drawing.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

TileShapeClip::TileShapeClip(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void TileShapeClip::setShape(const QPainterPath& shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    m_hasCoverage = false;
    update();
}

void TileShapeClip::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (picture.isNull())
        return;
    if (picture.devicePixelRatio() == 1 && layThroughCoverage(*painter, picture.toImage(), offset))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture.devicePixelRatio() == 1) {
        // The picture fills the shape band by band: a fill through a clip path
        // of the whole tile would go to Qt's thread pool on every repaint.
        QBrush brush(picture);
        brush.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
        kit::paintInBands(*painter, [&] { painter->fillPath(m_shape, brush); }, 16);
    } else {
        painter->setClipPath(m_shape, Qt::IntersectClip);
        painter->drawPixmap(offset, picture);
    }
    painter->restore();
}

void TileShapeClip::letGoAtRest(QWidget* content)
{
    m_hasCoverage = false;
    m_lines = {};
    m_edges = {};
    dropEffectCopy(content);
}

void dropEffectCopy(QWidget* widget)
{
    // Qt's cache drops its copy when the widget's look is marked changed, as by its opaque flag, without a repaint.
    if (!widget)
        return;
    const bool opaque = widget->testAttribute(Qt::WA_OpaquePaintEvent);
    widget->setAttribute(Qt::WA_OpaquePaintEvent, !opaque);
    widget->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TileShapeClip::keepCoverage(QPainter& painter, QPoint at)
{
    // Filled as the picture's fill fills it, through the same move onto a
    // picture whose pixels sit where the device's do: the same coverage.
    m_hasCoverage = false;
    m_lines.clear();
    m_edges.clear();
    m_covered = QRect();
    m_coverageAt = at;
    const QRect bounds = m_shape.controlPointRect().translated(at).toAlignedRect().adjusted(-1, -1, 1, 1);
    // Kept from the window's origin: a shape far inside a large window (a
    // preview) would keep more than a tile's backing store, so it fills as before.
    constexpr qint64 most = qint64(1) << 22;
    if (bounds.isEmpty() || bounds.left() < 0 || bounds.top() < 0
        || qint64(bounds.right() + 1) * (bounds.bottom() + 1) > most)
        return;
    QImage shape(bounds.right() + 1, bounds.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
    if (shape.isNull())
        return;
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHints(painter.renderHints() | QPainter::Antialiasing);
        p.setTransform(QTransform::fromTranslate(at.x(), at.y()));
        p.fillPath(m_shape, Qt::white);
    }
    const QImage coverage = shape.convertToFormat(QImage::Format_Alpha8);
    shape = QImage();
    m_lines.resize(size_t(coverage.height()));
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* c = coverage.constScanLine(y);
        Line& line = m_lines[size_t(y)];
        int from = 0, to = coverage.width();
        while (from < to && !c[from])
            ++from;
        while (to > from && !c[to - 1])
            --to;
        if (from == to)
            continue;
        line.from = from;
        line.to = to;
        // The fully covered run, where nothing between its ends is less.
        int fullFrom = from, fullTo = to;
        while (fullFrom < to && c[fullFrom] != 255)
            ++fullFrom;
        while (fullTo > fullFrom && c[fullTo - 1] != 255)
            --fullTo;
        bool whole = true;
        for (int x = fullFrom; x < fullTo && whole; ++x)
            whole = c[x] == 255;
        line.fullFrom = whole ? fullFrom : from;
        line.fullTo = whole ? fullTo : from;
        line.before = qsizetype(m_edges.size());
        m_edges.insert(m_edges.end(), c + from, c + line.fullFrom);
        line.after = qsizetype(m_edges.size());
        m_edges.insert(m_edges.end(), c + line.fullTo, c + to);
        m_covered |= QRect(from, y, to - from, 1);
    }
    m_edges.shrink_to_fit();
    m_hasCoverage = true;
}

namespace {

// Qt's rounding of a pixel's four channels times `a` / 255.
inline quint32 shapeByteMul(quint32 x, quint32 a)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffull) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
    t &= 0x00ff00ff00ff00ffull;
    return quint32(t) | quint32(t >> 24);
}

// `source` over `target` as Qt's blend lays a premultiplied pixel.
inline void shapeOver(quint32& target, quint32 source)
{
    if (source >= 0xff000000u)
        target = source;
    else if (source)
        target = source + shapeByteMul(target, qAlpha(~source));
}

} // namespace

bool TileShapeClip::layThroughCoverage(QPainter& painter, const QImage& picture, QPoint offset)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image || painter.hasClipping() || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || !painter.brushOrigin().isNull())
        return false;
    // Qt lays an opaque picture by another rounding.
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    auto* target = static_cast<QImage*>(engine->paintDevice());
    if (target->format() != QImage::Format_ARGB32_Premultiplied && target->format() != QImage::Format_RGB32)
        return false;
    // Whole pixels only: a move by whole device pixels at one pixel a point.
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t != painter.worldTransform() || t.dx() != std::floor(t.dx())
        || t.dy() != std::floor(t.dy()) || target->devicePixelRatio() != 1)
        return false;
    const QPoint at(int(t.dx()), int(t.dy()));
    if (!m_hasCoverage || at != m_coverageAt)
        keepCoverage(painter, at);
    if (!m_hasCoverage)
        return false;
    // The picture must hold every covered pixel: Qt's brush would repeat it beyond.
    const QRect pictureRect(at + offset, picture.size());
    if (!pictureRect.contains(m_covered))
        return false;
    const QRegion clip = engine->systemClip();
    const QRect reach = m_covered & target->rect();
    const QRegion area = clip.isEmpty() ? QRegion(reach) : clip & reach;
    // The very pixels the painter paints on: scanLine() would detach a shared image from them.
    auto* pixels = const_cast<uchar*>(std::as_const(*target).constBits());
    const qsizetype stride = target->bytesPerLine();
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const Line& line = m_lines[size_t(y)];
            const int from = std::max(r.left(), line.from), to = std::min(r.right() + 1, line.to);
            if (from >= to)
                continue;
            auto* out = reinterpret_cast<quint32*>(pixels + y * stride);
            const auto* in = reinterpret_cast<const quint32*>(picture.constScanLine(y - pictureRect.top()))
                - pictureRect.left();
            const int fullFrom = std::clamp(line.fullFrom, from, to), fullTo = std::clamp(line.fullTo, fullFrom, to);
            // The coverage of the part before the full run (at x, from `start` on), then of the part after it.
            const auto partly = [&](int x0, int x1, qsizetype kept, int start) {
                const uchar* coverage = m_edges.data() + kept;
                for (int x = x0; x < x1; ++x) {
                    const quint32 c = coverage[x - start];
                    if (!c)
                        continue;
                    const quint32 s = in[x];
                    if (c == 255)
                        shapeOver(out[x], s);
                    else if (s)
                        shapeOver(out[x], shapeByteMul(s, c));
                }
            };
            partly(from, fullFrom, line.before, line.from);
            for (int x = fullFrom; x < fullTo; ++x)
                shapeOver(out[x], in[x]);
            partly(fullTo, to, line.after, line.fullTo);
        }
    return true;
}

} // namespace qv
