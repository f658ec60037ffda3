#include "scene/SpriteBlend.h"

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

namespace {

// Alpha is the last byte of a pixel in both formats taken.
inline bool transparent(uint32_t pixel)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &pixel, 4);
    return bytes[3] == 0;
}

// Weights are in 1/256: 0 leaves the first value, 256 takes the second.
inline uint32_t weightOf(double fraction) { return uint32_t(std::clamp(fraction * 256, 0.0, 255.0)); }

// Share of the pixel [p, p + 1) inside [lo, hi), in 1/256.
inline uint32_t covered(int p, double lo, double hi)
{
    return uint32_t(std::lround(256 * std::clamp(std::min(p + 1.0, hi) - std::max(double(p), lo), 0.0, 1.0)));
}

#if defined(__SSE2__)

inline __m128i widen(uint32_t pixel) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), _mm_setzero_si128()); }

// Source over of a premultiplied pixel (16-bit lanes, 0...255) onto *d.
inline void blendOnto(uint32_t* d, __m128i s)
{
    const int keep = 255 - _mm_extract_epi16(s, 3);
    __m128i x = _mm_mullo_epi16(widen(*d), _mm_set1_epi16(short(keep)));
    // x / 255, rounded, as the painter divides.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    *d = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(x, s), x)));
}

// out[i] = a[i] + (b[i] - a[i]) * w / 256 for every byte of `count` pixels.
void blendRows(const uint32_t* a, const uint32_t* b, int count, uint32_t w, uint32_t* out)
{
    const __m128i wb = _mm_set1_epi16(short(w)), wa = _mm_set1_epi16(short(256 - w)), zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) {
        const __m128i r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(widen(a[i]), wa), _mm_mullo_epi16(widen(b[i]), wb)), 8);
        out[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
    }
}

// Two target pixels d[0], d[1], each between a pair of source pixels (a[0], a[1] and b[0], b[1])
// at weights wa, wb, times alphas aa, ab (all in 1/256).
inline void blendTwo(uint32_t* d, const uint32_t* a, const uint32_t* b, uint32_t wa, uint32_t wb, uint32_t aa,
                     uint32_t ab)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i pa = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
    const __m128i pb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)), zero);
    // Lanes 0-3 the first pixel of each pair, 4-7 the second.
    const __m128i first = _mm_unpacklo_epi64(pa, pb), second = _mm_unpackhi_epi64(pa, pb);
    const short va = short(wa), vb = short(wb);
    const __m128i w = _mm_set_epi16(vb, vb, vb, vb, va, va, va, va);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(first, _mm_sub_epi16(_mm_set1_epi16(256), w)),
                                      _mm_mullo_epi16(second, w));
    const short xa = short(aa), xb = short(ab);
    const __m128i s = _mm_srli_epi16(
        _mm_mullo_epi16(_mm_srli_epi16(sum, 8), _mm_set_epi16(xb, xb, xb, xb, xa, xa, xa, xa)), 8);
    // Each pixel's alpha across its four lanes, then what of the target shows through.
    const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    __m128i x = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), zero),
                                _mm_sub_epi16(_mm_set1_epi16(255), alphas));
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(_mm_add_epi16(x, s), zero));
}

// One target pixel between pair[0] and pair[1].
inline void blendBetween(uint32_t* d, const uint32_t* pair, uint32_t w, uint32_t alpha)
{
    uint32_t two[2] = { *d, 0 };
    blendTwo(two, pair, pair, w, w, alpha, 0);
    *d = two[0];
}

inline void blendScaled(uint32_t* d, uint32_t pixel, uint32_t alpha)
{
    blendOnto(d, _mm_srli_epi16(_mm_mullo_epi16(widen(pixel), _mm_set1_epi16(short(alpha))), 8));
}

// The point between a pixel pair of one row (a[0], a[1]) and the pair below
// it (b[0], b[1]) at weights wx, wy, times alpha, laid over *d: the sums of
// blendRows and blendBetween for one pixel.
inline void sampleOnto(uint32_t* d, const uint32_t a[2], const uint32_t b[2], uint32_t wx, uint32_t wy, uint32_t alpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i pa = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
    const __m128i pb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)), zero);
    const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, _mm_set1_epi16(short(256 - wy))),
                                                   _mm_mullo_epi16(pb, _mm_set1_epi16(short(wy)))), 8);
    const short l = short(256 - wx), r = short(wx);
    const __m128i h = _mm_mullo_epi16(v, _mm_set_epi16(r, r, r, r, l, l, l, l));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
    blendOnto(d, _mm_srli_epi16(_mm_mullo_epi16(sum, _mm_set1_epi16(short(alpha))), 8));
}

// Source over of four premultiplied pixels (16-bit lanes, two in `lo`, two
// in `hi`) onto d[0..3], with blendOnto's sums.
inline void fourOnto(uint32_t* d, __m128i lo, __m128i hi)
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i keepLo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xff), 0xff));
    const __m128i keepHi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xff), 0xff));
    auto* at = reinterpret_cast<__m128i*>(d);
    const __m128i dst = _mm_loadu_si128(at);
    __m128i xl = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), keepLo), half);
    __m128i xh = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), keepHi), half);
    xl = _mm_srli_epi16(_mm_add_epi16(xl, _mm_srli_epi16(xl, 8)), 8);
    xh = _mm_srli_epi16(_mm_add_epi16(xh, _mm_srli_epi16(xh, 8)), 8);
    _mm_storeu_si128(at, _mm_packus_epi16(_mm_add_epi16(xl, lo), _mm_add_epi16(xh, hi)));
}

// Four target pixels d[0..3], each between the pair of `column` its first
// source column starts, at its weight and alpha (four 16-bit lanes a column):
// the sums of blendTwo, four at a time.
inline void blendFour(uint32_t* d, const uint32_t* column, const int* first, int base, const uint64_t* weights,
                      const uint64_t* alphas)
{
    const uint32_t *p0 = column + (first[0] - base), *p1 = column + (first[1] - base);
    const uint32_t *p2 = column + (first[2] - base), *p3 = column + (first[3] - base);
    const __m128i left = _mm_set_epi32(int(p3[0]), int(p2[0]), int(p1[0]), int(p0[0]));
    const __m128i right = _mm_set_epi32(int(p3[1]), int(p2[1]), int(p1[1]), int(p0[1]));
    const __m128i zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(_mm_or_si128(left, right), 24), zero)) == 0xffff)
        return;
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i wLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
    const __m128i wHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 2));
    __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(left, zero), _mm_sub_epi16(whole, wLo)),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(right, zero), wLo)), 8);
    __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(left, zero), _mm_sub_epi16(whole, wHi)),
                                              _mm_mullo_epi16(_mm_unpackhi_epi8(right, zero), wHi)), 8);
    lo = _mm_srli_epi16(_mm_mullo_epi16(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphas))), 8);
    hi = _mm_srli_epi16(_mm_mullo_epi16(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphas + 2))), 8);
    fourOnto(d, lo, hi);
}

// A row of `count` pixels laid over `d` at `alpha` (1/256), four at a time;
// the same sums as blendScaled pixel by pixel.
void blendRun(uint32_t* d, const uint32_t* src, int count, uint32_t alpha)
{
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(255), scale = _mm_set1_epi16(short(alpha));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff)
            continue;
        // Whole over anything, or anything whole over nothing (a scene's sky
        // laid on its cleared frame): the sum is the source itself.
        if (alpha == 256
            && (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xffff
                || _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), zero))
                    == 0xffff)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), s);
            continue;
        }
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), scale), 8);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), scale), 8);
        fourOnto(d + i, lo, hi);
    }
    for (; i < count; ++i)
        if (!transparent(src[i]))
            blendScaled(d + i, src[i], alpha);
}

#else

inline uint32_t channel(uint32_t p, int c) { return (p >> (8 * c)) & 255u; }

inline void blendOnto(uint32_t* d, const uint32_t s[4])
{
    const uint32_t keep = 255 - s[3];
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t x = channel(*d, c) * keep + 128;
        x = (x + (x >> 8)) >> 8;
        out |= std::min(x + s[c], 255u) << (8 * c);
    }
    *d = out;
}

void blendRows(const uint32_t* a, const uint32_t* b, int count, uint32_t w, uint32_t* out)
{
    for (int i = 0; i < count; ++i) {
        uint32_t r = 0;
        for (int c = 0; c < 4; ++c)
            r |= ((channel(a[i], c) * (256 - w) + channel(b[i], c) * w) >> 8) << (8 * c);
        out[i] = r;
    }
}

inline void blendBetween(uint32_t* d, const uint32_t* pair, uint32_t w, uint32_t alpha)
{
    uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = (((channel(pair[0], c) * (256 - w) + channel(pair[1], c) * w) >> 8) * alpha) >> 8;
    blendOnto(d, s);
}

inline void blendScaled(uint32_t* d, uint32_t pixel, uint32_t alpha)
{
    uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = (channel(pixel, c) * alpha) >> 8;
    blendOnto(d, s);
}

inline void sampleOnto(uint32_t* d, const uint32_t a[2], const uint32_t b[2], uint32_t wx, uint32_t wy, uint32_t alpha)
{
    uint32_t pair[2];
    blendRows(a, b, 2, wy, pair);
    blendBetween(d, pair, wx, alpha);
}

void blendRun(uint32_t* d, const uint32_t* src, int count, uint32_t alpha)
{
    for (int i = 0; i < count; ++i)
        if (!transparent(src[i]))
            blendScaled(d + i, src[i], alpha);
}

inline void blendTwo(uint32_t* d, const uint32_t* a, const uint32_t* b, uint32_t wa, uint32_t wb, uint32_t aa,
                     uint32_t ab)
{
    blendBetween(d, a, wa, aa);
    blendBetween(d + 1, b, wb, ab);
}

#endif


} // namespace

bool SpriteBlend::takes(const QImage& target, const QImage& sprite)
{
    const QImage::Format f = target.format();
    return !target.isNull() && !sprite.isNull() && sprite.format() == f
        && (f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGBA8888_Premultiplied);
}

void SpriteBlend::draw(QImage& target, const QRect& clip, const QImage& sprite, QRectF to, double opacity)
{
    const int sw = sprite.width(), sh = sprite.height();
    const bool finite = std::isfinite(to.x()) && std::isfinite(to.y()) && std::isfinite(to.width())
        && std::isfinite(to.height());
    if (!takes(target, sprite) || !finite || !(opacity > 0) || !(to.width() > 0) || !(to.height() > 0))
        return;
    const bool unscaled = std::abs(to.width() - sw) < 1e-3 && std::abs(to.height() - sh) < 1e-3;
    if (unscaled)
        to = QRectF(std::round(to.x()), std::round(to.y()), sw, sh);
    const double x0 = to.left(), x1 = to.right(), y0 = to.top(), y1 = to.bottom();
    const QRect bounds = clip.intersected(target.rect());
    if (bounds.isEmpty() || !(x1 > bounds.left()) || !(x0 < bounds.right() + 1) || !(y1 > bounds.top())
        || !(y0 < bounds.bottom() + 1))
        return;
    // Whole pixels the rectangle touches, inside the clip (coordinates far out are cut first).
    const int left = std::max(bounds.left(), int(std::floor(std::max(x0, double(bounds.left())))));
    const int right = std::min(bounds.right(), int(std::ceil(std::min(x1, bounds.right() + 1.0))) - 1);
    const int top = std::max(bounds.top(), int(std::floor(std::max(y0, double(bounds.top())))));
    const int bottom = std::min(bounds.bottom(), int(std::ceil(std::min(y1, bounds.bottom() + 1.0))) - 1);
    const uint32_t alpha = uint32_t(std::lround(256 * std::min(opacity, 1.0)));
    if (left > right || top > bottom || alpha == 0)
        return;

    if (unscaled) {
        const int ox = int(x0), oy = int(y0);
        for (int y = top; y <= bottom; ++y)
            blendRun(reinterpret_cast<uint32_t*>(target.scanLine(y)) + left,
                     reinterpret_cast<const uint32_t*>(sprite.constScanLine(y - oy)) + (left - ox), right - left + 1, alpha);
        return;
    }

    // Per target column: the first of the two source columns, the second's weight, the covered share.
    const int n = right - left + 1;
    // Scratch kept by the thread: a scene frame resamples several sprites.
    thread_local struct {
        std::vector<int> first;
        std::vector<uint32_t> weight, cover, column;
        std::vector<uint64_t> weightLanes, alphaLanes;
    } scratch;
    auto& first = scratch.first;
    auto& weight = scratch.weight;
    auto& cover = scratch.cover;
    first.resize(size_t(n));
    weight.resize(size_t(n));
    cover.resize(size_t(n));
    const double stepX = sw / (x1 - x0), stepY = sh / (y1 - y0);
    for (int i = 0; i < n; ++i) {
        const int x = left + i;
        const double u = std::clamp((x + 0.5 - x0) * stepX - 0.5, 0.0, sw - 1.0);
        first[i] = int(u);
        weight[i] = weightOf(u - first[i]);
        cover[i] = covered(x, x0, x1);
    }
    // The source columns the row reads, blended between two source rows once per target row;
    // the last one repeats, so every pixel reads a pair.
    const int lo = first[0], count = first[n - 1] - lo + 1;
    const int reach = std::min(count + 1, sw - lo);
    auto& column = scratch.column;
    column.resize(size_t(count) + 1);
#if defined(__SSE2__)
    // Each column's weight and alpha in four 16-bit lanes, so that four columns blend at once.
    auto& weightLanes = scratch.weightLanes;
    auto& alphaLanes = scratch.alphaLanes;
    weightLanes.resize(size_t(n));
    alphaLanes.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        weightLanes[size_t(i)] = 0x0001000100010001ull * weight[size_t(i)];
    uint32_t lanesFor = ~0u; // the row alpha the alpha lanes were made for
#endif
    for (int y = top; y <= bottom; ++y) {
        const double v = std::clamp((y + 0.5 - y0) * stepY - 0.5, 0.0, sh - 1.0);
        const int r0 = int(v), r1 = std::min(r0 + 1, sh - 1);
        const uint32_t rowAlpha = (alpha * covered(y, y0, y1) + 128) >> 8;
        if (rowAlpha == 0)
            continue;
        blendRows(reinterpret_cast<const uint32_t*>(sprite.constScanLine(r0)) + lo,
                  reinterpret_cast<const uint32_t*>(sprite.constScanLine(r1)) + lo, reach, weightOf(v - r0),
                  column.data());
        if (reach == count)
            column[count] = column[count - 1];
        uint32_t* dst = reinterpret_cast<uint32_t*>(target.scanLine(y)) + left;
        const auto pairAt = [&](int i) { return &column[first[i] - lo]; };
        const auto alphaAt = [&](int i) { return (rowAlpha * cover[i] + 128) >> 8; };
        int i = 0;
#if defined(__SSE2__)
        if (rowAlpha != lanesFor) {
            for (int k = 0; k < n; ++k)
                alphaLanes[size_t(k)] = 0x0001000100010001ull * alphaAt(k);
            lanesFor = rowAlpha;
        }
        for (; i + 4 <= n; i += 4)
            blendFour(dst + i, column.data(), first.data() + i, lo, weightLanes.data() + i, alphaLanes.data() + i);
#endif
        for (; i + 2 <= n; i += 2) {
            const uint32_t *a = pairAt(i), *b = pairAt(i + 1);
            if (transparent(a[0]) && transparent(a[1]) && transparent(b[0]) && transparent(b[1]))
                continue;
            blendTwo(dst + i, a, b, weight[i], weight[i + 1], alphaAt(i), alphaAt(i + 1));
        }
        if (i < n)
            blendBetween(dst + i, pairAt(i), weight[i], alphaAt(i));
    }
}

void SpriteBlend::drawTransformed(QImage& target, const QRect& clip, const QImage& sprite, const QTransform& toTarget,
                                  double opacity)
{
    if (!takes(target, sprite) || !(opacity > 0) || toTarget.type() > QTransform::TxShear)
        return;
    bool invertible = false;
    const QTransform back = toTarget.inverted(&invertible);
    const int sw = sprite.width(), sh = sprite.height();
    const QRectF placed = toTarget.mapRect(QRectF(0, 0, sw, sh));
    if (!invertible || !std::isfinite(placed.left()) || !std::isfinite(placed.top()) || !std::isfinite(placed.right())
        || !std::isfinite(placed.bottom()))
        return;
    const QRect bounds = clip.intersected(target.rect());
    if (bounds.isEmpty() || !(placed.right() > bounds.left()) || !(placed.left() < bounds.right() + 1)
        || !(placed.bottom() > bounds.top()) || !(placed.top() < bounds.bottom() + 1))
        return;
    const int left = std::max(bounds.left(), int(std::floor(placed.left())));
    const int right = std::min(bounds.right(), int(std::ceil(placed.right())) - 1);
    const int top = std::max(bounds.top(), int(std::floor(placed.top())));
    const int bottom = std::min(bounds.bottom(), int(std::ceil(placed.bottom())) - 1);
    const uint32_t alpha = uint32_t(std::lround(256 * std::min(opacity, 1.0)));
    if (left > right || top > bottom || alpha == 0)
        return;
    // Sprite coordinates move by (m11, m12) a target column and (m21, m22) a
    // target row; a pixel's distance from an edge, in target pixels, is its
    // sprite coordinate over that coordinate's gradient.
    const double du = back.m11(), dv = back.m12(), eu = back.m21(), ev = back.m22();
    const double toPixelsU = 1 / std::max(std::hypot(du, eu), 1e-9), toPixelsV = 1 / std::max(std::hypot(dv, ev), 1e-9);
    // A pixel is touched while its centre lies less than half a pixel outside.
    const double loU = -0.5 / toPixelsU, hiU = sw + 0.5 / toPixelsU, loV = -0.5 / toPixelsV, hiV = sh + 0.5 / toPixelsV;
    const auto inside = [](double distance) { return std::clamp(distance + 0.5, 0.0, 1.0); };
    // The columns of a row whose coordinate c0 + step * i lies in (lo, hi).
    const auto span = [](double c0, double step, double lo, double hi, int& first, int& last) {
        if (std::abs(step) < 1e-12) {
            if (!(c0 > lo && c0 < hi))
                last = first - 1;
            return;
        }
        double a = (lo - c0) / step, b = (hi - c0) / step;
        if (a > b)
            std::swap(a, b);
        first = std::max(first, int(std::floor(a)) + 1);
        last = std::min(last, int(std::ceil(b)) - 1);
    };
    const uchar* bits = sprite.constBits();
    const qsizetype stride = sprite.bytesPerLine();
    for (int y = top; y <= bottom; ++y) {
        const QPointF start = back.map(QPointF(left + 0.5, y + 0.5));
        int first = 0, last = right - left;
        span(start.x(), du, loU, hiU, first, last);
        span(start.y(), dv, loV, hiV, first, last);
        auto* dst = reinterpret_cast<uint32_t*>(target.scanLine(y)) + left;
        for (int i = first; i <= last; ++i) {
            const double u = start.x() + du * i, v = start.y() + dv * i;
            const double cover = inside(std::min(u, sw - u) * toPixelsU) * inside(std::min(v, sh - v) * toPixelsV);
            if (cover <= 0)
                continue;
            // Sampled as the painter samples: between the four pixels around the point.
            const double sx = u - 0.5, sy = v - 0.5;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const int xa = std::clamp(x0, 0, sw - 1), xb = std::clamp(x0 + 1, 0, sw - 1);
            const auto* rowA = reinterpret_cast<const uint32_t*>(bits + std::clamp(y0, 0, sh - 1) * stride);
            const auto* rowB = reinterpret_cast<const uint32_t*>(bits + std::clamp(y0 + 1, 0, sh - 1) * stride);
            const uint32_t a[2] = { rowA[xa], rowA[xb] }, b[2] = { rowB[xa], rowB[xb] };
            if (transparent(a[0]) && transparent(a[1]) && transparent(b[0]) && transparent(b[1]))
                continue;
            sampleOnto(dst + i, a, b, weightOf(sx - x0), weightOf(sy - y0), uint32_t(alpha * cover + 0.5));
        }
    }
}

} // namespace qv
