#include "host/TileContentShadow.h"

#include "kit/Drawing.h"
#include "kit/Lanes.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QDateTime>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif


// Qt's own blur, the one its drop shadow uses, so the picture stays the same.
void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly, int transposed);

namespace qv {

namespace {

#if defined(__SSE2__)
// Sixteen pixels' alphas as bytes.
inline __m128i sixteenAlphas(const QRgb* line)
{
    const auto* at = reinterpret_cast<const __m128i*>(line);
    const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(at), 24), a1 = _mm_srli_epi32(_mm_loadu_si128(at + 1), 24);
    const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(at + 2), 24), a3 = _mm_srli_epi32(_mm_loadu_si128(at + 3), 24);
    return _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
}

inline int sumOfBytes(__m128i sums)
{
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}

// Which of sixteen pixels' alphas differ from the kept ones, a bit each (none:
// 0); their differences are added to `sum`.
inline unsigned changedSixteen(const QRgb* line, const uchar* was, qint64& sum)
{
    const __m128i now = sixteenAlphas(line), before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was));
    const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(now, before));
    if (same == 0xffff)
        return 0;
    sum += sumOfBytes(_mm_sad_epu8(now, before));
    return ~unsigned(same) & 0xffff;
}
#endif

#if defined(__x86_64__)
// The same thirty-two pixels a step where the processor has AVX2, while a
// whole step is left; the pixel reached.
__attribute__((target("avx2"))) int keepThirtyTwoAlphas(const QRgb* line, uchar* kept, int count, qint64& grew)
{
    // Packing works within each half of a register: the bytes come out in
    // pairs of four pixels, put back in order at the end.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7), zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const auto* at = reinterpret_cast<const __m256i*>(line + x);
        const __m256i a0 = _mm256_srli_epi32(_mm256_loadu_si256(at), 24), a1 = _mm256_srli_epi32(_mm256_loadu_si256(at + 1), 24);
        const __m256i a2 = _mm256_srli_epi32(_mm256_loadu_si256(at + 2), 24), a3 = _mm256_srli_epi32(_mm256_loadu_si256(at + 3), 24);
        const __m256i now = _mm256_permutevar8x32_epi32(
            _mm256_packus_epi16(_mm256_packs_epi32(a0, a1), _mm256_packs_epi32(a2, a3)), order);
        auto* to = reinterpret_cast<__m256i*>(kept + x);
        const __m256i was = _mm256_loadu_si256(to);
        const __m256i sums = _mm256_sub_epi64(_mm256_sad_epu8(now, zero), _mm256_sad_epu8(was, zero));
        const __m128i both = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        grew += _mm_cvtsi128_si64(both) + _mm_extract_epi64(both, 1);
        _mm256_storeu_si256(to, now);
    }
    return x;
}
#endif

// Copies the alphas of `count` pixels of `line` into `kept`; what their sum grew by.
qint64 keepAlphas(const QRgb* line, uchar* kept, int count)
{
    qint64 grew = 0;
    int x = 0;
#if defined(__x86_64__)
    if (kit::hasEightLanes())
        x = keepThirtyTwoAlphas(line, kept, count, grew);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= count; x += 16) {
        auto* at = reinterpret_cast<__m128i*>(kept + x);
        const __m128i now = sixteenAlphas(line + x), was = _mm_loadu_si128(at);
        grew += sumOfBytes(_mm_sad_epu8(now, zero)) - sumOfBytes(_mm_sad_epu8(was, zero));
        _mm_storeu_si128(at, now);
    }
#endif
    for (; x < count; ++x) {
        const auto alpha = uchar(line[x] >> 24);
        grew += qint64(alpha) - kept[x];
        kept[x] = alpha;
    }
    return grew;
}

// The smallest rectangle inside `within` (of `now`) holding every pixel in
// which the 32-bit image `now` differs from `was`, a copy of that rectangle
// made before.
QRect differingPixels(const QImage& was, const QImage& now, const QRect& within)
{
    QRect out;
    for (int y = 0; y < within.height(); ++y) {
        const auto* p = reinterpret_cast<const quint32*>(was.constScanLine(y));
        const auto* q = reinterpret_cast<const quint32*>(now.constScanLine(within.top() + y)) + within.left();
        if (std::memcmp(p, q, size_t(within.width()) * 4) == 0)
            continue;
        int left = 0, right = within.width() - 1;
        while (p[left] == q[left])
            ++left;
        while (p[right] == q[right])
            --right;
        out |= QRect(within.left() + left, within.top() + y, right - left + 1, 1);
    }
    return out;
}

// What blurring `part` again costs: its crop, two reaches around it, within
// `all` (worked out in place: it runs for every line a change crosses).
inline qint64 reshadowCost(const QRect& part, int reach, const QRect& all)
{
    const int left = std::max(part.left() - 2 * reach, all.left()), right = std::min(part.right() + 2 * reach, all.right());
    const int top = std::max(part.top() - 2 * reach, all.top()), bottom = std::min(part.bottom() + 2 * reach, all.bottom());
    return right < left || bottom < top ? 0 : qint64(right - left + 1) * (bottom - top + 1);
}

// The rectangle around both of two that are not empty.
inline QRect around(const QRect& a, const QRect& b)
{
    return QRect(QPoint(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                 QPoint(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

// `r` grown to hold the pixels `left` to `right` of line `y` (in place: it
// runs for every line a change crosses).
inline void extendByLine(QRect& r, int left, int right, int y)
{
    if (r.isNull()) {
        r.setCoords(left, y, right, y);
        return;
    }
    r.setCoords(std::min(r.left(), left), std::min(r.top(), y), std::max(r.right(), right), std::max(r.bottom(), y));
}

// Adds `part` to `clusters`, joined with one where blurring both together
// costs no more than apart; joined clusters are looked at again.
void addToClustersApart(QList<QRect>& clusters, QRect part, int reach, const QRect& all)
{
    // Read through the constant data: it runs for every line of a change
    // that falls in groups apart, and each access of the list's own checked
    // whether it was shared. The part's cost is worked out once for each shape.
    qint64 partCost = reshadowCost(part, reach, all);
    const QRect* at = clusters.constData();
    for (qsizetype i = 0; i < clusters.size();) {
        const QRect both = around(at[i], part);
        const qint64 bothCost = reshadowCost(both, reach, all);
        if (bothCost <= reshadowCost(at[i], reach, all) + partCost) {
            part = both;
            partCost = bothCost;
            clusters.removeAt(i);
            at = clusters.constData();
            i = 0;
        } else {
            ++i;
        }
    }
    clusters.append(part);
}

// The same, where most lines of a change add to its one group: joined in
// place, inline (it runs for every line a change crosses).
inline void addToClusters(QList<QRect>& clusters, const QRect& part, int reach, const QRect& all)
{
    if (clusters.size() == 1) {
        QRect& only = clusters.first();
        const QRect both = around(only, part);
        if (reshadowCost(both, reach, all) <= reshadowCost(only, reach, all) + reshadowCost(part, reach, all)) {
            only = both;
            return;
        }
    }
    addToClustersApart(clusters, part, reach, all);
}

} // namespace

TileContentShadow::TileContentShadow(QObject* parent)
    : QGraphicsDropShadowEffect(parent)
{
}

qint64 TileContentShadow::minute() const
{
    const qint64 now = m_now ? m_now() : QDateTime::currentMSecsSinceEpoch();
    return now >= 0 ? now / 60000 : (now - 59999) / 60000;
}

void TileContentShadow::refreshHeld()
{
    // Drawn again whole: in a new minute the coverage is shadowed as it is.
    if (minute() != m_shadowMinute && m_deferred && m_widget && m_widget->isVisible())
        m_widget->update();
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

void TileContentShadow::updateContent(QWidget* content, const QRect& part)
{
    if (!content)
        return;
    auto* effect = qobject_cast<TileContentShadow*>(content->graphicsEffect());
    const QRect inside = part & content->rect();
    // Seen only through pictures (a preview stage's hidden holder), the
    // content needs no repaint from Qt: its kept pixels are brought up to date
    // in that part at the next picture, while Qt still tells of any other
    // change by dropping the watch.
    bool unseen = effect && effect->isEnabled() && content->isVisible() && !inside.isEmpty()
        && content->window()->testAttribute(Qt::WA_DontShowOnScreen) && !effect->m_source.isNull()
        && !(effect->m_watch.isNull() ? effect->m_source : effect->m_watch).isDetached();
    for (QWidget* above = content->parentWidget(); unseen && above; above = above->parentWidget())
        unseen = !above->graphicsEffect(); // an effect there keeps a copy of its own
    if (!unseen) {
        content->update(part);
        return;
    }
    effect->m_markedParts += inside;
}

void TileContentShadow::updateContentInside(QWidget* content, const QRect& part)
{
    if (!content)
        return;
    auto* effect = qobject_cast<TileContentShadow*>(content->graphicsEffect());
    if (!effect || !effect->isEnabled()) {
        content->update(part);
        return;
    }
    effect->m_contentOnly = true;
    content->update(part);
    effect->m_contentOnly = false;
}

QImage TileContentShadow::keptContent() const
{
    if (m_source.isNull() || !m_widget)
        return {};
    const qreal dpr = m_source.devicePixelRatio();
    const QPoint inPixmap = m_sourceTransform.map(QPoint()) - m_sourceAt;
    return m_source.toImage().copy(QRect((QPointF(inPixmap) * dpr).toPoint(), (QSizeF(m_widget->size()) * dpr).toSize()));
}

QRectF TileContentShadow::boundingRectFor(const QRectF& rect) const
{
    return m_contentOnly ? rect : QGraphicsDropShadowEffect::boundingRectFor(rect);
}

QImage TileContentShadow::shadowOf(const QImage& shape, const QColor& color, qreal blurRadius)
{
    return shadowOf(shape, color, blurRadius, QRect(QPoint(0, 0), shape.size()));
}

namespace {

// Qt's own way of laying a drop shadow: its blur (a larger one made at half
// size and drawn back scaled), band by band: in one piece both the scaled
// picture and the tint would go to Qt's thread pool.
QImage qtBlurred(const QImage& shape, qreal blurRadius, const QRect& laid)
{
    QImage source = shape;
    const bool halved = blurRadius >= 4 && shape.width() >= 2 && shape.height() >= 2;
    qt_blurImage(nullptr, source, blurRadius, false, true, 0);
    QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(shape.devicePixelRatio());
    blurred.fill(0);
    QPainter p(&blurred);
    const QRect whole(QPoint(0, 0), blurred.size());
    const QRegion all(laid & whole);
    if (laid != whole) {
        const qreal dpr = blurred.devicePixelRatio();
        p.setClipRect(QRectF(QPointF(laid.topLeft()) / dpr, QSizeF(laid.size()) / dpr));
    }
    kit::paintInBands(p, all, [&] {
        p.save();
        const qreal scale = halved ? 2 : 1;
        p.scale(scale, scale);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), source.size() / source.devicePixelRatio()), source);
        p.restore();
    });
    return blurred;
}

// The shadow's alphas on a plane of bytes, blurred with the arithmetic of
// Qt's blur (an exponential one, there and back along each line, rows
// first, in fixed point), without its 32-bit pixels and their two turns.
struct AlphaPlane {
    // Left unset when made: every byte is written before it is read (clearing
    // them cost a third of turning a plane).
    std::unique_ptr<uchar[]> alpha;
    int width = 0;
    int height = 0;
    void make(int across, int down)
    {
        width = across;
        height = down;
        alpha = std::make_unique_for_overwrite<uchar[]>(size_t(qsizetype(across) * down));
    }
    uchar* line(int y) { return alpha.get() + qsizetype(y) * width; }
    const uchar* line(int y) const { return alpha.get() + qsizetype(y) * width; }
};

// Qt's blur's weight of a step: a pixel one radius away keeps 2/255.
int blurWeight(qreal radius)
{
    return radius <= qreal(1e-5) ? (1 << 12) - 1 : qRound((1 << 12) * (1 - std::pow(2 / qreal(255), 1 / radius)));
}

inline void blurStep(uchar& pixel, int& z, int weight)
{
    z += weight * ((int(pixel) << 10) - (z >> 12));
    pixel = uchar(z >> 22);
}

#if defined(__SSE2__)
// Sixteen alphas of a doubled line (see layPlane) from the mixed line's
// pixels around `c`: each pair a quarter of the way to the neighbour before
// and after, as 16-bit words in order.
// A plain pair: std::pair would drop the vector type's attributes.
struct Sixteen {
    __m128i first, second;
};
inline Sixteen doubledSixteen(const uchar* mixed, int c)
{
    const __m128i zero = _mm_setzero_si128();
    const auto eight = [&](int at) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mixed + at)), zero);
    };
    const __m128i mid = eight(c), before = eight(c - 1), after = eight(c + 1);
    const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(mid, _mm_set1_epi16(191)),
                                                      _mm_mullo_epi16(before, _mm_set1_epi16(65))), 8);
    const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(mid, _mm_set1_epi16(193)),
                                                     _mm_mullo_epi16(after, _mm_set1_epi16(63))), 8);
    return {_mm_unpacklo_epi16(even, odd), _mm_unpackhi_epi16(even, odd)};
}
#endif

#if defined(__x86_64__) || defined(__i386__)
#define QV_SHADOW_EIGHT
// One step of the blur down eight columns: the state `z` took `pixels` in.
__attribute__((target("avx2"))) inline __m256i blurredEight(__m256i z, __m128i pixels, __m256i weight)
{
    return _mm256_add_epi32(z, _mm256_mullo_epi32(weight, _mm256_sub_epi32(_mm256_slli_epi32(_mm256_cvtepu8_epi32(pixels), 10),
                                                                           _mm256_srai_epi32(z, 12))));
}

// The eight alphas a state gives out, as 16-bit words. The state never rises
// past 255 << 22 and a little: they need no mask before packing.
__attribute__((target("avx2"))) inline __m128i blurWords(__m256i z)
{
    const __m256i out = _mm256_srai_epi32(z, 22);
    return _mm_packus_epi32(_mm256_castsi256_si128(out), _mm256_extracti128_si256(out, 1));
}

// Where the blur down the columns stores its way back (see blurColumnsEight).
struct Onto {
    uchar* bits; // from the plane's first column
    qsizetype stride;
    // Each line's first and last pixel that differed, counted from `origin`
    // columns before the plane's first and widened here (first past last
    // where none did); the line the way back leaves out is not told.
    std::pair<int, int>* differs;
    int origin = 0;
};

// Sixteen (`mask` 0xffff) or eight (0xff) alphas of line `y` from column `x`
// stored onto `onto` where they differ from what it holds.
__attribute__((target("avx2"))) inline void storeDiffering(const Onto& onto, int y, int x, __m128i pixels, unsigned mask)
{
    uchar* at = onto.bits + y * onto.stride + x;
    const __m128i was = mask == 0xffffu ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(at))
                                        : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    const unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, was))) & mask;
    if (!differ)
        return;
    if (mask == 0xffffu)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), pixels);
    auto& [first, last] = onto.differs[y];
    first = std::min(first, onto.origin + x + __builtin_ctz(differ));
    last = std::max(last, onto.origin + x + 31 - __builtin_clz(differ));
}

// Qt's blur there and back down the columns of a plane of bytes, sixteen and
// then eight at a time where the processor has AVX2: each strip of columns
// down the whole plane and back with its state held in registers, from the
// last line when `fromBottom`, else from the first. With `source` (lines
// `sourceStride` apart), the way there reads its columns instead of the
// plane's, so that they need no copy first. With `onto`, the way back
// stores its lines' alphas there instead, only where they differ (see Onto).
// The columns done.
__attribute__((target("avx2"))) int blurColumnsEight(uchar* bits, int width, int height, int weight, bool fromBottom,
                                                     const uchar* source = nullptr, qsizetype sourceStride = 0,
                                                     const Onto* onto = nullptr)
{
    const __m256i w = _mm256_set1_epi32(weight);
    // The state never falls below 0; under 4096 a clear pixel neither changes
    // it nor comes out inked: the clear part of a shape (most of a tile's,
    // around its text and lines) is passed over.
    const __m256i spent = _mm256_set1_epi32(~4095);
    const qsizetype stride = fromBottom ? -qsizetype(width) : qsizetype(width);
    uchar* const first = bits + (fromBottom ? qsizetype(height - 1) * width : 0);
    if (!source) {
        source = bits;
        sourceStride = width;
    }
    const qsizetype sourceBy = fromBottom ? -sourceStride : sourceStride;
    const uchar* const sourceFirst = source + (fromBottom ? qsizetype(height - 1) * sourceStride : 0);
    // A clear step passed over leaves the plane as it was: read from
    // elsewhere, its clear pixels are stored.
    const bool apart = source != bits;
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        // There over every line, then back from the last but one.
        uchar* at = first + x;
        const uchar* from = sourceFirst + x;
        for (int y = 0; y < height; ++y, at += stride, from += sourceBy) {
            auto* line = reinterpret_cast<__m128i*>(at);
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            if (_mm_testz_si128(pixels, pixels) && _mm256_testz_si256(_mm256_or_si256(low, high), spent)) {
                if (apart)
                    _mm_storeu_si128(line, pixels);
                continue;
            }
            low = blurredEight(low, pixels, w);
            high = blurredEight(high, _mm_unpackhi_epi64(pixels, pixels), w);
            _mm_storeu_si128(line, _mm_packus_epi16(blurWords(low), blurWords(high)));
        }
        at -= 2 * stride;
        for (int y = 0; y < height - 1; ++y, at -= stride) {
            auto* line = reinterpret_cast<__m128i*>(at);
            __m128i pixels = _mm_loadu_si128(line);
            if (!_mm_testz_si128(pixels, pixels) || !_mm256_testz_si256(_mm256_or_si256(low, high), spent)) {
                low = blurredEight(low, pixels, w);
                high = blurredEight(high, _mm_unpackhi_epi64(pixels, pixels), w);
                pixels = _mm_packus_epi16(blurWords(low), blurWords(high));
                if (!onto)
                    _mm_storeu_si128(line, pixels);
            }
            if (onto)
                storeDiffering(*onto, fromBottom ? y + 1 : height - 2 - y, x, pixels, 0xffffu);
        }
    }
    for (; x + 8 <= width; x += 8) {
        __m256i z = _mm256_setzero_si256();
        uchar* at = first + x;
        const uchar* from = sourceFirst + x;
        for (int y = 0; y < height; ++y, at += stride, from += sourceBy) {
            auto* line = reinterpret_cast<__m128i*>(at);
            const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
            if (_mm_testz_si128(pixels, pixels) && _mm256_testz_si256(z, spent)) {
                if (apart)
                    _mm_storel_epi64(line, pixels);
                continue;
            }
            z = blurredEight(z, pixels, w);
            const __m128i out = blurWords(z);
            _mm_storel_epi64(line, _mm_packus_epi16(out, out));
        }
        at -= 2 * stride;
        for (int y = 0; y < height - 1; ++y, at -= stride) {
            auto* line = reinterpret_cast<__m128i*>(at);
            __m128i pixels = _mm_loadl_epi64(line);
            if (!_mm_testz_si128(pixels, pixels) || !_mm256_testz_si256(z, spent)) {
                z = blurredEight(z, pixels, w);
                const __m128i out = blurWords(z);
                pixels = _mm_packus_epi16(out, out);
                if (!onto)
                    _mm_storel_epi64(line, pixels);
            }
            if (onto)
                storeDiffering(*onto, fromBottom ? y + 1 : height - 2 - y, x, pixels, 0xffu);
        }
    }
    return x;
}

// Eight lines of eight bytes turned a quarter in registers: each of `out`
// (its low eight bytes) one column of `in`, its bytes the lines in order.
// Turning twice gives the lines back.
__attribute__((target("avx2"))) inline void turnEight(const __m128i* in, __m128i* out)
{
    const __m128i t0 = _mm_unpacklo_epi8(in[0], in[1]), t1 = _mm_unpacklo_epi8(in[2], in[3]);
    const __m128i t2 = _mm_unpacklo_epi8(in[4], in[5]), t3 = _mm_unpacklo_epi8(in[6], in[7]);
    const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
    const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
    const __m128i pairs[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                              _mm_unpackhi_epi32(u1, u3)};
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = pairs[i];
        out[2 * i + 1] = _mm_srli_si128(pairs[i], 8);
    }
}

// One step of the blur along eight rows at once: the state `z` took the
// column `pixels` (its low eight bytes), which become the alphas it gives out.
__attribute__((target("avx2"))) inline void blurColumnStep(__m256i& z, __m128i& pixels, __m256i weight)
{
    z = blurredEight(z, pixels, weight);
    const __m128i out = blurWords(z);
    pixels = _mm_packus_epi16(out, out);
}

// Eight columns of eight rows from each of `groups` places (rows `width`
// apart) blurred in turn, from the last when `back`, turned in registers and
// back. Two groups at once keep two chains of steps going side by side: a
// step waits on the last one's multiply.
template <bool back, int groups>
__attribute__((target("avx2"))) inline void blurEightColumns(uchar* const* at, qsizetype width, __m256i* z, __m256i weight)
{
    __m128i rows[groups][8], columns[groups][8];
#pragma GCC unroll 2
    for (int g = 0; g < groups; ++g) {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            rows[g][i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[g] + i * width));
        turnEight(rows[g], columns[g]);
    }
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
#pragma GCC unroll 2
        for (int g = 0; g < groups; ++g)
            blurColumnStep(z[g], columns[g][back ? 7 - k : k], weight);
#pragma GCC unroll 2
    for (int g = 0; g < groups; ++g) {
        turnEight(columns[g], rows[g]);
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at[g] + i * width), rows[g][i]);
    }
}

// The same for columns `from` to `to` (past the last) of the eight from `at`
// alone, the others stored back as they were: a line's last few. Where the
// lines hold fewer than eight (`room`), through a copy.
__attribute__((target("avx2"))) void blurFewColumns(uchar* at, qsizetype width, int from, int to, int room, bool back,
                                                    __m256i& z, __m256i weight)
{
    alignas(16) uchar part[8][8] = {};
    __m128i rows[8], columns[8];
    for (int i = 0; i < 8; ++i) {
        if (room < 8)
            std::memcpy(part[i], at + i * width, size_t(room));
        rows[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(room < 8 ? part[i] : at + i * width));
    }
    turnEight(rows, columns);
    for (int k = from; k < to; ++k)
        blurColumnStep(z, columns[back ? to - 1 - (k - from) : k], weight);
    turnEight(columns, rows);
    for (int i = 0; i < 8; ++i) {
        if (room >= 8) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at + i * width), rows[i]);
            continue;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(part[i]), rows[i]);
        std::memcpy(at + i * width, part[i], size_t(room));
    }
}

// Qt's blur there and back along the rows of a plane of bytes, eight rows
// at a time where the processor has AVX2, to the byte as blurColumns gives
// them on the plane turned: each eight by eight is turned in registers, so
// that no turned copy of the rows is made and turned back. The rows done.
__attribute__((target("avx2"))) int blurRowsEight(uchar* bits, int width, int lines, int weight)
{
    const __m256i w = _mm256_set1_epi32(weight);
    // The state never falls below 0; under 4096 a clear pixel neither
    // changes it nor comes out inked: eight clear columns are passed over.
    const __m256i spent = _mm256_set1_epi32(~4095);
    const qsizetype stride = width;
    const auto clear = [&](const uchar* rows, int x) __attribute__((target("avx2"))) {
        __m128i any = _mm_setzero_si128();
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            any = _mm_or_si128(any, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + i * stride + x)));
        return bool(_mm_testz_si128(any, any));
    };
    // Sixteen rows a step while they last (see blurEightColumns), then eight.
    const auto blurGroups = [&]<int groups>(uchar* first) __attribute__((target("avx2"))) {
        uchar* rows[groups];
        __m256i z[groups];
        for (int g = 0; g < groups; ++g) {
            rows[g] = first + qsizetype(8 * g) * stride;
            z[g] = _mm256_setzero_si256();
        }
        const auto passedOver = [&](int x) __attribute__((target("avx2"))) {
            for (int g = 0; g < groups; ++g)
                if (!_mm256_testz_si256(z[g], spent) || !clear(rows[g], x))
                    return false;
            return true;
        };
        uchar* at[groups];
        // There over every column, then back from the last but one.
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            if (passedOver(x))
                continue;
            for (int g = 0; g < groups; ++g)
                at[g] = rows[g] + x;
            blurEightColumns<false, groups>(at, stride, z, w);
        }
        // The last few as the line's last eight where it has them.
        const int room = std::min(width, 8);
        if (x < width)
            for (int g = 0; g < groups; ++g)
                blurFewColumns(rows[g] + width - room, stride, x - (width - room), room, room, false, z[g], w);
        int end = width - 1;
        for (; end >= 8; end -= 8) {
            if (passedOver(end - 8))
                continue;
            for (int g = 0; g < groups; ++g)
                at[g] = rows[g] + end - 8;
            blurEightColumns<true, groups>(at, stride, z, w);
        }
        if (end > 0)
            for (int g = 0; g < groups; ++g)
                blurFewColumns(rows[g], stride, 0, end, room, true, z[g], w);
    };
    int y = 0;
    for (; y + 16 <= lines; y += 16)
        blurGroups.template operator()<2>(bits + qsizetype(y) * stride);
    for (; y + 8 <= lines; y += 8)
        blurGroups.template operator()<1>(bits + qsizetype(y) * stride);
    return y;
}

using kit::hasEightLanes;

// The alphas of two lines halved as turnedAlphasOf halves them, sixteen
// a step from `x` where the processor has AVX2; the pixel of `out` reached.
__attribute__((target("avx2"))) int halveSixteens(const QRgb* top, const QRgb* bottom, uchar* out, int x, int width)
{
    const __m256i ones = _mm256_set1_epi16(1);
    // Packing keeps each four pixels together within a half of a register:
    // the pairs stay pairs, and their order is put back at the end.
    const __m128i order = _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    for (; x + 16 <= width; x += 16) {
        const auto* upper = reinterpret_cast<const __m256i*>(top + 2 * x);
        const auto* lower = reinterpret_cast<const __m256i*>(bottom + 2 * x);
        const __m256i u0 = _mm256_srli_epi32(_mm256_loadu_si256(upper), 24), u1 = _mm256_srli_epi32(_mm256_loadu_si256(upper + 1), 24);
        const __m256i u2 = _mm256_srli_epi32(_mm256_loadu_si256(upper + 2), 24), u3 = _mm256_srli_epi32(_mm256_loadu_si256(upper + 3), 24);
        const __m256i l0 = _mm256_srli_epi32(_mm256_loadu_si256(lower), 24), l1 = _mm256_srli_epi32(_mm256_loadu_si256(lower + 1), 24);
        const __m256i l2 = _mm256_srli_epi32(_mm256_loadu_si256(lower + 2), 24), l3 = _mm256_srli_epi32(_mm256_loadu_si256(lower + 3), 24);
        const __m256i upperLow = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_packs_epi32(u0, u1), ones), 1);
        const __m256i upperHigh = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_packs_epi32(u2, u3), ones), 1);
        const __m256i lowerLow = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_packs_epi32(l0, l1), ones), 1);
        const __m256i lowerHigh = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_packs_epi32(l2, l3), ones), 1);
        const __m256i words = _mm256_packs_epi32(_mm256_srli_epi32(_mm256_add_epi32(upperLow, lowerLow), 1),
                                                 _mm256_srli_epi32(_mm256_add_epi32(upperHigh, lowerHigh), 1));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi8(_mm256_castsi256_si128(bytes), order));
    }
    return x;
}

// Compares a line's alphas with the kept ones thirty-two pixels a step, from
// `x` while a whole step is left, where the processor has AVX2. Each step
// that differs adds its change to `sum` and hands `changed` its first and
// last differing pixel. The pixel reached.
template <typename Changed>
__attribute__((target("avx2"))) int compareThirtyTwos(const QRgb* line, const uchar* was, int x, int span, qint64& sum,
                                                       Changed&& changed)
{
    // Packing works within each half of a register: the words and then
    // bytes come out in pairs of four pixels, put back in order at the end.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // The sums are gathered in the register and added up once.
    __m256i sums = _mm256_setzero_si256();
    for (; x + 32 <= span; x += 32) {
        const auto* at = reinterpret_cast<const __m256i*>(line + x);
        const __m256i a0 = _mm256_srli_epi32(_mm256_loadu_si256(at), 24), a1 = _mm256_srli_epi32(_mm256_loadu_si256(at + 1), 24);
        const __m256i a2 = _mm256_srli_epi32(_mm256_loadu_si256(at + 2), 24), a3 = _mm256_srli_epi32(_mm256_loadu_si256(at + 3), 24);
        const __m256i words = _mm256_packs_epi32(a0, a1), more = _mm256_packs_epi32(a2, a3);
        const __m256i now = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, more), order);
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(was + x));
        const unsigned same = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(now, before)));
        if (same == 0xffffffffu)
            continue;
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(now, before));
        const unsigned bits = ~same;
        changed(x + __builtin_ctz(bits), x + 31 - __builtin_clz(bits));
    }
    const __m128i both = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    // Each lane's sum stays far inside 32 bits for any line's width.
    sum += qint64(unsigned(_mm_cvtsi128_si32(both))) + unsigned(_mm_extract_epi32(both, 2));
    return x;
}

// keepCoverage's comparison of lines of `looked` (from `top`, every `step`)
// with the kept alphas (`kept`, `width` a line, from the image's left),
// where the processor has AVX2 and no gap inside thirty-two pixels can
// part two groups (`gap`, the widest gap kept within one, is 31 or more):
// the same as comparing a line at a time, in one call for all of them (a
// call a line cost as much as the comparing). With `only` (rectangles inside
// `looked` on lines apart, from the top down) only the lines and pixels
// inside them are compared: the rest are known to be as they were, so the
// outcome is the same. Each line that changed grows `where` and, where
// given, gets its first and last pixel in `lineChanges` (from looked.top());
// each run of changes parted from the next by more than `gap` is handed to
// `run`. The sum of the changes.
template <typename Run>
__attribute__((target("avx2"))) qint64 compareLinesEight(const uchar* bits, qsizetype stride, const uchar* kept, int width,
                                                         const QRect& looked, int top, int step, int gap,
                                                         std::pair<int, int>* lineChanges, QRect& where, Run&& run,
                                                         const std::vector<QRect>* only = nullptr)
{
    qint64 total = 0;
    const QRect* const end = only ? only->data() + only->size() : &looked + 1;
    for (const QRect* part = only ? only->data() : &looked; part != end; ++part) {
        const int span = part->width(), left = part->left();
        // The part's first line among those looked at.
        const int start = std::max(part->top(), top);
        for (int y = top + (start - top + step - 1) / step * step; y <= part->bottom(); y += step) {
            const auto* line = reinterpret_cast<const QRgb*>(bits + y * stride) + left;
            const uchar* was = kept + qsizetype(y) * width + left;
            qint64 sum = 0;
            int first = -1, from = 0, last = 0;
            const auto changedAt = [&](int at, int to) {
                if (first < 0) {
                    first = from = at;
                } else if (at - last > gap) {
                    run(y, left + from, left + last);
                    from = at;
                }
                last = to;
            };
            int x = compareThirtyTwos(line, was, 0, span, sum, changedAt);
            for (; x + 16 <= span; x += 16) {
                const unsigned changedBits = changedSixteen(line + x, was + x, sum);
                if (changedBits)
                    changedAt(x + __builtin_ctz(changedBits), x + 31 - __builtin_clz(changedBits));
            }
            if (x < span && span >= 16) {
                // The last few as the line's last sixteen, those compared already
                // taken as they were: a pixel at a time cost more than the step.
                const int at = span - 16;
                const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + at));
                const __m128i fresh = _mm_cmpgt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                                     _mm_set1_epi8(char(x - at - 1)));
                const __m128i now = _mm_blendv_epi8(before, sixteenAlphas(line + at), fresh);
                const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(now, before)));
                if (same != 0xffffu) {
                    sum += sumOfBytes(_mm_sad_epu8(now, before));
                    const unsigned changedBits = ~same & 0xffffu;
                    changedAt(at + __builtin_ctz(changedBits), at + 31 - __builtin_clz(changedBits));
                }
                x = span;
            }
            for (; x < span; ++x) {
                const int signedChange = int(line[x] >> 24) - int(was[x]);
                if (signedChange == 0)
                    continue;
                sum += std::abs(signedChange);
                changedAt(x, x);
            }
            if (first < 0)
                continue;
            if (lineChanges)
                lineChanges[y - looked.top()] = {left + first, left + last};
            extendByLine(where, left + first, left + last, y);
            run(y, left + from, left + last);
            total += sum;
        }
    }
    return total;
}

// Alphas (16-bit words, none above 255) tinted by a colour that holds alpha
// alone (a black shadow's): each a * alpha / 255 in the rounding of Qt's
// fill, which is (a * alpha * 257 + 32768) >> 16: with `factor` alpha * 257,
// the product's high word plus its low word's top bit.
__attribute__((target("avx2"))) inline __m256i alphaOnlyWords(__m256i words, __m256i factor)
{
    return _mm256_add_epi16(_mm256_mulhi_epu16(words, factor), _mm256_srli_epi16(_mm256_mullo_epi16(words, factor), 15));
}

__attribute__((target("avx2"))) inline __m128i alphaOnlyWords(__m128i words, __m128i factor)
{
    return _mm_add_epi16(_mm_mulhi_epu16(words, factor), _mm_srli_epi16(_mm_mullo_epi16(words, factor), 15));
}

// Eight tinted alphas as pixels: the alpha byte alone.
__attribute__((target("avx2"))) inline __m256i alphaOnlyPixels(__m128i tinted)
{
    return _mm256_slli_epi32(_mm256_cvtepu16_epi32(tinted), 24);
}

// A doubled line (see layPlane), sixteen pixels a step from an even `x`
// while a whole step is left up to `right`, their colours gathered eight at
// a time: the lookups were half of a shadow's making. Where the colours hold
// alpha alone (`alphaFactor` not negative, see alphaFactorOf) they are worked
// out instead: on this processor a gather of eight took five times as long. The mixed
// line is padded with its edge pixels held one either side. The pixel reached.
__attribute__((target("avx2"))) int layDoubledMiddle(const uchar* mixed, QRgb* line, int x, int right, const QRgb* colours,
                                                     int alphaFactor)
{
    const auto* table = reinterpret_cast<const int*>(colours);
    // Where the pixels read only clear alphas they come out clear.
    const bool clearAtZero = colours[0] == 0;
    const bool worked = alphaFactor >= 0;
    const __m256i factor = _mm256_set1_epi16(short(std::max(alphaFactor, 0) * 257));
    const auto gathered = [table](__m128i words) __attribute__((target("avx2"))) {
        return _mm256_i32gather_epi32(table, _mm256_cvtepu16_epi32(words), 4);
    };
    // Thirty-two a step while they last, the pairs made in 16-bit lanes of
    // whole registers: each half interleaves its own pairs, so the halves
    // give pixels 0-7 and 16-23, and 8-15 and 24-31.
    for (; x + 31 <= right; x += 32) {
        const int c = x >> 1;
        const auto sixteen = [&](int at) __attribute__((target("avx2"))) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + at));
        };
        const __m128i before = sixteen(c - 1), after = sixteen(c + 1);
        if (clearAtZero) {
            const __m128i read = _mm_or_si128(before, after);
            if (_mm_testz_si128(read, read)) {
                for (int i = 0; i < 32; i += 8)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + i), _mm256_setzero_si256());
                continue;
            }
        }
        const __m256i mid = _mm256_cvtepu8_epi16(sixteen(c));
        const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(mid, _mm256_set1_epi16(191)),
                                                                _mm256_mullo_epi16(_mm256_cvtepu8_epi16(before), _mm256_set1_epi16(65))), 8);
        const __m256i odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(mid, _mm256_set1_epi16(193)),
                                                               _mm256_mullo_epi16(_mm256_cvtepu8_epi16(after), _mm256_set1_epi16(63))), 8);
        const __m256i low = _mm256_unpacklo_epi16(even, odd), high = _mm256_unpackhi_epi16(even, odd);
        if (worked) {
            const __m256i lowTinted = alphaOnlyWords(low, factor), highTinted = alphaOnlyWords(high, factor);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x), alphaOnlyPixels(_mm256_castsi256_si128(lowTinted)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 8), alphaOnlyPixels(_mm256_castsi256_si128(highTinted)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 16), alphaOnlyPixels(_mm256_extracti128_si256(lowTinted, 1)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 24), alphaOnlyPixels(_mm256_extracti128_si256(highTinted, 1)));
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x), gathered(_mm256_castsi256_si128(low)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 8), gathered(_mm256_castsi256_si128(high)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 16), gathered(_mm256_extracti128_si256(low, 1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 24), gathered(_mm256_extracti128_si256(high, 1)));
    }
    for (; x + 15 <= right; x += 16) {
        if (clearAtZero) {
            const int c = x >> 1;
            const __m128i read = _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mixed + c - 1)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mixed + c + 1)));
            if (_mm_testz_si128(read, read)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x), _mm256_setzero_si256());
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 8), _mm256_setzero_si256());
                continue;
            }
        }
        const auto [first, second] = doubledSixteen(mixed, x >> 1);
        if (worked) {
            const __m128i half = _mm256_castsi256_si128(factor);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x), alphaOnlyPixels(alphaOnlyWords(first, half)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 8), alphaOnlyPixels(alphaOnlyWords(second, half)));
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x), gathered(first));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x + 8), gathered(second));
    }
    return x;
}
#endif

// Qt's blur there and back along every column of `plane`: from the last line
// up and back down when `fromBottom`, else down and back up.
void blurColumns(AlphaPlane& plane, int weight, bool fromBottom)
{
    if (plane.width == 0 || plane.height == 0)
        return;
    int x = 0;
#if defined(QV_SHADOW_EIGHT)
    if (hasEightLanes())
        x = blurColumnsEight(plane.alpha.get(), plane.width, plane.height, weight, fromBottom);
#endif
    if (x == plane.width)
        return;
    std::vector<int> z(size_t(plane.width - x), 0);
    const auto step = [&](int y) {
        uchar* p = plane.line(y) + x;
        for (int i = 0; i < int(z.size()); ++i)
            blurStep(p[i], z[size_t(i)], weight);
    };
    if (fromBottom) {
        for (int y = plane.height - 1; y >= 0; --y)
            step(y);
        for (int y = 1; y < plane.height; ++y)
            step(y);
    } else {
        for (int y = 0; y < plane.height; ++y)
            step(y);
        for (int y = plane.height - 2; y >= 0; --y)
            step(y);
    }
}

AlphaPlane turned(const AlphaPlane& plane)
{
    AlphaPlane out;
    out.make(plane.height, plane.width);
    // Held apart from the planes: every byte stored could otherwise alias
    // their pointers and sizes, read again after each store.
    const uchar* const from = plane.alpha.get();
    uchar* const to = out.alpha.get();
    const qsizetype across = plane.width, down = plane.height;
    qsizetype blocked = 0, blockedAcross = 0;
#if defined(__SSE2__)
    // Eight by eight bytes a step, turned in registers.
    blocked = down & ~7;
    blockedAcross = across & ~7;
    for (qsizetype y = 0; y < blocked; y += 8) {
        const uchar* rows = from + y * across;
        for (qsizetype x = 0; x < blockedAcross; x += 8) {
            const auto row = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + i * across + x)); };
            const __m128i t0 = _mm_unpacklo_epi8(row(0), row(1)), t1 = _mm_unpacklo_epi8(row(2), row(3));
            const __m128i t2 = _mm_unpacklo_epi8(row(4), row(5)), t3 = _mm_unpacklo_epi8(row(6), row(7));
            const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
            const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
            const __m128i columns[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                                        _mm_unpackhi_epi32(u1, u3)};
            uchar* lines = to + x * down + y;
            for (int i = 0; i < 4; ++i) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(lines + (2 * i) * down), columns[i]);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(lines + (2 * i + 1) * down), _mm_srli_si128(columns[i], 8));
            }
        }
    }
#endif
    for (qsizetype y = 0; y < down; ++y) {
        const uchar* in = from + y * across;
        for (qsizetype x = y < blocked ? blockedAcross : 0; x < across; ++x)
            to[x * down + y] = in[x];
    }
    return out;
}

// Qt's blur there and back along every row of `plane`, as blurColumns gives
// it down the columns of the plane turned.
void blurRows(AlphaPlane& plane, int weight)
{
    int done = 0;
#if defined(QV_SHADOW_EIGHT)
    if (hasEightLanes() && plane.width > 0)
        done = blurRowsEight(plane.alpha.get(), plane.width, plane.height, weight);
#endif
    if (done == plane.height)
        return;
    // The last few rows through a turned copy of them.
    AlphaPlane rest;
    rest.make(plane.width, plane.height - done);
    std::memcpy(rest.alpha.get(), plane.line(done), size_t(qsizetype(plane.width) * rest.height));
    AlphaPlane across = turned(rest);
    blurColumns(across, weight, false);
    rest = turned(across);
    std::memcpy(plane.line(done), rest.alpha.get(), size_t(qsizetype(plane.width) * rest.height));
}

// The alphas of a premultiplied image inside `crop`, halved as Qt's blur
// halves them (each 2 × 2 averaged in pairs, every average rounded down) or whole.
AlphaPlane alphasOf(const QImage& shape, const QRect& crop, bool halved)
{
    AlphaPlane plane;
    plane.make(halved ? crop.width() / 2 : crop.width(), halved ? crop.height() / 2 : crop.height());
    const auto lineOf = [&](int y) { return reinterpret_cast<const QRgb*>(shape.constScanLine(crop.top() + y)) + crop.left(); };
    const int width = plane.width;
    for (int y = 0; y < plane.height; ++y) {
        uchar* out = plane.line(y);
        int x = 0;
        if (!halved) {
            const auto* in = lineOf(y);
#if defined(__SSE2__)
            for (; x + 16 <= width; x += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), sixteenAlphas(in + x));
#endif
            for (; x < width; ++x)
                out[x] = uchar(in[x] >> 24);
            continue;
        }
        const auto* top = lineOf(2 * y);
        const auto* bottom = lineOf(2 * y + 1);
#if defined(QV_SHADOW_EIGHT)
        if (hasEightLanes())
            x = halveSixteens(top, bottom, out, x, width);
#endif
#if defined(__SSE2__)
        // Eight a step: each pair's alphas summed and halved in 32-bit lanes.
        const __m128i ones = _mm_set1_epi16(1);
        const auto halvedPairs = [&](const QRgb* line) {
            const auto* at = reinterpret_cast<const __m128i*>(line);
            const __m128i low = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(at), 24), _mm_srli_epi32(_mm_loadu_si128(at + 1), 24));
            const __m128i high = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(at + 2), 24), _mm_srli_epi32(_mm_loadu_si128(at + 3), 24));
            return std::pair(_mm_srli_epi32(_mm_madd_epi16(low, ones), 1), _mm_srli_epi32(_mm_madd_epi16(high, ones), 1));
        };
        for (; x + 8 <= width; x += 8) {
            const auto [upperLow, upperHigh] = halvedPairs(top + 2 * x);
            const auto [lowerLow, lowerHigh] = halvedPairs(bottom + 2 * x);
            const __m128i words = _mm_packs_epi32(_mm_srli_epi32(_mm_add_epi32(upperLow, lowerLow), 1),
                                                  _mm_srli_epi32(_mm_add_epi32(upperHigh, lowerHigh), 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
        }
#endif
        for (; x < width; ++x) {
            const int upper = (int(top[2 * x] >> 24) + int(top[2 * x + 1] >> 24)) >> 1;
            const int lower = (int(bottom[2 * x] >> 24) + int(bottom[2 * x + 1] >> 24)) >> 1;
            out[x] = uchar((upper + lower) >> 1);
        }
    }
    return plane;
}

// The same laid turned (a column of the image a line of the plane): the
// blur's rows run down the plane's columns, all at once.
AlphaPlane turnedAlphasOf(const QImage& shape, const QRect& crop, bool halved)
{
    return turned(alphasOf(shape, crop, halved));
}

// The last colours tintedAlphas made on this thread, and their alpha where
// they hold alpha alone, each a * alpha / 255 in Qt's rounding (-1 if not).
thread_local const QRgb* alphaOnlyColours = nullptr;
thread_local int alphaOnlyFactor = -1;

// The alpha of `colours` where they hold alpha alone (see tintedAlphas), else -1.
int alphaFactorOf(const QRgb* colours)
{
    return colours == alphaOnlyColours ? alphaOnlyFactor : -1;
}

// Lays `plane` into `out` inside `laid`, each alpha looked up in `colours`:
// whole, or twice its size as Qt's smooth scaling draws it: each new pixel
// about a quarter of the way to its neighbour (Qt samples 1/256 of a pixel
// short of the quarter: 65 and 63 of 256 to the neighbour before and after),
// down then across, each rounded down in 8 bits, the edges held.
void layPlane(const AlphaPlane& plane, bool doubled, QImage& out, QPoint origin, const QRect& laid, const QRgb* colours)
{
    const int scale = doubled ? 2 : 1;
    // In the plane's own pixels from here on; `out`'s lines are read from `origin`.
    const QRect area = laid.translated(-origin) & QRect(0, 0, plane.width * scale, plane.height * scale);
    if (area.isEmpty())
        return;
    uchar* bits = out.bits() + qsizetype(origin.y()) * out.bytesPerLine() + qsizetype(origin.x()) * 4;
    const qsizetype stride = out.bytesPerLine();
    if (!doubled) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const uchar* in = plane.line(y);
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = area.left(); x <= area.right(); ++x)
                line[x] = colours[in[x]];
        }
        return;
    }
    // The plane's pixels a row of the area reads, one either side, on a line
    // padded with the edge pixels held beyond each edge (as the scaling
    // holds them), so that sixteen pixels a step run to either end. Kept
    // between calls: a shadow lays a few lines at a time.
    const int from = std::max(area.left() / 2 - 1, 0), to = std::min(area.right() / 2 + 1, plane.width - 1);
    const int last = plane.width - 1;
    thread_local std::vector<uchar> rowMix;
    if (rowMix.size() < size_t(plane.width) + 2 + 16)
        rowMix.resize(size_t(plane.width) + 2 + 16);
    uchar* mixed = rowMix.data() + 1;
#if defined(QV_SHADOW_EIGHT)
    const int alphaFactor = alphaFactorOf(colours);
#endif
    // Sixteen pixels from an even `x`, through the lookup table.
    const auto sixteen = [&](QRgb* line, int x) {
#if defined(__SSE2__)
        alignas(16) quint16 alphas[16];
        const auto [first, second] = doubledSixteen(mixed, x >> 1);
        _mm_store_si128(reinterpret_cast<__m128i*>(alphas), first);
        _mm_store_si128(reinterpret_cast<__m128i*>(alphas + 8), second);
        for (int i = 0; i < 16; ++i)
            line[x + i] = colours[alphas[i]];
#else
        for (int i = 0; i < 16; i += 2) {
            const int c = (x + i) >> 1;
            line[x + i] = colours[(mixed[c] * 191 + mixed[c - 1] * 65) >> 8];
            line[x + i + 1] = colours[(mixed[c] * 193 + mixed[c + 1] * 63) >> 8];
        }
#endif
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int k = y >> 1;
        const bool odd = y & 1;
        const uchar* near = plane.line(k);
        const uchar* far = plane.line(odd ? std::min(k + 1, plane.height - 1) : std::max(k - 1, 0));
        const int farWeight = odd ? 63 : 65;
        int m = from;
#if defined(__SSE2__)
        {
            const __m128i zero = _mm_setzero_si128(), nearBy = _mm_set1_epi16(short(256 - farWeight)),
                          farBy = _mm_set1_epi16(short(farWeight));
            const auto mix = [&](__m128i a, __m128i b) {
                return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, nearBy), _mm_mullo_epi16(b, farBy)), 8);
            };
            const auto mixSixteen = [&](int at) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(near + at));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(far + at));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + at),
                                 _mm_packus_epi16(mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                                  mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero))));
            };
            for (; m + 16 <= to + 1; m += 16)
                mixSixteen(m);
            // The rest as the line's last sixteen where it has them: bytes
            // mixed again come out as they were.
            if (m <= to && plane.width >= 16) {
                mixSixteen(std::min(m, plane.width - 16));
                m = to + 1;
            }
        }
#endif
        for (; m <= to; ++m)
            mixed[m] = uchar((near[m] * (256 - farWeight) + far[m] * farWeight) >> 8);
        if (from == 0)
            mixed[-1] = mixed[0];
        if (to == last)
            mixed[last + 1] = mixed[last];
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        const auto at = [&](int x) {
            const int c = x >> 1;
            return (x & 1) ? colours[(mixed[c] * 193 + mixed[c + 1] * 63) >> 8]
                           : colours[(mixed[c] * 191 + mixed[c - 1] * 65) >> 8];
        };
        int x = area.left();
        if (x & 1)
            line[x] = at(x), ++x;
#if defined(QV_SHADOW_EIGHT)
        if (hasEightLanes())
            x = layDoubledMiddle(mixed, line, x, area.right(), colours, alphaFactor);
#endif
        for (; x + 15 <= area.right(); x += 16)
            sixteen(line, x);
        // The rest as the last sixteen (from an even pixel) where the area
        // has them: pixels laid again come out as they were.
        if (x <= area.right() && area.right() - 16 >= area.left()) {
            const int back = (area.right() - 15) & ~1;
            if (back >= area.left()) {
#if defined(QV_SHADOW_EIGHT)
                if (hasEightLanes())
                    layDoubledMiddle(mixed, line, back, back + 15, colours, alphaFactor);
                else
#endif
                    sixteen(line, back);
                x = back + 16;
            }
        }
        for (; x <= area.right(); ++x)
            line[x] = at(x);
    }
}

// What `color` at each alpha becomes through Qt's fill in the source-in mode.
// A tile's shadow keeps its colour: the last one is kept (its fill cost a
// tenth of a small reshadow).
const std::array<QRgb, 256>& tintedAlphas(const QColor& color)
{
    // Keyed by the 16-bit channels Qt's fill takes the colour at.
    thread_local quint64 lastColor = 0;
    thread_local std::optional<std::array<QRgb, 256>> last;
    if (last && lastColor == quint64(color.rgba64()))
        return *last;
    QImage alphas(256, 1, QImage::Format_ARGB32_Premultiplied);
    auto* lookup = reinterpret_cast<QRgb*>(alphas.scanLine(0));
    for (int a = 0; a < 256; ++a)
        lookup[a] = qRgba(0, 0, 0, a);
    {
        QPainter p(&alphas);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(alphas.rect(), color);
    }
    last.emplace();
    std::memcpy(last->data(), alphas.constScanLine(0), sizeof(*last));
    lastColor = quint64(color.rgba64());
    // Told by Qt's own results, not by the colour: a shadow of black at any
    // alpha is laid without looking its pixels up where this holds.
    const int factor = int((*last)[255] >> 24);
    bool alphaOnly = true;
    for (int a = 0; a < 256 && alphaOnly; ++a) {
        const int t = a * factor;
        alphaOnly = (*last)[size_t(a)] == QRgb((t + (t >> 8) + 128) >> 8) << 24;
    }
    alphaOnlyColours = last->data();
    alphaOnlyFactor = alphaOnly ? factor : -1;
    return *last;
}

// The blur of `shape`'s pixels inside `crop` (from even pixels), tinted by
// `colours` and laid into `out` (in `shape`'s pixels) over `laid` alone,
// for shapes whose blur lands on whole pixels: rows first, then columns up
// and back down (as Qt runs them on its picture turned a quarter).
void blurInto(const QImage& shape, const QRect& crop, qreal blurRadius, const QRgb* colours, QImage& out,
              const QRect& laid)
{
    const bool halved = blurRadius >= 4 && crop.width() >= 2 && crop.height() >= 2;
    AlphaPlane across = turnedAlphasOf(shape, crop, halved);
    const int weight = blurWeight(halved ? blurRadius / 2 : blurRadius);
    blurColumns(across, weight, false);
    AlphaPlane plane = turned(across);
    blurColumns(plane, weight, true);
    // A halved blur leaves an odd last line and column of the crop clear.
    const int scale = halved ? 2 : 1;
    const QRegion clear = QRegion(laid & crop) - QRect(crop.topLeft(), QSize(plane.width, plane.height) * scale);
    for (const QRect& r : clear)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(out.scanLine(y) + qsizetype(r.left()) * 4, 0, size_t(r.width()) * 4);
    layPlane(plane, halved, out, crop.topLeft(), laid & crop, colours);
}

bool halvedFor(const QImage& shape, qreal blurRadius)
{
    return blurRadius >= 4 && shape.width() >= 2 && shape.height() >= 2;
}

// Whether the blur of `shape` lands on whole device pixels: Qt draws the
// blurred picture at its size in points, exact only where that size is whole.
bool landsOnPixels(const QImage& shape, qreal blurRadius)
{
    const qreal dpr = shape.devicePixelRatio();
    const int ratio = int(dpr);
    const QSize blurredSize = halvedFor(shape, blurRadius) ? QSize(shape.width() / 2, shape.height() / 2) : shape.size();
    return ratio == dpr && ratio >= 1 && blurredSize.width() % ratio == 0 && blurredSize.height() % ratio == 0
        && shape.format() == QImage::Format_ARGB32_Premultiplied;
}

AlphaPlane copyOf(const AlphaPlane& plane)
{
    AlphaPlane out;
    out.make(plane.width, plane.height);
    std::memcpy(out.alpha.get(), plane.alpha.get(), size_t(qsizetype(plane.width) * plane.height));
    return out;
}

// Copies `count` bytes of `now` over `kept`; the first and last that differed
// (first past last where none did).
std::pair<int, int> copyDiffering(uchar* kept, const uchar* now, int count)
{
    int first = 0, last = count - 1;
#if defined(__SSE2__)
    // Sixteen bytes a step from either end: lines differ in a few places.
    const auto sameMask = [&](int at) {
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kept + at)),
                                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + at)))));
    };
    for (; first + 16 <= count; first += 16)
        if (const unsigned same = sameMask(first); same != 0xffffu) {
            first += __builtin_ctz(~same);
            break;
        }
    if (first + 16 > count)
        while (first < count && kept[first] == now[first])
            ++first;
    if (first == count)
        return {count, -1};
    for (; last - 15 > first; last -= 16)
        if (const unsigned same = sameMask(last - 15); same != 0xffffu) {
            last -= 15 - (31 - __builtin_clz(~same & 0xffffu));
            break;
        }
#else
    while (first < count && kept[first] == now[first])
        ++first;
    if (first == count)
        return {count, -1};
#endif
    while (kept[last] == now[last])
        --last;
    std::memcpy(kept + first, now + first, size_t(last - first + 1));
    return {first, last};
}

#if defined(QV_SHADOW_EIGHT)
// copyDiffering over `lines` lines in one call where the processor has AVX2:
// a call a line cost more than comparing its hundred bytes. Thirty-two bytes
// a step, each step that differs stored whole (its equal bytes stay as they
// were), the line's last ones as its last thirty-two: bytes stored already
// compare equal again.
__attribute__((target("avx2"))) void copyDifferingEight(uchar* kept, qsizetype keptStride, const uchar* now,
                                                        qsizetype nowStride, int count, int lines, std::pair<int, int>* out)
{
    for (int y = 0; y < lines; ++y, kept += keptStride, now += nowStride) {
        int first = count, last = -1;
        const auto step = [&](int at) __attribute__((target("avx2"))) {
            const __m256i fresh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + at));
            const __m256i was = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kept + at));
            const unsigned differ = ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(fresh, was)));
            if (!differ)
                return;
            if (last < 0)
                first = at + __builtin_ctz(differ);
            last = at + 31 - __builtin_clz(differ);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept + at), fresh);
        };
        if (count < 32) {
            out[y] = copyDiffering(kept, now, count);
            continue;
        }
        int x = 0;
        for (; x + 32 <= count; x += 32)
            step(x);
        if (x < count)
            step(count - 32);
        out[y] = {first, last};
    }
}
#endif

// Copies `count` bytes of each of `lines` lines of `now` over `kept`, lines
// `nowStride` and `keptStride` apart; each line's first and last that differed
// in `out` (first past last where none did).
void copyDifferingLines(uchar* kept, qsizetype keptStride, const uchar* now, qsizetype nowStride, int count, int lines,
                        std::pair<int, int>* out)
{
#if defined(QV_SHADOW_EIGHT)
    if (hasEightLanes()) {
        copyDifferingEight(kept, keptStride, now, nowStride, count, lines, out);
        return;
    }
#endif
    for (int y = 0; y < lines; ++y)
        out[y] = copyDiffering(kept + y * keptStride, now + y * nowStride, count);
}

// The pixels of `crop` of an image the size of `content`, with `content`
// moved by `moved` on it (clear where it leaves none).
QImage movedPiece(const QImage& content, QPoint moved, const QRect& crop)
{
    QImage piece(crop.size(), QImage::Format_ARGB32_Premultiplied);
    piece.fill(0);
    const QRect inContent = crop.translated(-moved) & QRect(QPoint(0, 0), content.size());
    const QPoint at = inContent.topLeft() + moved - crop.topLeft();
    for (int y = 0; y < inContent.height(); ++y)
        std::memcpy(piece.scanLine(at.y() + y) + qsizetype(at.x()) * 4,
                    content.constScanLine(inContent.top() + y) + qsizetype(inContent.left()) * 4, size_t(inContent.width()) * 4);
    return piece;
}

// One source-over of premultiplied `s` onto `d`, as Qt's raster engine blends
// a picture: each channel of `d` times (255 - alpha of `s`) / 255 in its
// rounding, plus `s` (the same as a copy where `s` is opaque, nothing where clear).
inline QRgb over(QRgb s, QRgb d)
{
    return s + kit::byteMul(d, 255 - (s >> 24));
}

#if defined(QV_SHADOW_EIGHT)
// The same for eight pixels at once.
__attribute__((target("avx2"))) inline __m256i overEight(__m256i s, __m256i d)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff), half = _mm256_set1_epi16(0x80);
    // 255 - alpha in both words of each pixel: the alpha byte of ~s spread.
    const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1, 7,
                                            -1, 11, -1, 11, -1, 15, -1, 15, -1);
    const __m256i inverse = _mm256_shuffle_epi8(_mm256_xor_si256(s, _mm256_set1_epi32(-1)), spread);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(d, low), inverse);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inverse);
    rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
    ag = _mm256_andnot_si256(low, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
    return _mm256_add_epi32(s, _mm256_or_si256(ag, rb));
}

// Eight pixels of `shadow` and then of `content` laid onto the eight at `at`,
// whose pixels before are `was`; nothing is written where both are clear.
__attribute__((target("avx2"))) inline void layEight(__m256i* at, __m256i sx, __m256i cx, __m256i was)
{
    if (_mm256_testz_si256(cx, cx)) {
        if (!_mm256_testz_si256(sx, sx))
            _mm256_storeu_si256(at, overEight(sx, was));
    } else if (_mm256_testz_si256(sx, sx)) {
        _mm256_storeu_si256(at, overEight(cx, was));
    } else {
        _mm256_storeu_si256(at, overEight(cx, overEight(sx, was)));
    }
}

__attribute__((target("avx2"))) inline __m256i eight(const QRgb* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Lays `count` pixels of each of `lines` lines of `shadow` and then of
// `content` onto `target`, eight at a time, in one call for all of them;
// with `spans`, each line's own pixels from its first to its last, counted
// from the same left. Eight clear in one of them are not laid.
__attribute__((target("avx2"))) void layBothEight(uchar* target, qsizetype stride, const uchar* shadow, qsizetype shadowStride,
                                                  const uchar* content, qsizetype contentStride, int count, int lines,
                                                  const std::pair<int, int>* spans = nullptr)
{
    for (int y = 0; y < lines; ++y) {
        int from = 0, n = count;
        if (spans) {
            from = spans[y].first;
            n = spans[y].second - from + 1;
            if (n <= 0)
                continue;
        }
        auto* line = reinterpret_cast<QRgb*>(target + y * stride) + from;
        const auto* s = reinterpret_cast<const QRgb*>(shadow + y * shadowStride) + from;
        const auto* c = reinterpret_cast<const QRgb*>(content + y * contentStride) + from;
        const int whole = n & ~7;
        // A masked store costs here about six plain ones: a line's last few
        // pixels are laid as its last eight, from those eight as they were
        // before the group they overlap was laid, so that the pixels laid
        // twice come out the same.
        const bool overlapped = n >= 8 && whole < n;
        const int last = n - 8, plain = overlapped ? whole - 8 : whole;
        for (int x = 0; x < plain; x += 8)
            layEight(reinterpret_cast<__m256i*>(line + x), eight(s + x), eight(c + x), eight(line + x));
        if (overlapped) {
            const __m256i lastWas = eight(line + last);
            layEight(reinterpret_cast<__m256i*>(line + plain), eight(s + plain), eight(c + plain), eight(line + plain));
            layEight(reinterpret_cast<__m256i*>(line + last), eight(s + last), eight(c + last), lastWas);
        } else if (whole < n) {
            // Fewer than eight in all: through a mask, pixels left out read as clear and stay as they were.
            const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            const __m256i cx = _mm256_maskload_epi32(reinterpret_cast<const int*>(c + whole), mask);
            const __m256i sx = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + whole), mask);
            const __m256i either = _mm256_or_si256(cx, sx);
            if (_mm256_testz_si256(either, either))
                continue;
            auto* at = reinterpret_cast<int*>(line + whole);
            _mm256_maskstore_epi32(at, mask, overEight(cx, overEight(sx, _mm256_maskload_epi32(at, mask))));
        }
    }
}
#endif

// The first and last pixels of a line of `shadow` or `content` that hold any
// ink, to eight pixels, read from either end; `first` past `last` where none
// does. Only the clear pixels on either side are read.
std::pair<int, int> inkedSpan(const QRgb* shadow, const QRgb* content, int width)
{
    const auto clearFrom = [&](int x, int n) {
#if defined(__SSE2__)
        const auto* s = reinterpret_cast<const __m128i*>(shadow + x);
        const auto* c = reinterpret_cast<const __m128i*>(content + x);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(s), _mm_loadu_si128(s + 1)),
                                         _mm_or_si128(_mm_loadu_si128(c), _mm_loadu_si128(c + 1)));
        Q_UNUSED(n);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xffff;
#else
        QRgb any = 0;
        for (int i = x; i < x + n; ++i)
            any |= shadow[i] | content[i];
        return any == 0;
#endif
    };
    if (width < 8) {
        QRgb any = 0;
        for (int i = 0; i < width; ++i)
            any |= shadow[i] | content[i];
        return any ? std::pair(0, width - 1) : std::pair(width, width - 1);
    }
    // Eight a step from the left, the last eight ending at the line's end.
    int first = 0;
    while (first < width && clearFrom(std::min(first, width - 8), 8))
        first += 8;
    if (first >= width)
        return {width, width - 1};
    first = std::min(first, width - 8);
    int last = width - 1;
    while (last - 7 > first && clearFrom(last - 7, 8))
        last -= 8;
    return {first, last};
}

// `shadow` and then `content` (premultiplied, of one size, their top left at
// `corner` of `target`) laid onto `target` inside `within`, to the bit as
// drawing each in turn there through Qt's raster engine does, in one pass.
// With `inked` (a span a line of them, see inkedSpan; first past width where
// not yet known, filled in here), only between each line's first and last ink.
void layBoth(QImage& target, const QImage& shadow, const QImage& content, QPoint corner, const QRegion& within,
             std::pair<int, int>* inked = nullptr)
{
    const QRect bounds = QRect(corner, content.size()) & target.rect();
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine(), shadowStride = shadow.bytesPerLine(), contentStride = content.bytesPerLine();
    const uchar* shadowBits = shadow.constBits();
    const uchar* contentBits = content.constBits();
    const int width = content.width();
    for (const QRect& r : within) {
        const QRect area = r & bounds;
        if (area.isEmpty())
            continue;
        const int left = area.left() - corner.x(), right = area.right() - corner.x(), top = area.top() - corner.y();
        uchar* first = bits + area.top() * stride + qsizetype(area.left()) * 4;
        const uchar* shadowFirst = shadowBits + top * shadowStride + qsizetype(left) * 4;
        const uchar* contentFirst = contentBits + top * contentStride + qsizetype(left) * 4;
        // Each line's span of ink inside the area, from its left. Finding a
        // span reads across the whole line: an area less than half as wide
        // is laid whole.
        thread_local std::vector<std::pair<int, int>> spans;
        const bool bySpans = inked && 2 * area.width() >= width;
        if (bySpans) {
            spans.resize(size_t(area.height()));
            for (int y = 0; y < area.height(); ++y) {
                auto& [ink, inkEnd] = inked[top + y];
                if (ink > width)
                    std::tie(ink, inkEnd) = inkedSpan(reinterpret_cast<const QRgb*>(shadowFirst - qsizetype(left) * 4 + y * shadowStride),
                                                      reinterpret_cast<const QRgb*>(contentFirst - qsizetype(left) * 4 + y * contentStride),
                                                      width);
                int from = std::max(ink, left), to = std::min(inkEnd, right);
                // Fewer than eight would be laid through a mask: widened over clear pixels instead.
                if (from <= to && to - from < 7 && right - left >= 7) {
                    to = std::min(from + 7, right);
                    from = to - 7;
                }
                spans[size_t(y)] = {from - left, to - left};
            }
        }
#if defined(QV_SHADOW_EIGHT)
        if (hasEightLanes()) {
            layBothEight(first, stride, shadowFirst, shadowStride, contentFirst, contentStride, area.width(), area.height(),
                         bySpans ? spans.data() : nullptr);
            continue;
        }
#endif
        for (int y = 0; y < area.height(); ++y) {
            const int from = bySpans ? spans[size_t(y)].first : 0, to = bySpans ? spans[size_t(y)].second : area.width() - 1;
            auto* line = reinterpret_cast<QRgb*>(first + y * stride);
            const auto* s = reinterpret_cast<const QRgb*>(shadowFirst + y * shadowStride);
            const auto* c = reinterpret_cast<const QRgb*>(contentFirst + y * contentStride);
            for (int x = from; x <= to; ++x)
                if (s[x] | c[x])
                    line[x] = over(c[x], over(s[x], line[x]));
        }
    }
}

} // namespace

struct KeptShadow::Planes {
    AlphaPlane alphas; // the shape's, halved where the blur is
    AlphaPlane rows; // after the pass along the rows
    AlphaPlane blurred; // after the pass down the columns too
    QSize size;
    qreal scale = 0;
    quint64 color = 0;
    qreal radius = 0;
};

KeptShadow::KeptShadow() = default;
KeptShadow::~KeptShadow() = default;

void KeptShadow::clear()
{
    m_planes.reset();
}

bool KeptShadow::make(const QImage& shape, const QColor& color, qreal blurRadius, QImage& out)
{
    if (!landsOnPixels(shape, blurRadius)) {
        m_planes.reset();
        return false;
    }
    if (!m_planes)
        m_planes = std::make_unique<Planes>();
    Planes& kept = *m_planes;
    const bool halved = halvedFor(shape, blurRadius);
    const QRect whole(QPoint(0, 0), shape.size());
    const int weight = blurWeight(halved ? blurRadius / 2 : blurRadius);
    kept.alphas = alphasOf(shape, whole, halved);
    AlphaPlane across = turned(kept.alphas);
    blurColumns(across, weight, false);
    kept.rows = turned(across);
    kept.blurred = copyOf(kept.rows);
    blurColumns(kept.blurred, weight, true);
    kept.size = shape.size();
    kept.scale = shape.devicePixelRatio();
    kept.color = quint64(color.rgba64());
    kept.radius = blurRadius;
    // Reused where it is the shadow's own: refilled, not made again.
    if (out.size() != shape.size() || out.format() != QImage::Format_ARGB32_Premultiplied || out.isDetached() == false)
        out = QImage(shape.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(shape.devicePixelRatio());
    out.fill(0);
    layPlane(kept.blurred, halved, out, QPoint(), whole, tintedAlphas(color).data());
    return true;
}

std::optional<QRect> KeptShadow::update(const QImage& shape, const QList<QRect>& changed, const QColor& color,
                                        qreal blurRadius, QImage& out, QPoint moved, const QRegion& watched,
                                        QList<QRect>* changedIn)
{
    if (!m_planes || m_planes->size != shape.size() || m_planes->scale != shape.devicePixelRatio()
        || m_planes->color != quint64(color.rgba64()) || m_planes->radius != blurRadius || out.size() != shape.size()
        || out.format() != QImage::Format_ARGB32_Premultiplied || !landsOnPixels(shape, blurRadius))
        return std::nullopt;
    Planes& kept = *m_planes;
    const bool halved = halvedFor(shape, blurRadius);
    const int unit = halved ? 2 : 1;
    const int width = kept.alphas.width, height = kept.alphas.height;
    const int weight = blurWeight(halved ? blurRadius / 2 : blurRadius);
    // Where each line compared differs (first past last where it does not).
    thread_local std::vector<std::pair<int, int>> lineSpans;
    // The plane's lines whose alphas changed, taken anew.
    thread_local std::vector<char> lineChanged;
    lineChanged.assign(size_t(height), 0);
    bool anyLine = false;
    for (const QRect& part : changed) {
        const QRect r = part & QRect(QPoint(0, 0), shape.size());
        if (r.isEmpty())
            continue;
        // A halved plane leaves out an odd last line and column.
        const QRect inPlane(QPoint(r.left() / unit, r.top() / unit),
                            QPoint(std::min(r.right() / unit, width - 1), std::min(r.bottom() / unit, height - 1)));
        if (inPlane.isEmpty())
            continue;
        const QRect crop(inPlane.topLeft() * unit, inPlane.size() * unit);
        // Read where the content lies under the crop; a crop over the
        // clear pixels the move leaves is taken from a copy laid as the shape.
        const QRect from = crop.translated(-moved);
        const AlphaPlane now = QRect(QPoint(0, 0), shape.size()).contains(from)
            ? alphasOf(shape, from, halved)
            : alphasOf(movedPiece(shape, moved, crop), QRect(QPoint(0, 0), crop.size()), halved);
        lineSpans.resize(size_t(now.height));
        copyDifferingLines(kept.alphas.line(inPlane.top()) + inPlane.left(), width, now.line(0), now.width, now.width,
                           now.height, lineSpans.data());
        for (int y = 0; y < now.height; ++y) {
            if (lineSpans[size_t(y)].second < 0)
                continue;
            lineChanged[size_t(inPlane.top() + y)] = 1;
            anyLine = true;
        }
    }
    if (!anyLine)
        return QRect();
    // Whole steps of eight lanes for the blur, where the plane has them: a
    // lane blurred again as it was costs less than one taken alone.
    const auto widened = [](int& from, int& to, int size) {
        const int lanes = std::min((to - from + 8) & ~7, size);
        from = std::clamp(from, 0, size - lanes);
        to = from + lanes - 1;
    };
    // Each line is blurred along its row on its own, and each column down
    // itself: changes on lines apart (a reading's cells in two rows) are
    // blurred again in bands of their own lines, and down the columns each
    // band changed, not over all the lines and columns between. Bands or
    // columns a step or two apart are taken as one.
    const auto joined = [&](std::vector<std::pair<int, int>>& runs, int size, int gap) {
        std::sort(runs.begin(), runs.end());
        size_t count = 0;
        for (const auto& run : runs) {
            if (count && run.first <= runs[count - 1].second + gap) {
                auto& [from, to] = runs[count - 1];
                to = std::max(to, run.second);
                widened(from, to, size);
            } else {
                runs[count++] = run;
            }
        }
        runs.resize(count);
    };
    thread_local std::vector<std::pair<int, int>> bands, strips;
    bands.clear();
    strips.clear();
    for (int y = 0; y < height; ++y) {
        if (!lineChanged[size_t(y)])
            continue;
        int from = y, to = y;
        while (to + 1 < height && lineChanged[size_t(to + 1)])
            ++to;
        y = to;
        widened(from, to, height);
        bands.push_back({from, to});
    }
    joined(bands, height, 8);
    // The pass along the rows, again over those lines whole: each comes out
    // as it would in the whole shadow, and the columns it now differs in are
    // the only ones the pass down the columns gives otherwise.
    for (const auto& [top, bottom] : bands) {
        AlphaPlane band;
        band.make(width, bottom - top + 1);
        std::memcpy(band.line(0), kept.alphas.line(top), size_t(qsizetype(width) * band.height));
        blurRows(band, weight);
        int left = width, right = -1;
        lineSpans.resize(size_t(band.height));
        copyDifferingLines(kept.rows.line(top), width, band.line(0), width, width, band.height, lineSpans.data());
        for (const auto& [first, last] : lineSpans) {
            left = std::min(left, first);
            right = std::max(right, last);
        }
        if (right < 0)
            continue;
        widened(left, right, width);
        strips.push_back({left, right});
    }
    if (strips.empty())
        return QRect();
    joined(strips, width, 16);
    // Where each line now differs: changes far apart (a chart's end, a line
    // of text across) differ in few pixels of the rectangle around them all.
    thread_local std::vector<std::pair<int, int>> differs, stripDiffers;
    differs.assign(size_t(height), {width, -1});
    // A strip's own differences (from its left) taken into the lines'.
    const auto addDiffers = [&](int left, int lines) {
        for (int y = 0; y < lines; ++y) {
            const auto [first, last] = stripDiffers[size_t(y)];
            if (last < 0)
                continue;
            differs[size_t(y)].first = std::min(differs[size_t(y)].first, left + first);
            differs[size_t(y)].second = std::max(differs[size_t(y)].second, left + last);
        }
    };
    // The pass down the columns, again over each strip of those columns whole.
    for (const auto& [left, right] : strips) {
        AlphaPlane strip;
        strip.make(right - left + 1, height);
        uchar* const blurredFrom = kept.blurred.line(0) + left;
        stripDiffers.resize(size_t(height));
        int blurred = 0;
#if defined(QV_SHADOW_EIGHT)
        // Where whole steps of eight cover it, read from the kept rows
        // themselves, and the way back stored onto the kept blur only where
        // it differs: the first line, the way there's last, is compared after.
        if (hasEightLanes() && strip.width % 8 == 0) {
            const Onto onto{blurredFrom, width, differs.data(), left};
            blurred = blurColumnsEight(strip.alpha.get(), strip.width, height, weight, true, kept.rows.line(0) + left, width,
                                       &onto);
            copyDifferingLines(blurredFrom, width, strip.line(0), strip.width, strip.width, 1, stripDiffers.data());
            addDiffers(left, 1);
        }
#endif
        if (blurred != strip.width) {
            for (int y = 0; y < height; ++y)
                std::memcpy(strip.line(y), kept.rows.line(y) + left, size_t(strip.width));
            blurColumns(strip, weight, true);
            copyDifferingLines(blurredFrom, width, strip.line(0), strip.width, strip.width, height, stripDiffers.data());
            addDiffers(left, height);
        }
    }
    bool any = false;
    for (const auto& [first, last] : differs)
        any = any || last >= 0;
    if (!any)
        return QRect();
    // Laid again in bands of lines wherever a pixel reads a changed one:
    // doubled, a pixel reads its plane pixel's neighbours too.
    const QRgb* colours = tintedAlphas(color).data();
    const int near = halved ? 1 : 0, lines = 4;
    QRect laid;
    // The watched pixels a band lays, as they were, to tell where they changed.
    const qsizetype watchCount = changedIn ? watched.rectCount() : 0;
    const QRect* const watch = watchCount ? watched.begin() : nullptr;
    std::vector<QRect> changedInWatch(static_cast<size_t>(watchCount));
    thread_local std::vector<std::pair<qsizetype, QRect>> crossed;
    thread_local std::vector<QRgb> was;
    uchar* const bits = watchCount ? out.bits() : nullptr;
    const qsizetype stride = out.bytesPerLine();
    const auto lineOf = [&](int y, int x) { return reinterpret_cast<QRgb*>(bits + y * stride) + x; };
    for (int from = 0; from < height; from += lines) {
        int first = width, last = -1;
        for (int y = std::max(from - near, 0); y <= std::min(from + lines - 1 + near, height - 1); ++y) {
            first = std::min(first, differs[size_t(y)].first);
            last = std::max(last, differs[size_t(y)].second);
        }
        if (last < 0)
            continue;
        const QRect part = QRect(QPoint(first - near, from) * unit, QPoint(last + near + 1, from + lines) * unit - QPoint(1, 1))
            & QRect(0, 0, width * unit, height * unit);
        crossed.clear();
        was.clear();
        // A region's rectangles lie in bands from the top down.
        for (qsizetype i = 0; i < watchCount && watch[i].top() <= part.bottom(); ++i) {
            const QRect& w = watch[i];
            const int left = std::max(w.left(), part.left()), right = std::min(w.right(), part.right());
            const int top = std::max(w.top(), part.top()), bottom = std::min(w.bottom(), part.bottom());
            if (left > right || top > bottom)
                continue;
            const QRect r(QPoint(left, top), QPoint(right, bottom));
            crossed.push_back({i, r});
            for (int y = top; y <= bottom; ++y)
                was.insert(was.end(), lineOf(y, left), lineOf(y, left) + r.width());
        }
        layPlane(kept.blurred, halved, out, QPoint(), part, colours);
        laid |= part;
        const QRgb* before = was.data();
        for (const auto& [i, r] : crossed) {
            QRect differing;
            for (int y = r.top(); y <= r.bottom(); ++y, before += r.width()) {
                const QRgb* line = lineOf(y, r.left());
                if (std::memcmp(line, before, size_t(r.width()) * 4) == 0)
                    continue;
                int left = 0, right = r.width() - 1;
                while (line[left] == before[left])
                    ++left;
                while (line[right] == before[right])
                    --right;
                extendByLine(differing, r.left() + left, r.left() + right, y);
            }
            QRect& all = changedInWatch[size_t(i)];
            if (!differing.isNull())
                all = all.isNull() ? differing : around(all, differing);
        }
    }
    for (const QRect& r : changedInWatch)
        if (!r.isNull())
            changedIn->append(r);
    return laid;
}

QImage TileContentShadow::shadowOf(const QImage& shape, const QColor& color, qreal blurRadius, const QRect& laid)
{
    const QRect whole(QPoint(0, 0), shape.size());
    const qreal dpr = shape.devicePixelRatio();
    if (!landsOnPixels(shape, blurRadius)) {
        QImage blurred = qtBlurred(shape, blurRadius, laid);
        tint(blurred, color, laid & whole);
        return blurred;
    }
    QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(dpr);
    blurred.fill(0);
    blurInto(shape, whole, blurRadius, tintedAlphas(color).data(), blurred, laid & whole);
    return blurred;
}

void TileContentShadow::tint(QImage& image, const QColor& color, const QRect& within)
{
    // Qt's fill in the source-in mode gives each pixel the colour at the
    // pixel's alpha and nothing else of it: the 256 results, made by that
    // fill itself, are looked up, in one pass with no spans (the fill cost
    // the shadow a quarter of its making).
    const std::array<QRgb, 256>& lookup = tintedAlphas(color);
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            line[x] = lookup[line[x] >> 24];
    }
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
    if (shape.format() == QImage::Format_ARGB32_Premultiplied) {
        // Blurred over the crop, laid down and tinted straight into the shadow.
        blurInto(shape, crop, blurRadius, tintedAlphas(color).data(), shadow, out);
        return shadow;
    }
    QImage piece = shape.copy(crop);
    piece.setDevicePixelRatio(1);
    // Blurred over the whole piece, laid down and tinted only where copied out.
    const QImage part = shadowOf(piece, color, blurRadius, out.translated(-crop.topLeft()));
    const int dx = out.left() - crop.left();
    for (int y = out.top(); y <= out.bottom(); ++y)
        std::memcpy(shadow.scanLine(y) + out.left() * 4, part.constScanLine(y - crop.top()) + dx * 4, out.width() * 4);
    return shadow;
}

QImage TileContentShadow::reshadow(QImage shadow, const QImage& shape, const QList<QRect>& changed, const QColor& color,
                                   qreal blurRadius)
{
    const int reach = int(std::ceil(3 * blurRadius)) + 4;
    QList<QRect> clusters;
    for (const QRect& part : changed)
        if (!part.isEmpty())
            addToClusters(clusters, part, reach, shape.rect());
    for (const QRect& part : clusters)
        shadow = reshadow(std::move(shadow), shape, part, color, blurRadius);
    return shadow;
}

std::optional<QRect> TileContentShadow::keepCoverage(const QImage& pixels, const std::optional<QRect>& within,
                                                     const QRegion& drawn)
{
    const QImage argb = pixels.format() == QImage::Format_ARGB32_Premultiplied || pixels.format() == QImage::Format_ARGB32
        ? pixels
        : pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = argb.width();
    const qsizetype count = qsizetype(width) * argb.height();
    // Takes the coverage inside `changed` (outside it is the same) and its mass.
    // Where each line looked at whole changed (first and last pixel, nothing
    // for a line that did not): only there is the coverage taken anew.
    std::vector<std::pair<int, int>> lineChanges;
    const auto keep = [&](QRect changed) -> std::optional<QRect> {
        uchar* coverage = reinterpret_cast<uchar*>(m_coverage.data());
        for (int y = changed.top(); y <= changed.bottom(); ++y) {
            int from = changed.left(), to = changed.right();
            if (!lineChanges.empty()) {
                std::tie(from, to) = lineChanges[size_t(y - changed.top())];
                if (to < from)
                    continue;
                // In whole steps of thirty-two where the line has them: its
                // other pixels are kept as they are, adding nothing.
                const int steps = (to - from + 32) & ~31;
                if (steps <= width) {
                    from = std::min(from, width - steps);
                    to = from + steps - 1;
                }
            }
            m_coverageMass += keepAlphas(reinterpret_cast<const QRgb*>(argb.constScanLine(y)) + from,
                                         coverage + qsizetype(y) * width + from, to - from + 1);
        }
        m_coverageAge.start();
        return changed;
    };
    m_changedParts.clear();
    if (argb.size() != m_coverageSize || m_coverage.size() != count) {
        m_coverage = QByteArray(count, 0);
        m_coverageSize = argb.size();
        m_coverageMass = 0;
        m_moving = false;
        m_deferred = false;
        m_changedParts = {argb.rect()};
        return keep(argb.rect());
    }
    // Compared with the coverage the shadow was made from, so that small
    // changes do not add up unseen. A line is first only compared, and summed
    // only where it differs.
    const auto* kept = reinterpret_cast<const uchar*>(m_coverage.constData());
    // Changes put off earlier lie where the content was looked at then: they
    // are looked at again with the new ones, and nowhere else differs.
    const bool again = within && m_deferred;
    const QRect looked = (within ? (again ? *within | m_deferredBounds : *within) : argb.rect()) & argb.rect();
    if (looked.isEmpty())
        return std::nullopt;
    // A part render's rectangles on lines apart (a reading's cells in two
    // rows) are compared alone, not the lines and columns between them:
    // nothing else was drawn. Rectangles beside each other on the same lines
    // are compared as one, with the pixels between: a span's own set-up cost
    // more than the pixels it would leave out.
    std::vector<QRect> compared;
#if defined(QV_SHADOW_EIGHT)
    if (within && drawn.rectCount() > 1 && hasEightLanes()) {
        for (const QRect& r : (again ? drawn | m_deferredBounds : drawn) & looked) {
            if (!compared.empty() && compared.back().top() == r.top())
                compared.back().setRight(r.right());
            else
                compared.push_back(r);
        }
    }
    const std::vector<QRect>* only = compared.size() > 1 ? &compared : nullptr;
#endif
    // The lines a quarter of them samples: the same image lines as over the
    // whole content where changes put off are looked at again.
    const auto firstSampled = [&] {
        const int phase = int(m_sampledLine++ & 3);
        return again ? looked.top() + ((phase - looked.top()) & 3) : looked.top() + phase;
    };
    // Changes far apart on a content (a chart's new point, a gauge's value)
    // are told apart, so that each is shadowed again on its own.
    const int reach = int(std::ceil(3 * blurRadius())) + 4;
    const bool wideGaps = 2 * reach >= 15;
    QList<QRect> clusters;
    // Looked up once: the lambda below runs for every line of the content.
    const QRect all = argb.rect();
    const uchar* bits = argb.constBits();
    const qsizetype stride = argb.bytesPerLine();
    const auto lineChange = [&](int y, QRect& where, bool parts) -> qint64 {
        const auto* line = reinterpret_cast<const QRgb*>(bits + y * stride) + looked.left();
        const uchar* was = kept + qsizetype(y) * width + looked.left();
        const int span = looked.width();
        // One pass over the line: where its changes start and end, their sum
        // and the groups far apart they fall in.
        qint64 sum = 0;
        int first = -1, run = 0, last = 0;
        const auto changedAt = [&](int at) {
            if (first < 0) {
                first = run = last = at;
                return;
            }
            if (parts && at - last > 2 * reach) {
                addToClusters(clusters, QRect(looked.left() + run, y, last - run + 1, 1), reach, all);
                run = at;
            }
            last = at;
        };
        int x = 0;
#if defined(QV_SHADOW_EIGHT)
        // Where no gap inside thirty-two pixels can part two groups.
        if ((!parts || 2 * reach >= 31) && hasEightLanes())
            x = compareThirtyTwos(line, was, x, span, sum, [&](int from, int to) {
                changedAt(from);
                last = to;
            });
#endif
#if defined(__SSE2__)
        // Sixteen at a time, the changed ones among them one by one where a
        // gap inside sixteen pixels may part two groups.
        for (; x + 16 <= span; x += 16) {
            const unsigned changedBits = changedSixteen(line + x, was + x, sum);
            if (!changedBits)
                continue;
            if (!parts || wideGaps) {
                changedAt(x + __builtin_ctz(changedBits));
                last = x + 31 - __builtin_clz(changedBits);
                continue;
            }
            for (unsigned bits = changedBits; bits; bits &= bits - 1)
                changedAt(x + __builtin_ctz(bits));
        }
#endif
        for (; x < span; ++x) {
            const int signedChange = int(line[x] >> 24) - int(was[x]);
            if (signedChange == 0)
                continue;
            sum += std::abs(signedChange);
            changedAt(x);
        }
        if (first < 0)
            return 0;
        if (parts)
            lineChanges[size_t(y - looked.top())] = {looked.left() + first, looked.left() + last};
        extendByLine(where, looked.left() + first, looked.left() + last, y);
        if (parts)
            addToClusters(clusters, QRect(looked.left() + run, y, last - run + 1, 1), reach, all);
        return sum;
    };
    // A quarter of the lines compared, without their groups.
    const auto sampledChange = [&](QRect& where) {
        const int top = firstSampled();
#if defined(QV_SHADOW_EIGHT)
        if (hasEightLanes())
            return compareLinesEight(bits, stride, kept, width, looked, top, 4, std::numeric_limits<int>::max(), nullptr,
                                     where, [](int, int, int) {}, only);
#endif
        qint64 sampled = 0;
        for (int y = top; y <= looked.bottom(); y += 4)
            sampled += lineChange(y, where, false);
        return sampled;
    };
    // On screen, the first change in a new minute is shadowed as it is.
    const bool sameMinute = minute() == m_shadowMinute;
    const bool settled = (!m_holding || sameMinute) && m_coverageAge.isValid() && m_coverageAge.elapsed() < 500;
    // A change left unshadowed is shadowed with the next change that may be
    // (a moving content's after half a second, a reading's in a new minute).
    const auto hold = [&] {
        m_deferred = true;
        m_deferredBounds = looked;
        ++m_held;
        return std::nullopt;
    };
    if (m_holding && sameMinute && m_deferred && m_coverageMass > 0 && !m_heldBounds.isEmpty()) {
        // Held in this minute already: a quarter of the lines tell whether
        // the change still lies where it was held and stays well within its
        // share of the mass; else all are looked at.
        QRect where;
        const qint64 sampled = sampledChange(where);
        if (sampled * 4 * 2 * heldShare <= m_coverageMass && (where.isEmpty() || m_heldBounds.contains(where)))
            return hold();
    }
    if (m_moving && settled) {
        // A content moving inside its own shape cannot be shadowed again yet:
        // a quarter of its lines (a new shape changes many) tell whether it
        // took a new shape, which is shadowed at once. They are weighed
        // against half the measure, so that a sample short of the whole
        // change does not put off a new shape.
        QRect ignored;
        const qint64 sampled = sampledChange(ignored);
        if (sampled * 4 * 40 <= m_coverageMass)
            return hold();
    }
    qint64 changed = 0;
    QRect where;
    lineChanges.assign(size_t(looked.height()), {0, -1});
#if defined(QV_SHADOW_EIGHT)
    if (2 * reach >= 31 && hasEightLanes()) {
        changed = compareLinesEight(bits, stride, kept, width, looked, looked.top(), 1, 2 * reach, lineChanges.data(),
                                    where, [&](int y, int from, int to) {
                                        addToClusters(clusters, QRect(from, y, to - from + 1, 1), reach, all);
                                    }, only);
    } else
#endif
    {
        for (int y = looked.top(); y <= looked.bottom(); ++y)
            changed += lineChange(y, where, true);
    }
    m_deferred = false;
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
        return hold();
    // On screen, a small change in place (new digits, a hand, a bar's end)
    // keeps the shadow made in this minute: the content shows the change at
    // once, the shadow under it with the first change in a later minute (no
    // timer wakes a still tile for it). Its old shadow then differs from a
    // fresh one only around that small place. Content that moves, scrolls or
    // changes over the tile (a chart, a sparkline), appears or goes away is
    // shadowed at once.
    if (m_holding && sameMinute && m_coverageMass > 0 && smallInPlace(argb, changed, clusters)) {
        m_heldBounds = QRect();
        for (const QRect& part : clusters)
            m_heldBounds |= part;
        m_heldBounds.adjust(-2, -2, 2, 2);
        return hold();
    }
    m_heldBounds = QRect();
    m_changedParts = clusters;
    // The lines are indexed from the top of `where`.
    lineChanges.erase(lineChanges.begin(), lineChanges.begin() + (where.top() - looked.top()));
    return keep(where);
}

bool TileContentShadow::smallInPlace(const QImage& argb, qint64 changed, const QList<QRect>& clusters) const
{
    // A small share of the mass, in places each a small part of the tile
    // across and down, together a small part of its area (a scroll or a
    // chart's new line changes a band across the tile), and each with
    // coverage both before and after (not a mark that went away here and
    // came up there).
    const QSize size = argb.size();
    if (clusters.isEmpty() || changed * heldShare > m_coverageMass)
        return false;
    qint64 area = 0;
    for (const QRect& part : clusters) {
        if (part.width() * 3 > size.width() || part.height() * 3 > size.height())
            return false;
        area += qint64(part.width()) * part.height();
        // Two pixels around: a digit's strokes that stayed.
        const QRect near = part.adjusted(-2, -2, 2, 2) & argb.rect();
        bool before = false, after = false;
        for (int y = near.top(); y <= near.bottom() && !(before && after); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            const auto* kept = reinterpret_cast<const uchar*>(m_coverage.constData()) + qsizetype(y) * size.width();
            for (int x = near.left(); x <= near.right(); ++x) {
                before |= kept[x] != 0;
                after |= (line[x] >> 24) != 0;
            }
        }
        if (!before || !after)
            return false;
    }
    return area * 12 <= qint64(size.width()) * size.height();
}

std::optional<QRect> TileContentShadow::placedIn(QPainter* painter, const QPixmap& content, QPoint at) const
{
    // Through the transform the kept pixels were drawn with, at whole device pixels.
    if (!m_widget || content.isNull() || !painter->device())
        return std::nullopt;
    const QTransform transform = painter->worldTransform();
    if (transform != m_sourceTransform || transform.type() > QTransform::TxTranslate)
        return std::nullopt;
    const qreal dpr = painter->device()->devicePixelRatio();
    const int scale = int(dpr);
    if (dpr != content.devicePixelRatio() || scale < 1 || dpr != scale)
        return std::nullopt;
    const QRect placed = transform.mapRect(QRectF(m_widget->rect())).toAlignedRect();
    if (QGraphicsDropShadowEffect::boundingRectFor(QRectF(placed)).toAlignedRect() != QRect(at, content.size() / scale))
        return std::nullopt;
    return placed;
}

QRect TileContentShadow::renderPart(QPixmap& content, QPoint at, const QRect& placed, const QRegion& changed)
{
    const QPoint inPixmap = placed.topLeft() - at;
    // Cleared and rendered through one painter: rendering onto the pixmap
    // itself opens a painter of its own, a second set-up a part.
    QPainter p(&content);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : changed)
        p.fillRect(r.translated(inPixmap), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Qt places the region's bounding rectangle, not the widget, at the offset.
    m_widget->render(&p, inPixmap + changed.boundingRect().topLeft(), changed, QWidget::DrawChildren);
    p.end();
    ++m_partRenders;
    const int scale = int(content.devicePixelRatio());
    m_renderedPart = QRegion();
    if (changed.rectCount() > 1)
        for (const QRect& r : changed)
            m_renderedPart += QRect(r.topLeft() * scale, r.size() * scale).translated(inPixmap * scale);
    const QRect bounds = changed.boundingRect().translated(inPixmap);
    return QRect(bounds.topLeft() * scale, bounds.size() * scale);
}

std::optional<QRect> TileContentShadow::renderChangedPart(QPainter* painter, QPixmap& content, QPoint at,
                                                          std::optional<QRect>* repainted)
{
    // Only while the window's own backing store is painted: there Qt repaints
    // every change made since the last paint, so the kept pixels are brought
    // up to date by rendering that region alone. A render elsewhere may
    // leave changes out.
    if (!m_widget || !m_widget->isVisible() || content.isNull() || !painter->device() || !painter->paintEngine())
        return std::nullopt;
    QBackingStore* store = m_widget->window()->backingStore();
    if (!store || painter->device() != store->paintDevice())
        return std::nullopt;
    const std::optional<QRect> placed = placedIn(painter, content, at);
    if (!placed)
        return std::nullopt;
    const int scale = int(content.devicePixelRatio());
    const QRect widgetRect = m_widget->rect();
    const QRegion clip = painter->paintEngine()->systemClip();
    if (clip.isEmpty())
        return std::nullopt;
    QRegion changed;
    for (const QRect& r : clip)
        changed += QRectF(QPointF(r.topLeft()) / scale, QSizeF(r.size()) / scale).toAlignedRect();
    changed = changed.translated(-placed->topLeft()) & widgetRect;
    if (changed.isEmpty())
        return std::nullopt;
    // A change over most of the content is rendered whole: Qt then keeps it
    // and tells of its next change without a watch. Qt joins the changes of
    // a frame into one rectangle (new digits and a ring's end): that may
    // still be a part.
    qint64 area = 0;
    for (const QRect& r : changed)
        area += qint64(r.width()) * r.height();
    // Qt leaves out what an opaque widget above the content covers: changes
    // under it would stay unseen in the kept pixels.
    if (QWidget* parent = m_widget->parentWidget()) {
        const QObjectList& stack = parent->children();
        for (qsizetype i = stack.indexOf(m_widget) + 1; i > 0 && i < stack.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(stack[i]);
            if (above && above->isVisible() && above->geometry().intersects(m_widget->geometry())
                && (above->testAttribute(Qt::WA_OpaquePaintEvent) || above->autoFillBackground()))
                return std::nullopt;
        }
    }
    if (area * 4 > qint64(widgetRect.width()) * widgetRect.height() * 3) {
        if (repainted) {
            // Its lines whole: compared in whole steps from the line's start,
            // a few more pixels cost less than a ragged end.
            const QRect bounds = changed.boundingRect().translated(placed->topLeft() - at);
            *repainted = QRect(0, bounds.top() * scale, content.width(), bounds.height() * scale);
        }
        return std::nullopt;
    }
    return renderPart(content, at, *placed, changed);
}

void TileContentShadow::watchForChange()
{
    // Made in another mode than the content's pixels, so that a whole render
    // never finds this blank one in Qt's cache.
    m_watch = QPixmap();
    auto* app = QCoreApplication::instance();
    if (!app || !m_widget)
        return;
    ++m_watches;
    m_passingPaints = true;
    app->installEventFilter(this);
    m_watch = sourcePixmap(Qt::LogicalCoordinates, nullptr, QGraphicsEffect::NoPad);
    app->removeEventFilter(this);
    m_passingPaints = false;
}

bool TileContentShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_passingPaints && event->type() == QEvent::Paint && m_widget) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == m_widget || m_widget->isAncestorOf(widget)))
            return true;
    }
    return QGraphicsDropShadowEffect::eventFilter(watched, event);
}

void TileContentShadow::draw(QPainter* painter)
{
    // Qt keeps the last rendered content in its pixmap cache and drops it there
    // when the content or a child of it is updated: while the cache still
    // shares it, a repaint that only passes over the content (a piece moving
    // above it) shows it as it is. An eviction only costs a render.
    // While the kept pixels are brought up to date in parts, a blank pixmap
    // Qt keeps in their place tells of the next change.
    // A watch Qt dropped before this draw was made for nothing: the content
    // changed again before a repaint passed over it.
    if (!m_watch.isNull())
        m_droppedWatches = m_watch.isDetached() ? m_droppedWatches + 1 : 0;
    const QPixmap& watch = m_watch.isNull() ? m_source : m_watch;
    bool kept = m_widget && m_widget->isVisible() && !m_source.isNull() && !watch.isDetached()
        && painter->worldTransform() == m_sourceTransform && painter->device()
        && painter->device()->devicePixelRatio() == m_source.devicePixelRatio();
    QPoint at = m_sourceAt;
    QPixmap content = std::move(m_source);
    m_source = QPixmap();
    std::optional<QRect> part;
    const QRegion marked = std::exchange(m_markedParts, QRegion());
    if (kept && !marked.isEmpty()) {
        // Only the marked parts changed since the kept pixels were drawn.
        const std::optional<QRect> placed = placedIn(painter, content, at);
        const QRegion changed = m_widget ? marked & m_widget->rect() : QRegion();
        if (placed && !changed.isEmpty())
            part = renderPart(content, at, *placed, changed);
        if (part)
            watchForChange();
        else
            kept = false;
    }
    // Where a whole render can differ from the kept pixels, where Qt says.
    std::optional<QRect> repainted;
    bool watchAfter = false;
    if (!kept) {
        part = renderChangedPart(painter, content, at, &repainted);
        if (part) {
            watchAfter = true;
        } else {
            // Device pixels: neither the content nor its shadow is scaled when drawn.
            m_watch = QPixmap();
            const QPoint was = at;
            const QSize size = content.size();
            content = sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
            ++m_renders;
            if (at != was || content.size() != size)
                repainted.reset();
        }
    }
    // Neither rendered whole nor in part: the very pixels laid last time.
    const bool contentAsKept = kept && !part;
    if (content.isNull()) {
        m_watch = QPixmap();
        return;
    }

    Key key{m_key.revision, content.size(), content.devicePixelRatio(), color().rgba(), blurRadius(), offset()};
    std::optional<QRect> changed;
    bool ringAsked = false;
    if (part || content.cacheKey() != m_sourceKey || m_shadow.isNull()) {
        // The content was drawn again: the shadow follows its coverage alone,
        // so a content that moves inside its own shape (a scene, new digits on
        // a plate) keeps its shadow. Rendered in part, only that part changed.
        // Pictures of it (not the window on screen) follow every change.
        Key look = m_key;
        look.revision = key.revision;
        QBackingStore* store = m_widget ? m_widget->window()->backingStore() : nullptr;
        m_holding = !m_shadow.isNull() && look == key && store && painter->device() == store->paintDevice();
        // Rendered whole over a change Qt bounds, the coverage outside it is
        // as it was: only the repainted part is compared.
        changed = keepCoverage(content.toImage(), part ? part : repainted, part ? m_renderedPart : QRegion());
        m_holding = false;
        if (changed)
            ++key.revision;
        m_sourceKey = content.cacheKey();
    }
    if (!(key == m_key) || m_shadow.isNull()) {
        const QPointF shiftBy = offset() * content.devicePixelRatio();
        const QImage pixels = content.toImage();
        // Moved by whole pixels, the kept planes read the content itself: the
        // shape is made only where the shadow is made whole.
        const bool movedWhole
            = shiftBy == QPointF(shiftBy.toPoint()) && pixels.format() == QImage::Format_ARGB32_Premultiplied;
        const auto shapeOf = [&] {
            QImage shape(content.size(), QImage::Format_ARGB32_Premultiplied);
            shape.setDevicePixelRatio(content.devicePixelRatio());
            if (movedWhole) {
                // Moved by whole pixels, the copy is the content's lines (a
                // painter's copy in bands cost twice that in their clips), and
                // only the pixels it leaves are cleared.
                const QPoint by = shiftBy.toPoint();
                const QRect into = QRect(by, pixels.size()) & shape.rect();
                uchar* bits = shape.bits();
                const qsizetype stride = shape.bytesPerLine();
                const size_t width = size_t(shape.width()) * 4;
                for (int y = 0; y < shape.height(); ++y) {
                    uchar* line = bits + y * stride;
                    if (y < into.top() || y > into.bottom()) {
                        std::memset(line, 0, width);
                        continue;
                    }
                    const size_t left = size_t(into.left()) * 4, copied = size_t(into.width()) * 4;
                    std::memset(line, 0, left);
                    std::memcpy(line + left, pixels.constScanLine(y - by.y()) + qsizetype(into.left() - by.x()) * 4, copied);
                    std::memset(line + left + copied, 0, width - left - copied);
                }
            } else {
                shape.fill(0);
                QPainter p(&shape);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                // A copy through the picture's scale: in short bands, or Qt hands it
                // to its painting threads whenever the content changes.
                kit::paintAreaInBands(p, QRectF(QPointF(0, 0), shape.deviceIndependentSize()),
                                      [&] { p.drawPixmap(offset(), content); }, 24);
            }
            return shape;
        };

        // New digits change a small part of the coverage: only the shadow
        // around them is blurred again.
        Key before = m_key;
        before.revision = key.revision;
        const QPoint shift = (offset() * content.devicePixelRatio()).toPoint();
        // Where the shadow may have changed, in the content's device pixels.
        QRegion shadowChanged(QRect(QPoint(0, 0), content.size()));
        QList<QRect> parts;
        bool inParts = false;
        if (changed && !m_shadow.isNull() && before == key) {
            parts = m_changedParts.isEmpty() ? QList<QRect>{*changed} : m_changedParts;
            for (QRect& r : parts)
                r.translate(shift);
            // Made whole again where its size in points is not whole (see reshadow).
            const qreal scale = content.devicePixelRatio();
            const int unit = 2 * int(scale);
            inParts = scale == 1 || (scale == int(scale) && content.width() % unit == 0 && content.height() % unit == 0);
        }
        // Painted only inside the content (updateContent), or where Qt widens
        // a change by less than the blur reaches, the new shadow around it
        // still shows the old one there: that ring is repainted from the kept
        // pixels, without rendering the content again, where its pixels changed.
        const QRegion clip = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
        QWidget* parent = m_widget ? m_widget->parentWidget() : nullptr;
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1;
        const QRect device((QPointF(at) * dpr).toPoint(), content.size());
        const bool ringed = !clip.isEmpty() && parent && painter->device();
        // Where the ring may lie, in the shadow's pixels: laid again in place,
        // its pixels are watched for where they change.
        const QRegion watched = ringed && inParts ? (QRegion(device) - clip).translated(-device.topLeft()) : QRegion();
        QList<QRect> changedInRing;
        // Where its blur's planes are kept the shadow is brought up to date
        // in place, to the byte: only the pixels it tells of changed.
        const std::optional<QRect> updated = !inParts ? std::nullopt
            : movedWhole ? m_kept.update(pixels, parts, color(), blurRadius(), m_shadow, shift, watched, &changedInRing)
                         : m_kept.update(shapeOf(), parts, color(), blurRadius(), m_shadow, {}, watched, &changedInRing);
        if (updated) {
            shadowChanged = QRegion(*updated);
        } else if (inParts) {
            const int reach = int(std::ceil(3 * blurRadius())) + 4;
            shadowChanged = QRegion();
            for (const QRect& r : parts)
                shadowChanged += r.adjusted(-reach, -reach, reach, reach);
        }
        const QRegion stale = ringed ? (shadowChanged.translated(device.topLeft()) & device) - clip : QRegion();
        // Made again whole, the old shadow's pixels there, copied: sharing it
        // would copy it whole. Brought up to date in place, it told where they changed.
        QList<std::pair<QRect, QImage>> was;
        const bool sameSize = m_shadow.size() == content.size() && m_shadow.format() == QImage::Format_ARGB32_Premultiplied;
        if (!updated) {
            for (const QRect& r : stale) {
                const QRect inShadow = r.translated(-device.topLeft()) & QRect(QPoint(0, 0), content.size());
                was.append({inShadow, sameSize ? m_shadow.copy(inShadow) : QImage()});
            }
            const QImage shape = shapeOf();
            if (!m_kept.make(shape, color(), blurRadius(), m_shadow))
                m_shadow = inParts ? reshadow(std::move(m_shadow), shape, parts, color(), blurRadius())
                                   : shadowOf(shape, color(), blurRadius());
        }
        m_key = key;
        ++m_blurs;
        m_shadowMinute = minute();
        if (!stale.isEmpty()) {
            const QPoint origin = parent->mapTo(parent->window(), QPoint());
            QRegion ring;
            const auto addToRing = [&](const QRect& differs) {
                const QRect onDevice = differs.translated(device.topLeft());
                ring += QRectF(QPointF(onDevice.topLeft()) / dpr, QSizeF(onDevice.size()) / dpr).toAlignedRect().translated(-origin);
            };
            for (const auto& [inShadow, before] : std::as_const(was)) {
                const QRect differs = !before.isNull() && m_shadow.format() == before.format()
                        && m_shadow.rect().contains(inShadow)
                    ? differingPixels(before, m_shadow, inShadow)
                    : inShadow;
                if (!differs.isEmpty())
                    addToRing(differs);
            }
            if (updated)
                for (const QRect& differs : std::as_const(changedInRing))
                    addToRing(differs);
            if (!ring.isEmpty()) {
                parent->update(ring);
                ringAsked = true;
            }
        }
    }
    if (watchAfter) {
        // Where the last watches were each dropped by the content's next
        // change, a draw on the window's backing store brings the kept
        // pixels up to date where Qt repaints without one: a watch then only
        // costs its blank render. One in eight still watches, to learn when
        // repaints pass over the content again; so does a draw that asked
        // for its ring, whose repaint passes over it next.
        if (!ringAsked && m_droppedWatches >= 2 && m_skippedWatches < 7) {
            ++m_skippedWatches;
            m_watch = QPixmap();
        } else {
            m_skippedWatches = 0;
            watchForChange();
        }
    }

    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    // A piece moving above repaints a ragged region: blitted band by band,
    // both stay on this thread. Where the pictures land one to one on device
    // pixels smoothing changes nothing, but with it Qt copies them through its
    // fills (handing tall ones to its threads) instead of blitting.
    const QTransform device = painter->deviceTransform();
    const QPointF corner = device.map(QPointF(at));
    const qreal ratio = content.devicePixelRatio();
    const bool oneToOne = device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio
        && corner == QPointF(corner.toPoint());
    // Laid one to one onto a picture of Qt's raster formats with nothing but
    // the region repainted to cut it, both are laid in one pass over it:
    // each pixel of the device is read and written once.
    const QPaintEngine* engine = painter->paintEngine();
    QPaintDevice* target = painter->device();
    const QRegion clip = engine ? engine->systemClip() : QRegion();
    auto* image = oneToOne && target && target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
    const QImage laidContent = image ? content.toImage() : QImage();
    if (image && !clip.isEmpty() && !painter->hasClipping() && painter->opacity() == 1
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver
        && (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32)
        && laidContent.format() == QImage::Format_ARGB32_Premultiplied && m_shadow.format() == QImage::Format_ARGB32_Premultiplied
        && m_shadow.size() == laidContent.size()) {
        // The lines' spans of ink are kept while neither picture changes,
        // taken from the next lay on: a picture that changes before every
        // lay would pay for them each time.
        const int lines = laidContent.height();
        const bool spansHold = contentAsKept && m_inkedFor == std::pair(m_shadow.cacheKey(), laidContent.cacheKey())
            && m_inked.size() == size_t(lines);
        if (!spansHold) {
            m_inked.assign(size_t(lines), {std::numeric_limits<int>::max(), 0});
            m_inkedFor = {m_shadow.cacheKey(), laidContent.cacheKey()};
        }
        layBoth(*image, m_shadow, laidContent, corner.toPoint(), clip, spansHold ? m_inked.data() : nullptr);
        painter->setWorldTransform(restore);
        m_sourceAt = at;
        m_sourceTransform = restore;
        m_source = std::move(content);
        return;
    }
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    if (oneToOne)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const auto lay = [&] {
        painter->drawImage(at, m_shadow);
        painter->drawPixmap(at, content);
    };
    // Through a scale, a copy is a fill of a few spans a line: short bands,
    // over the pictures themselves where the painter has no clip to cut (a
    // picture of the tile, whose painter scales even where the copy lands one
    // to one), or Qt hands the whole copy to its pool.
    if (engine && !clip.isEmpty())
        kit::paintInBands(*painter, lay, oneToOne ? 0 : 24);
    else
        kit::paintAreaInBands(*painter, QRectF(at, content.deviceIndependentSize()) | QRectF(at, m_shadow.deviceIndependentSize()),
                              lay, 24);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter->setWorldTransform(restore);
    m_sourceAt = at;
    m_sourceTransform = restore;
    m_source = std::move(content); // the last copy outside the cache
}

} // namespace qv
