#include "host/TileContentShadow.h"

#include "kit/Drawing.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QPixmap>

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


// Qt's own blur, the one its drop shadow uses, so the picture stays the same.
void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly, int transposed);

namespace qv {

namespace {

// Whether a line's alpha differs anywhere from the kept coverage. It runs over
// every line of a content drawn again: sixteen pixels a step.
bool alphaDiffers(const QRgb* line, const uchar* kept, int width)
{
    int x = 0;
#if defined(__SSE2__)
    __m128i acc = _mm_setzero_si128();
    for (; x + 16 <= width; x += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(line + x);
        const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(at), 24), a1 = _mm_srli_epi32(_mm_loadu_si128(at + 1), 24);
        const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(at + 2), 24), a3 = _mm_srli_epi32(_mm_loadu_si128(at + 3), 24);
        const __m128i alpha = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        acc = _mm_or_si128(acc, _mm_xor_si128(alpha, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept + x))));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(acc, _mm_setzero_si128())) != 0xffff)
        return true;
#endif
    quint32 differs = 0;
    for (; x < width; ++x)
        differs |= (line[x] >> 24) ^ kept[x];
    return differs != 0;
}

} // namespace

TileContentShadow::TileContentShadow(QObject* parent)
    : QGraphicsDropShadowEffect(parent)
{
}

void TileContentShadow::updateContent(QWidget* content)
{
    if (!content)
        return;
    auto* effect = qobject_cast<TileContentShadow*>(content->graphicsEffect());
    if (!effect || !effect->isEnabled()) {
        content->update();
        return;
    }
    // Qt widens a widget's change to its effect's bounds as it marks it.
    effect->m_contentOnly = true;
    content->update();
    effect->m_contentOnly = false;
}

QRectF TileContentShadow::boundingRectFor(const QRectF& rect) const
{
    return m_contentOnly ? rect : QGraphicsDropShadowEffect::boundingRectFor(rect);
}

QImage TileContentShadow::shadowOf(const QImage& shape, const QColor& color, qreal blurRadius)
{
    // Qt's blur, then laid down as Qt lays it down (a larger blur is made at
    // half size and drawn back scaled), band by band: in one piece both the
    // scaled picture and the tint would go to Qt's thread pool.
    QImage source = shape;
    const bool halved = blurRadius >= 4 && shape.width() >= 2 && shape.height() >= 2;
    qt_blurImage(nullptr, source, blurRadius, false, true, 0);
    QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(shape.devicePixelRatio());
    blurred.fill(0);
    QPainter p(&blurred);
    const QRegion all(blurred.rect());
    kit::paintInBands(p, all, [&] {
        p.save();
        const qreal scale = halved ? 2 : 1;
        p.scale(scale, scale);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), source.size() / source.devicePixelRatio()), source);
        p.restore();
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(blurred.rect(), color);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    });
    p.end();
    return blurred;
}

QImage TileContentShadow::reshadow(QImage shadow, const QImage& shape, const QRect& changed, const QColor& color,
                                   qreal blurRadius)
{
    // Qt's blur falls to 2/255 of a pixel's weight over one radius: beyond
    // three radii (and the pixel a halved blur adds) nothing reaches.
    const int reach = int(std::ceil(3 * blurRadius)) + 4;
    const QRect all = shape.rect();
    const QRect out = changed.adjusted(-reach, -reach, reach, reach) & all;
    if (out.isEmpty())
        return shadow;
    // At a scale above 1 the whole shadow is laid down at the size in points:
    // a piece lands on the same pixels only where that size is whole.
    const qreal scale = shape.devicePixelRatio();
    const int unit = 2 * int(scale);
    const bool whole = scale == 1 || (scale == int(scale) && all.width() % unit == 0 && all.height() % unit == 0);
    if (!whole || shadow.size() != shape.size() || shadow.format() != QImage::Format_ARGB32_Premultiplied)
        return shadowOf(shape, color, blurRadius);
    QRect crop = out.adjusted(-reach, -reach, reach, reach) & all;
    // From even pixels, so that a blur made at half size pairs the same pixels.
    crop.setLeft(crop.left() & ~1);
    crop.setTop(crop.top() & ~1);
    QImage piece = shape.copy(crop);
    piece.setDevicePixelRatio(1);
    const QImage part = shadowOf(piece, color, blurRadius);
    const int dx = out.left() - crop.left();
    for (int y = out.top(); y <= out.bottom(); ++y)
        std::memcpy(shadow.scanLine(y) + out.left() * 4, part.constScanLine(y - crop.top()) + dx * 4, out.width() * 4);
    return shadow;
}

std::optional<QRect> TileContentShadow::keepCoverage(const QImage& pixels)
{
    const QImage argb = pixels.format() == QImage::Format_ARGB32_Premultiplied || pixels.format() == QImage::Format_ARGB32
        ? pixels
        : pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = argb.width();
    const qsizetype count = qsizetype(width) * argb.height();
    // Takes the coverage inside `changed` (outside it is the same) and its mass.
    const auto keep = [&](QRect changed) -> std::optional<QRect> {
        for (int y = changed.top(); y <= changed.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            auto* out = reinterpret_cast<uchar*>(m_coverage.data()) + qsizetype(y) * width;
            for (int x = changed.left(); x <= changed.right(); ++x) {
                const auto alpha = uchar(line[x] >> 24);
                m_coverageMass += qint64(alpha) - out[x];
                out[x] = alpha;
            }
        }
        m_coverageAge.start();
        return changed;
    };
    if (argb.size() != m_coverageSize || m_coverage.size() != count) {
        m_coverage = QByteArray(count, 0);
        m_coverageSize = argb.size();
        m_coverageMass = 0;
        m_moving = false;
        return keep(argb.rect());
    }
    // Compared with the coverage the shadow was made from, so that small
    // changes do not add up unseen. A line is first only compared, and summed
    // only where it differs.
    const auto* kept = reinterpret_cast<const uchar*>(m_coverage.constData());
    const auto lineChange = [&](int y, QRect& where) -> qint64 {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        const uchar* was = kept + qsizetype(y) * width;
        if (!alphaDiffers(line, was, width))
            return 0;
        int left = 0, right = width - 1;
        while ((line[left] >> 24) == was[left])
            ++left;
        while ((line[right] >> 24) == was[right])
            --right;
        where |= QRect(left, y, right - left + 1, 1);
        qint64 sum = 0;
        for (int x = left; x <= right; ++x)
            sum += std::abs(int(line[x] >> 24) - int(was[x]));
        return sum;
    };
    const bool settled = m_coverageAge.isValid() && m_coverageAge.elapsed() < 500;
    if (m_moving && settled) {
        // A content moving inside its own shape cannot be shadowed again yet:
        // a quarter of its lines (a new shape changes many) tell whether it
        // took a new shape, which is shadowed at once. They are weighed
        // against half the measure, so that a sample short of the whole
        // change does not put off a new shape.
        QRect ignored;
        qint64 sampled = 0;
        for (int y = m_sampledLine++ & 3; y < argb.height(); y += 4)
            sampled += lineChange(y, ignored);
        if (sampled * 4 * 40 <= m_coverageMass)
            return std::nullopt;
    }
    qint64 changed = 0;
    QRect where;
    for (int y = 0; y < argb.height(); ++y)
        changed += lineChange(y, where);
    if (changed == 0) {
        m_moving = false;
        return std::nullopt;
    }
    // A content moving inside its own shape (a scene's drifting flakes)
    // changes its coverage a little on every frame: while the change stays
    // within a twentieth of the coverage its shadow is made again at most
    // twice a second. Changes that come a second apart (a new digit) are
    // shadowed at once.
    m_moving = changed * 20 <= m_coverageMass;
    if (m_moving && settled)
        return std::nullopt;
    return keep(where);
}

void TileContentShadow::draw(QPainter* painter)
{
    // Qt keeps the last rendered content in its pixmap cache and drops it there
    // when the content or a child of it is updated: while the cache still
    // shares it, a repaint that only passes over the content (a piece moving
    // above it) shows it as it is. An eviction only costs a render.
    const bool kept = m_widget && m_widget->isVisible() && !m_source.isNull() && !m_source.isDetached()
        && painter->worldTransform() == m_sourceTransform && painter->device()
        && painter->device()->devicePixelRatio() == m_source.devicePixelRatio();
    QPoint at = m_sourceAt;
    QPixmap content = std::move(m_source);
    m_source = QPixmap();
    if (!kept) {
        // Device pixels: neither the content nor its shadow is scaled when drawn.
        content = sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
        ++m_renders;
    }
    if (content.isNull())
        return;

    Key key{m_key.revision, content.size(), content.devicePixelRatio(), color().rgba(), blurRadius(), offset()};
    std::optional<QRect> changed;
    if (content.cacheKey() != m_sourceKey || m_shadow.isNull()) {
        // The content was drawn again: the shadow follows its coverage alone,
        // so a content that moves inside its own shape (a scene, new digits on
        // a plate) keeps its shadow.
        changed = keepCoverage(content.toImage());
        if (changed)
            ++key.revision;
        m_sourceKey = content.cacheKey();
    }
    if (!(key == m_key) || m_shadow.isNull()) {
        QImage shape(content.size(), QImage::Format_ARGB32_Premultiplied);
        shape.setDevicePixelRatio(content.devicePixelRatio());
        shape.fill(0);
        QPainter p(&shape);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawPixmap(offset(), content);
        p.end();

        // New digits change a small part of the coverage: only the shadow
        // around them is blurred again.
        Key before = m_key;
        before.revision = key.revision;
        const QPoint shift = (offset() * content.devicePixelRatio()).toPoint();
        if (changed && !m_shadow.isNull() && before == key)
            m_shadow = reshadow(std::move(m_shadow), shape, changed->translated(shift), color(), blurRadius());
        else
            m_shadow = shadowOf(shape, color(), blurRadius());
        m_key = key;
        ++m_blurs;
        // Painted only inside the content (updateContent), the new shadow
        // around it still shows the old one there: that ring is repainted
        // from the kept pixels, without rendering the content again.
        const QRegion clip = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
        QWidget* parent = m_widget ? m_widget->parentWidget() : nullptr;
        if (!clip.isEmpty() && parent && painter->device()) {
            const QRegion stale = QRegion(QRect(at, content.size())) - clip;
            const qreal dpr = painter->device()->devicePixelRatio();
            const QPoint origin = parent->mapTo(parent->window(), QPoint());
            QRegion ring;
            for (const QRect& r : stale)
                ring += QRectF(QPointF(r.topLeft()) / dpr, QSizeF(r.size()) / dpr).toAlignedRect().translated(-origin);
            if (!ring.isEmpty())
                parent->update(ring);
        }
    }

    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    // A piece moving above repaints a ragged region: blitted band by band,
    // both stay on this thread.
    kit::paintInBands(*painter, [&] {
        painter->drawImage(at, m_shadow);
        painter->drawPixmap(at, content);
    }, 0);
    painter->setWorldTransform(restore);
    m_sourceAt = at;
    m_sourceTransform = restore;
    m_source = std::move(content); // the last copy outside the cache
}

} // namespace qv
