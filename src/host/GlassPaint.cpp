#include "host/GlassPaint.h"

#include "kit/Drawing.h"
#include "kit/Lanes.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <cstring>

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) || defined(__i386__)
// Copies the `pixels` 32-bit pixels of `from` over those of `line` where all
// of `line` is clear, thirty-two at a time where the processor has AVX2, its
// last few eight at a time; false where one is not, with `line` then clear up
// to there (it was where it was written). A masked store costs here about six
// plain ones: a line's last few pixels are copied as its last eight, whose
// pixels as they were are read before any is written, so that the ones written
// twice get the same value and are looked at as they were.
__attribute__((target("avx2"))) bool copyOntoClearEight(uchar* line, const uchar* from, int pixels)
{
    auto* to = reinterpret_cast<__m256i*>(line);
    const auto* source = reinterpret_cast<const __m256i*>(from);
    const bool overlapped = pixels >= 8 && pixels % 8;
    const __m256i lastWas = overlapped ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + qsizetype(pixels - 8) * 4))
                                       : _mm256_setzero_si256();
    int x = 0;
    for (; x + 32 <= pixels; x += 32, to += 4, source += 4) {
        const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(to), _mm256_loadu_si256(to + 1)),
                                            _mm256_or_si256(_mm256_loadu_si256(to + 2), _mm256_loadu_si256(to + 3)));
        if (!_mm256_testz_si256(any, any)) {
            std::memset(line, 0, size_t(x) * 4);
            return false;
        }
        _mm256_storeu_si256(to, _mm256_loadu_si256(source));
        _mm256_storeu_si256(to + 1, _mm256_loadu_si256(source + 1));
        _mm256_storeu_si256(to + 2, _mm256_loadu_si256(source + 2));
        _mm256_storeu_si256(to + 3, _mm256_loadu_si256(source + 3));
    }
    for (; x + 8 <= pixels; x += 8, ++to, ++source) {
        const __m256i was = _mm256_loadu_si256(to);
        if (!_mm256_testz_si256(was, was)) {
            std::memset(line, 0, size_t(x) * 4);
            return false;
        }
        _mm256_storeu_si256(to, _mm256_loadu_si256(source));
    }
    if (overlapped) {
        if (!_mm256_testz_si256(lastWas, lastWas)) {
            std::memset(line, 0, size_t(x) * 4);
            return false;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + qsizetype(pixels - 8) * 4),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + qsizetype(pixels - 8) * 4)));
        return true;
    }
    if (x < pixels) {
        // Fewer than eight in all: through a mask.
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(pixels - x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        auto* at = reinterpret_cast<int*>(line + qsizetype(x) * 4);
        const __m256i was = _mm256_maskload_epi32(at, mask);
        if (!_mm256_testz_si256(was, was))
            return false;
        _mm256_maskstore_epi32(at, mask, _mm256_maskload_epi32(reinterpret_cast<const int*>(from + qsizetype(x) * 4), mask));
    }
    return true;
}
#endif

// Whether the `pixels` 32-bit pixels of `line` are all clear: this check
// costs more than the copy it allows, so it runs many at a time.
bool clearLine(const uchar* line, int pixels)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= pixels; x += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(line + qsizetype(x) * 4);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                         _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xffff)
            return false;
    }
#endif
    quint32 any = 0;
    const auto* p = reinterpret_cast<const quint32*>(line);
    for (; x < pixels; ++x)
        any |= p[x];
    return any == 0;
}

// `from` over `line` where all of `line` is clear, in one pass while the line
// is at hand; false, with `line` unchanged, where it is not.
bool copyOntoClear(uchar* line, const uchar* from, int pixels)
{
#if defined(__x86_64__) || defined(__i386__)
    if (kit::hasEightLanes())
        return copyOntoClearEight(line, from, pixels);
#endif
    if (!clearLine(line, pixels))
        return false;
    std::memcpy(line, from, size_t(pixels) * 4);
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
