#include "kit/TurnedPicture.h"

#include "kit/Lanes.h"

#include <QImage>
#include <QTransform>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QV_TURN_EIGHT 1
#endif

namespace qv::kit {

namespace {

// A premultiplied pixel scaled by `a` of 255.
inline quint32 scale255(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// The pixel between four (two of a line above two of the next), `dx` and
// `dy` of 256 from the first.
inline quint32 between(const quint32* top, const quint32* bottom, quint32 dx, quint32 dy)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
    // Down, then across: no lane passes 255 x 256.
    const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(short(256 - dy))),
                                                   _mm_mullo_epi16(b, _mm_set1_epi16(short(dy)))), 8);
    const __m128i across = _mm_mullo_epi16(v, _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - dx)), _mm_set1_epi16(short(dx))));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    const auto mix = [](quint32 x, quint32 a, quint32 y, quint32 b) {
        quint32 t = (((x & 0xff00ff) * a + (y & 0xff00ff) * b) >> 8) & 0xff00ff;
        return ((((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b) & 0xff00ff00) | t;
    };
    return mix(mix(top[0], 256 - dy, bottom[0], dy), 256 - dx, mix(top[1], 256 - dy, bottom[1], dy), dx);
#endif
}

#if defined(__SSE2__)
// The one-colour turn four pixels at a time, the same sums as one by one
// (a clear sample lays nothing: the colour at 0 over a pixel leaves it as it
// was). Returns where it stopped: fewer than four pixels are left.
int layFour(quint32* line, int x0, int x1, int fx, int fy, int fdx, int fdy, const uchar* source, int stride,
            const std::array<quint32, 256>& colourAt)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low16 = _mm_set1_epi32(0xffff), low8 = _mm_set1_epi32(0xff);
    const __m128i across = _mm_set1_epi32((stride << 16) | 1); // x + y * stride, from (x, y) pairs
    const __m128i full = _mm_set1_epi32(256), opaque = _mm_set1_epi32(255), half = _mm_set1_epi16(0x80);
    __m128i fxs = _mm_set_epi32(fx + 3 * fdx, fx + 2 * fdx, fx + fdx, fx);
    __m128i fys = _mm_set_epi32(fy + 3 * fdy, fy + 2 * fdy, fy + fdy, fy);
    const __m128i stepX = _mm_set1_epi32(4 * fdx), stepY = _mm_set1_epi32(4 * fdy);
    alignas(16) int at[4];
    int x = x0;
    for (; x + 4 <= x1; x += 4, fxs = _mm_add_epi32(fxs, stepX), fys = _mm_add_epi32(fys, stepY)) {
        const __m128i pairs = _mm_or_si128(_mm_and_si128(_mm_srai_epi32(fxs, 16), low16),
                                           _mm_slli_epi32(_mm_srai_epi32(fys, 16), 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(pairs, across));
        const auto two = [&](int offset) {
            quint16 v;
            std::memcpy(&v, source + offset, 2);
            return int(v);
        };
        __m128i top = zero, bottom = zero;
        top = _mm_insert_epi16(top, two(at[0]), 0);
        bottom = _mm_insert_epi16(bottom, two(at[0] + stride), 0);
        top = _mm_insert_epi16(top, two(at[1]), 1);
        bottom = _mm_insert_epi16(bottom, two(at[1] + stride), 1);
        top = _mm_insert_epi16(top, two(at[2]), 2);
        bottom = _mm_insert_epi16(bottom, two(at[2] + stride), 2);
        top = _mm_insert_epi16(top, two(at[3]), 3);
        bottom = _mm_insert_epi16(bottom, two(at[3] + stride), 3);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(top, bottom), zero)) == 0xffff)
            continue;
        // Down: left and right of each pixel in 16-bit lanes, each weight
        // given to both.
        const __m128i dy = _mm_and_si128(_mm_srli_epi32(fys, 8), low8), dx = _mm_and_si128(_mm_srli_epi32(fxs, 8), low8);
        const __m128i dyBoth = _mm_or_si128(dy, _mm_slli_epi32(dy, 16));
        const __m128i upBoth = _mm_sub_epi16(_mm_set1_epi16(256), dyBoth);
        const __m128i down = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), upBoth),
                                                          _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), dyBoth)),
                                            8);
        // Across: left x (256 - dx) + right x dx.
        const __m128i weights = _mm_or_si128(_mm_sub_epi32(full, dx), _mm_slli_epi32(dx, 16));
        const __m128i alpha = _mm_srli_epi32(_mm_madd_epi16(down, weights), 8);
        _mm_store_si128(reinterpret_cast<__m128i*>(at), alpha);
        const __m128i colour = _mm_set_epi32(int(colourAt[at[3]]), int(colourAt[at[2]]), int(colourAt[at[1]]),
                                             int(colourAt[at[0]]));
        // Over what is there: each channel of it x (255 - alpha) / 255, rounded.
        __m128i keep = _mm_sub_epi32(opaque, alpha);
        keep = _mm_packs_epi32(keep, keep);
        keep = _mm_unpacklo_epi16(keep, keep);
        auto* out = reinterpret_cast<__m128i*>(line + x);
        const __m128i there = _mm_loadu_si128(out);
        const auto scaled = [&](__m128i channels, __m128i by) {
            const __m128i t = _mm_mullo_epi16(channels, by);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        };
        const __m128i lo = scaled(_mm_unpacklo_epi8(there, zero), _mm_unpacklo_epi32(keep, keep));
        const __m128i hi = scaled(_mm_unpackhi_epi8(there, zero), _mm_unpackhi_epi32(keep, keep));
        _mm_storeu_si128(out, _mm_add_epi8(colour, _mm_packus_epi16(lo, hi)));
    }
    return x;
}
#endif

#if defined(QV_TURN_EIGHT)
// Eight pixels' coverage (in 32-bit lanes) from the samples around each,
// mixed down, then across: in each half of the registers what layFour does
// with four. `topPairs` and `bottomPairs` hold each pixel's two samples
// above and below in their low 16 bits.
__attribute__((target("avx2"))) inline __m256i alphaOfPairs(__m256i topPairs, __m256i bottomPairs, __m256i dx, __m256i dy)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_packus_epi32(topPairs, topPairs);
    const __m256i bottom = _mm256_packus_epi32(bottomPairs, bottomPairs);
    const __m256i dyBoth = _mm256_or_si256(dy, _mm256_slli_epi32(dy, 16));
    const __m256i upBoth = _mm256_sub_epi16(_mm256_set1_epi16(256), dyBoth);
    const __m256i down
        = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(top, zero), upBoth),
                                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(bottom, zero), dyBoth)),
                            8);
    const __m256i weights = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), dx), _mm256_slli_epi32(dx, 16));
    return _mm256_srli_epi32(_mm256_madd_epi16(down, weights), 8);
}

// The same from each pixel's four samples in one word (left above, left
// below, right above, right below) and the samples' places (16.16 fixed
// point): the same sums. Each weight, the second byte of its place, is
// picked straight into the words its sums take it in, and turned to 256
// less it where they take that.
__attribute__((target("avx2"))) inline __m256i alphaOfCorners(__m256i corners, __m256i fxs, __m256i fys)
{
    const __m256i zero = _mm256_setzero_si256();
    const char no = char(0x80);
    const __m256i fromSecond = _mm256_setr_epi8(1, no, 1, no, 1, no, 1, no, 5, no, 5, no, 5, no, 5, no,
                                                1, no, 1, no, 1, no, 1, no, 5, no, 5, no, 5, no, 5, no);
    const __m256i fromFourth = _mm256_add_epi8(fromSecond, _mm256_set1_epi8(8)); // stays clear where it was
    const __m256i fromEach = _mm256_setr_epi8(1, no, 1, no, 5, no, 5, no, 9, no, 9, no, 13, no, 13, no,
                                              1, no, 1, no, 5, no, 5, no, 9, no, 9, no, 13, no, 13, no);
    const __m256i signs = _mm256_set1_epi32(0x0001ffff); // -1 in each low word, 1 in each high
    const __m256i full = _mm256_set1_epi32(256); // 256 in each low word
    const auto weighed = [&](__m256i places, __m256i picks) __attribute__((target("avx2"))) {
        return _mm256_add_epi16(_mm256_sign_epi16(_mm256_shuffle_epi8(places, picks), signs), full);
    };
    const __m256i left = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(corners, zero), weighed(fys, fromSecond)), 8);
    const __m256i right = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(corners, zero), weighed(fys, fromFourth)), 8);
    const __m256i down = _mm256_packs_epi32(left, right);
    return _mm256_srli_epi32(_mm256_madd_epi16(down, weighed(fxs, fromEach)), 8);
}

// Eight pixels of the one-colour turn at `alpha` laid over `there`.
__attribute__((target("avx2"))) inline __m256i blendEight(__m256i alpha, __m256i there, const int* colours)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_i32gather_epi32(colours, alpha, 4);
    // 255 less each pixel's coverage, in the 16-bit lanes of its four channels.
    const __m256i keep = _mm256_sub_epi32(_mm256_set1_epi32(255), alpha);
    const char no = char(0x80);
    const __m256i firstTwo = _mm256_setr_epi8(0, no, 0, no, 0, no, 0, no, 4, no, 4, no, 4, no, 4, no,
                                              0, no, 0, no, 0, no, 0, no, 4, no, 4, no, 4, no, 4, no);
    const __m256i lastTwo = _mm256_add_epi8(firstTwo, _mm256_set1_epi8(8)); // stays clear where it was
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i lowBy = _mm256_mullo_epi16(_mm256_unpacklo_epi8(there, zero), _mm256_shuffle_epi8(keep, firstTwo));
    const __m256i highBy = _mm256_mullo_epi16(_mm256_unpackhi_epi8(there, zero), _mm256_shuffle_epi8(keep, lastTwo));
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lowBy, _mm256_srli_epi16(lowBy, 8)), half), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(highBy, _mm256_srli_epi16(highBy, 8)), half), 8);
    return _mm256_add_epi8(colour, _mm256_packus_epi16(lo, hi));
}

// What every span of one turn shares, set up once a turn: its steps across
// eight pixels, where its samples lie and the colours.
struct EightLanes {
    __m256i across; // x + y * stride, from (x, y) pairs
    __m256i stepsX, stepsY; // the eight pixels' steps from the first
    __m256i stepX, stepY; // eight pixels on
    const int* topRow; // the coverage, or each pixel's four samples (corners)
    const int* bottomRow;
    const int* colours;
    // Where a span's last few pixels may be stored as a whole eight: the
    // line has room past them and the colour at no coverage is clear.
    int wholeUpTo;
};

__attribute__((target("avx2"))) inline EightLanes eightLanes(int fdx, int fdy, const uchar* source, int stride, int width,
                                                             const std::array<quint32, 256>& colourAt)
{
    const __m256i steps = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    // The two samples below a pixel are read with the two bytes before
    // them, so that no read reaches past the picture's last line.
    return {_mm256_set1_epi32((stride << 16) | 1),
            _mm256_mullo_epi32(steps, _mm256_set1_epi32(fdx)),
            _mm256_mullo_epi32(steps, _mm256_set1_epi32(fdy)),
            _mm256_set1_epi32(8 * fdx),
            _mm256_set1_epi32(8 * fdy),
            reinterpret_cast<const int*>(source),
            reinterpret_cast<const int*>(source + stride - 2),
            reinterpret_cast<const int*>(colourAt.data()),
            colourAt[0] == 0 ? width : 0};
}

// The one-colour turn of a whole span eight pixels at a time where the
// processor has AVX2: the samples and colours gathered, not loaded one by
// one (read one by one they cost more here), and the last few pixels'
// samples masked (a pixel left out gathers clear samples and keeps its
// value). The same bytes as layFour and the pixels one by one. `Corners`:
// the samples are read from the picture's corners (stride in words), one
// gather a pixel in place of two.
template <bool Corners>
__attribute__((target("avx2"), always_inline)) inline void layEight(quint32* line, int x0, int x1, int fx, int fy,
                                                                     const EightLanes& lanes)
{
    const __m256i low16 = _mm256_set1_epi32(0xffff), low8 = _mm256_set1_epi32(0xff);
    const __m256i steps = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    __m256i fxs = _mm256_add_epi32(_mm256_set1_epi32(fx), lanes.stepsX);
    __m256i fys = _mm256_add_epi32(_mm256_set1_epi32(fy), lanes.stepsY);
    const __m256i across = lanes.across, stepX = lanes.stepX, stepY = lanes.stepY;
    const int* const topRow = lanes.topRow;
    const int* const bottomRow = lanes.bottomRow;
    const int* const colours = lanes.colours;
    // Every sample a span reads lies inside the picture, so neither place is
    // negative: each whole part as its bits stand (a lane left out reads nothing).
    const __m256i wholeRows = _mm256_set1_epi32(int(0xffff0000));
    const auto offsets = [&](__m256i xs, __m256i ys) __attribute__((target("avx2"))) {
        return _mm256_madd_epi16(_mm256_or_si256(_mm256_srli_epi32(xs, 16), _mm256_and_si256(ys, wholeRows)), across);
    };
    // The samples of eight pixels (all of them, or those in `mask`), and
    // whether any is not clear; their coverage.
    __m256i top, bottom;
    const auto gather = [&](__m256i at, __m256i mask) __attribute__((target("avx2"))) {
        const __m256i none = _mm256_setzero_si256();
        if constexpr (Corners) {
            top = _mm256_mask_i32gather_epi32(none, topRow, at, mask, 4);
            return !_mm256_testz_si256(top, top);
        } else {
            top = _mm256_and_si256(_mm256_mask_i32gather_epi32(none, topRow, at, mask, 1), low16);
            bottom = _mm256_srli_epi32(_mm256_mask_i32gather_epi32(none, bottomRow, at, mask, 1), 16);
            const __m256i any = _mm256_or_si256(top, bottom);
            return !_mm256_testz_si256(any, any);
        }
    };
    const auto alpha = [&]() __attribute__((target("avx2"))) {
        if constexpr (Corners) {
            return alphaOfCorners(top, fxs, fys);
        } else {
            const __m256i dy = _mm256_and_si256(_mm256_srli_epi32(fys, 8), low8);
            const __m256i dx = _mm256_and_si256(_mm256_srli_epi32(fxs, 8), low8);
            return alphaOfPairs(top, bottom, dx, dy);
        }
    };
    const __m256i all = _mm256_set1_epi32(-1);
    int x = x0;
    for (; x + 8 <= x1; x += 8, fxs = _mm256_add_epi32(fxs, stepX), fys = _mm256_add_epi32(fys, stepY)) {
        if (!gather(offsets(fxs, fys), all))
            continue;
        auto* out = reinterpret_cast<__m256i*>(line + x);
        _mm256_storeu_si256(out, blendEight(alpha(), _mm256_loadu_si256(out), colours));
    }
    if (x < x1) {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(x1 - x), steps);
        if (gather(offsets(fxs, fys), mask)) {
            if (x + 8 <= lanes.wholeUpTo) {
                // Stored whole: a masked store costs several plain ones here.
                // The pixels past the span, laid over by clear samples, keep their values.
                auto* out = reinterpret_cast<__m256i*>(line + x);
                _mm256_storeu_si256(out, blendEight(alpha(), _mm256_loadu_si256(out), colours));
            } else {
                auto* out = reinterpret_cast<int*>(line + x);
                _mm256_maskstore_epi32(out, mask, blendEight(alpha(), _mm256_maskload_epi32(out, mask), colours));
            }
        }
    }
}

#endif

bool eightLanesAllowed = true;

// Narrows [lo, hi) to the x where `start + step * x` lies inside (min, max).
__attribute__((always_inline)) inline void keepInside(double start, double step, double min, double max, double& lo, double& hi)
{
    if (step == 0) {
        if (!(start > min && start < max))
            hi = lo;
        return;
    }
    double a = (min - start) / step, b = (max - start) / step;
    if (a > b)
        std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// std::floor and std::ceil of a value well inside an int's range, without a
// call into the maths library on every row.
inline double floorOf(double v)
{
    const double t = double(qint64(v));
    return t > v ? t - 1 : t;
}
inline double ceilOf(double v)
{
    const double t = double(qint64(v));
    return t < v ? t + 1 : t;
}

// Walks the rows of `into` that a picture of w x h laid through `toInto`
// covers, and on each the span of pixels whose four samples lie inside it:
// `span(line, x0, x1, fx, fy, fdx, fdy)` with the sample of x0 in 16.16 fixed
// point and its step. Inside a span no pixel needs a check of its own: the
// samples move in a straight line, so those inside are one run.
// `Rounds`: the code is built for a processor that rounds a double in one
// instruction (SSE4.1, within an AVX2 function): the same values as floorOf
// and ceilOf, where the spans' ends lie (well inside an int).
template <bool Rounds = false, typename Span>
__attribute__((always_inline)) inline void eachSpan(QImage& into, const QRegion& within, int w, int h, const QTransform& toInto, Span&& span)
{
    bool invertible = false;
    const QTransform back = toInto.inverted(&invertible);
    if (!invertible || w < 2 || h < 2 || w > 16384 || h > 16384)
        return;
    auto* bits = reinterpret_cast<quint32*>(into.bits());
    const qsizetype intoStride = into.bytesPerLine() / 4;
    // Between pixel centres: a sample at u lies between pixels floor(u) and floor(u) + 1.
    const double du = back.m11(), dv = back.m12();
    const auto fdx = int(du * 65536), fdy = int(dv * 65536);
    // Inside while both samples' whole parts lie in [0, w - 2] and [0, h - 2]:
    // one unsigned compare each, a negative sample counting as far outside.
    const quint64 wide = quint64(w - 1) << 16, high = quint64(h - 1) << 16;
    const auto inside = [wide, high](qint64 fx, qint64 fy) { return quint64(fx) < wide && quint64(fy) < high; };
    const QRectF reach = toInto.mapRect(QRectF(0, 0, w, h));
    const QRect bounds = into.rect();
    const QPointF down(back.m21(), back.m22());
    for (const QRect& rect : within) {
        const QRect area = rect & bounds;
        if (area.isEmpty())
            continue;
        // Only the rows the picture reaches; on each the sample for the centre
        // of its first pixel.
        const int top = int(std::clamp(std::floor(reach.top()) - 1, double(area.top()), double(area.bottom() + 1)));
        const int bottom = int(std::clamp(std::ceil(reach.bottom()) + 1, double(area.top()), double(area.bottom() + 1)));
        QPointF first = back.map(QPointF(0.5, top + 0.5)) - QPointF(0.5, 0.5);
        const double left = area.left(), right = area.right() + 1;
        quint32* line = bits + top * intoStride;
        for (int y = top; y < bottom; ++y, first += down, line += intoStride) {
            double lo = left, hi = right;
            keepInside(first.x(), du, 0, w - 1, lo, hi);
            keepInside(first.y(), dv, 0, h - 1, lo, hi);
            if (!(lo < hi + 1))
                continue;
            int x0 = int(std::clamp((Rounds ? std::floor(lo) : floorOf(lo)) - 1, left, right));
            int x1 = int(std::clamp((Rounds ? std::ceil(hi) : ceilOf(hi)) + 1, left, right));
            if (x0 >= x1)
                continue;
            int fx = int((first.x() + du * x0) * 65536), fy = int((first.y() + dv * x0) * 65536);
            // The first pixel inside lies past the picture's edge, which lies
            // past the first one tried: most often two pixels on, or one.
            if (x1 - x0 > 2 && inside(fx + 2 * fdx, fy + 2 * fdy) && !inside(fx + fdx, fy + fdy)) {
                x0 += 2;
                fx += 2 * fdx;
                fy += 2 * fdy;
            } else {
                while (x0 < x1 && !inside(fx, fy)) {
                    ++x0;
                    fx += fdx;
                    fy += fdy;
                }
            }
            // The last pixel's sample, stepped back as x1 is; most often the
            // last pixel inside is the one before it.
            qint64 ex = fx + qint64(x1 - 1 - x0) * fdx, ey = fy + qint64(x1 - 1 - x0) * fdy;
            if (x1 - x0 > 1 && !inside(ex, ey) && inside(ex - fdx, ey - fdy)) {
                --x1;
            } else {
                while (x1 > x0 && !inside(ex, ey)) {
                    --x1;
                    ex -= fdx;
                    ey -= fdy;
                }
            }
            if (x0 < x1)
                span(line, x0, x1, fx, fy, fdx, fdy);
        }
    }
}

#if defined(QV_TURN_EIGHT)
// eachSpan<true> four rows at a time where neither step across is zero (a
// slanted picture): each row's bounds, the first pixel tried and its sample
// in four lanes of doubles, the same sums as eachSpan's, so the same
// values; then each row's span narrowed as there. The sides each bound
// holds are found once a turn: a row's own look at them cost as much.
// Returns the steps every span has (fdx, fdy).
template <typename Span>
__attribute__((target("avx2"), always_inline)) inline std::pair<int, int> eachSlantedSpan(QImage& into, const QRegion& within, int w,
                                                                            int h, const QTransform& toInto, Span&& span)
{
    bool invertible = false;
    const QTransform back = toInto.inverted(&invertible);
    if (!invertible || w < 2 || h < 2 || w > 16384 || h > 16384)
        return {};
    const double du = back.m11(), dv = back.m12();
    const auto fdx = int(du * 65536), fdy = int(dv * 65536);
    if (du == 0 || dv == 0) {
        eachSpan<true>(into, within, w, h, toInto, span);
        return {fdx, fdy};
    }
    auto* bits = reinterpret_cast<quint32*>(into.bits());
    const qsizetype intoStride = into.bytesPerLine() / 4;
    const quint64 wide = quint64(w - 1) << 16, high = quint64(h - 1) << 16;
    const auto inside = [wide, high](qint64 fx, qint64 fy) { return quint64(fx) < wide && quint64(fy) < high; };
    const QRectF reach = toInto.mapRect(QRectF(0, 0, w, h));
    const QRect bounds = into.rect();
    const QPointF down(back.m21(), back.m22());
    // keepInside's bounds, smaller first: a backward step swaps them.
    const __m256d lowX = _mm256_set1_pd(du > 0 ? 0 : w - 1), highX = _mm256_set1_pd(du > 0 ? w - 1 : 0);
    const __m256d lowY = _mm256_set1_pd(dv > 0 ? 0 : h - 1), highY = _mm256_set1_pd(dv > 0 ? h - 1 : 0);
    const __m256d stepX = _mm256_set1_pd(du), stepY = _mm256_set1_pd(dv);
    const __m256d one = _mm256_set1_pd(1), fixed = _mm256_set1_pd(65536);
    const __m256i longX = _mm256_set1_epi64x(fdx), longY = _mm256_set1_epi64x(fdy);
    const __m256i wides = _mm256_set1_epi64x(qint64(wide)), highs = _mm256_set1_epi64x(qint64(high));
    const __m256i below = _mm256_set1_epi64x(-1);
    const __m128i ones32 = _mm_set1_epi32(1), twos32 = _mm_set1_epi32(2);
    const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    // inside() for four samples, in 32-bit lanes (all set: inside).
    const auto insideAll = [&](__m256i x, __m256i y) __attribute__((target("avx2"))) {
        const __m256i across = _mm256_and_si256(_mm256_cmpgt_epi64(wides, x), _mm256_cmpgt_epi64(x, below));
        const __m256i downs = _mm256_and_si256(_mm256_cmpgt_epi64(highs, y), _mm256_cmpgt_epi64(y, below));
        return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_and_si256(across, downs), evens));
    };
    for (const QRect& rect : within) {
        const QRect area = rect & bounds;
        if (area.isEmpty())
            continue;
        const int top = int(std::clamp(std::floor(reach.top()) - 1, double(area.top()), double(area.bottom() + 1)));
        const int bottom = int(std::clamp(std::ceil(reach.bottom()) + 1, double(area.top()), double(area.bottom() + 1)));
        QPointF first = back.map(QPointF(0.5, top + 0.5)) - QPointF(0.5, 0.5);
        const double left = area.left(), right = area.right() + 1;
        const __m256d lefts = _mm256_set1_pd(left), rights = _mm256_set1_pd(right);
        quint32* line = bits + top * intoStride;
        for (int y = top; y < bottom; y += 4, line += 4 * intoStride) {
            alignas(32) double xs[4], ys[4];
            for (int k = 0; k < 4; ++k, first += down) {
                xs[k] = first.x();
                ys[k] = first.y();
            }
            const __m256d xAt = _mm256_load_pd(xs), yAt = _mm256_load_pd(ys);
            // std::max(lo, a) is max_pd(a, lo), std::min(hi, b) min_pd(b, hi): the same pick on ties.
            __m256d lo = _mm256_max_pd(_mm256_div_pd(_mm256_sub_pd(lowX, xAt), stepX), lefts);
            __m256d hi = _mm256_min_pd(_mm256_div_pd(_mm256_sub_pd(highX, xAt), stepX), rights);
            lo = _mm256_max_pd(_mm256_div_pd(_mm256_sub_pd(lowY, yAt), stepY), lo);
            hi = _mm256_min_pd(_mm256_div_pd(_mm256_sub_pd(highY, yAt), stepY), hi);
            const int crossing = _mm256_movemask_pd(_mm256_cmp_pd(lo, _mm256_add_pd(hi, one), _CMP_LT_OQ));
            if (!crossing)
                continue;
            // Neither bound is ever NaN here, so max and min clamp as std::clamp.
            const __m256d from = _mm256_min_pd(_mm256_max_pd(_mm256_sub_pd(_mm256_floor_pd(lo), one), lefts), rights);
            const __m256d to = _mm256_min_pd(_mm256_max_pd(_mm256_add_pd(_mm256_ceil_pd(hi), one), lefts), rights);
            const __m128i x0s = _mm256_cvttpd_epi32(from), x1s = _mm256_cvttpd_epi32(to);
            const __m128i fxs = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_add_pd(xAt, _mm256_mul_pd(stepX, from)), fixed));
            const __m128i fys = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_add_pd(yAt, _mm256_mul_pd(stepY, from)), fixed));
            // Whether the samples of the first three pixels tried and of the
            // last two lie inside, in 64 bits as eachSpan looks at them. The
            // pixels inside are one run: the first and the last of it are
            // most often among these.
            const __m256i fx0 = _mm256_cvtepi32_epi64(fxs), fy0 = _mm256_cvtepi32_epi64(fys);
            const __m256i fx1 = _mm256_add_epi64(fx0, longX), fy1 = _mm256_add_epi64(fy0, longY);
            const __m256i lastSteps = _mm256_cvtepi32_epi64(_mm_sub_epi32(_mm_sub_epi32(x1s, x0s), _mm_set1_epi32(1)));
            const __m256i ex = _mm256_add_epi64(fx0, _mm256_mul_epi32(lastSteps, longX));
            const __m256i ey = _mm256_add_epi64(fy0, _mm256_mul_epi32(lastSteps, longY));
            const __m128i in0 = insideAll(fx0, fy0), in1 = insideAll(fx1, fy1);
            const __m128i in2 = insideAll(_mm256_add_epi64(fx1, longX), _mm256_add_epi64(fy1, longY));
            const __m128i inLast = insideAll(ex, ey);
            const __m128i inBefore = insideAll(_mm256_sub_epi64(ex, longX), _mm256_sub_epi64(ey, longY));
            // The first inside: the first tried, or one or two on (where there are that many).
            const __m128i n = _mm_sub_epi32(x1s, x0s);
            const __m128i oneOn = _mm_andnot_si128(in0, _mm_and_si128(_mm_cmpgt_epi32(n, ones32), in1));
            const __m128i twoOn = _mm_andnot_si128(_mm_or_si128(in0, oneOn), _mm_and_si128(_mm_cmpgt_epi32(n, twos32), in2));
            const __m128i found = _mm_or_si128(in0, _mm_or_si128(oneOn, twoOn));
            const __m128i skip = _mm_sub_epi32(_mm_setzero_si128(), _mm_add_epi32(oneOn, _mm_add_epi32(twoOn, twoOn)));
            const __m128i x0 = _mm_add_epi32(x0s, skip);
            // The last inside: the last tried, or the one before it.
            const __m128i before = _mm_andnot_si128(inLast, _mm_and_si128(_mm_cmpgt_epi32(_mm_sub_epi32(x1s, x0), ones32), inBefore));
            const __m128i x1 = _mm_add_epi32(x1s, before);
            // Rows laid as found, and rows whose ends lie further in (walked as eachSpan walks them).
            const __m128i ready = _mm_and_si128(found, _mm_or_si128(inLast, before));
            const int crossingAndLong = crossing & _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(n, _mm_setzero_si128())));
            const int laid = crossingAndLong & _mm_movemask_ps(_mm_castsi128_ps(ready));
            const int walked = crossingAndLong & ~laid;
            alignas(16) int x0a[4], x1a[4], fxa[4], fya[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(x0a), x0);
            _mm_store_si128(reinterpret_cast<__m128i*>(x1a), x1);
            _mm_store_si128(reinterpret_cast<__m128i*>(fxa), _mm_add_epi32(fxs, _mm_mullo_epi32(skip, _mm_set1_epi32(fdx))));
            _mm_store_si128(reinterpret_cast<__m128i*>(fya), _mm_add_epi32(fys, _mm_mullo_epi32(skip, _mm_set1_epi32(fdy))));
            const int rows = (1 << std::min(4, bottom - y)) - 1;
            for (int each = laid & rows; each; each &= each - 1) {
                const int k = __builtin_ctz(unsigned(each));
                span(line + k * intoStride, x0a[k], x1a[k], fxa[k], fya[k], fdx, fdy);
            }
            if (!(walked & rows))
                continue;
            alignas(16) int x0t[4], x1t[4], fxt[4], fyt[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(x0t), x0s);
            _mm_store_si128(reinterpret_cast<__m128i*>(x1t), x1s);
            _mm_store_si128(reinterpret_cast<__m128i*>(fxt), fxs);
            _mm_store_si128(reinterpret_cast<__m128i*>(fyt), fys);
            for (int k = 0, each = walked & rows; each; ++k, each >>= 1) {
                if (!(each & 1))
                    continue;
                int x0 = x0t[k], x1 = x1t[k], fx = fxt[k], fy = fyt[k];
                while (x0 < x1 && !inside(fx, fy)) {
                    ++x0;
                    fx += fdx;
                    fy += fdy;
                }
                qint64 lx = fx + qint64(x1 - 1 - x0) * fdx, ly = fy + qint64(x1 - 1 - x0) * fdy;
                while (x1 > x0 && !inside(lx, ly)) {
                    --x1;
                    lx -= fdx;
                    ly -= fdy;
                }
                if (x0 < x1)
                    span(line + k * intoStride, x0, x1, fx, fy, fdx, fdy);
            }
        }
    }
    return {fdx, fdy};
}

// A span of one turn's row, with the sample of its first pixel.
struct TurnSpan {
    quint32* line;
    int x0, x1, fx, fy;
};

// The one-colour turn of every row eight pixels at a time: the rows' spans
// found first, then laid one after another. Laid as each was found, every
// row put the walk's doubles aside and set the eight lanes up again.
__attribute__((target("avx2"))) void layAllEight(QImage& into, const QRegion& within, const OneColourPicture& picture,
                                                 const QTransform& toInto)
{
    const QImage& coverage = picture.coverage;
    const bool corners = picture.hasCorners();
    // At most a span for each row of each rectangle, as far as `into` reaches.
    qsizetype rows = 0;
    for (const QRect& rect : within)
        rows += (rect & into.rect()).height();
    QVarLengthArray<TurnSpan, 256> spans(rows);
    TurnSpan* next = spans.data();
    // Every span of the turn has the same steps.
    const auto [fdx, fdy] = eachSlantedSpan(into, within, coverage.width(), coverage.height(), toInto,
                                            [&](quint32* line, int x0, int x1, int fx, int fy, int, int) {
                                                *next++ = {line, x0, x1, fx, fy};
                                            });
    spans.resize(next - spans.data());
    if (spans.isEmpty())
        return;
    const QImage& samples = corners ? picture.corners : coverage;
    const EightLanes lanes = eightLanes(fdx, fdy, samples.constBits(),
                                        int(corners ? samples.bytesPerLine() / 4 : samples.bytesPerLine()),
                                        into.width(), picture.colourAt);
    if (corners)
        for (const TurnSpan& span : spans)
            layEight<true>(span.line, span.x0, span.x1, span.fx, span.fy, lanes);
    else
        for (const TurnSpan& span : spans)
            layEight<false>(span.line, span.x0, span.x1, span.fx, span.fy, lanes);
}
#endif

} // namespace

void layTurned(QImage& into, const QImage& picture, const QTransform& toInto)
{
    if (into.depth() != 32 || picture.depth() != 32)
        return;
    const auto* source = reinterpret_cast<const quint32*>(picture.constBits());
    const qsizetype stride = picture.bytesPerLine() / 4;
    eachSpan(into, QRegion(into.rect()), picture.width(), picture.height(), toInto,
             [&](quint32* line, int x0, int x1, int fx, int fy, int fdx, int fdy) {
        for (int x = x0; x < x1; ++x, fx += fdx, fy += fdy) {
            const quint32* top = source + (fy >> 16) * stride + (fx >> 16);
            const quint32* bottom = top + stride;
            if ((top[0] | top[1] | bottom[0] | bottom[1]) == 0)
                continue;
            const quint32 pixel = between(top, bottom, quint32(fx & 0xffff) >> 8, quint32(fy & 0xffff) >> 8);
            const quint32 alpha = pixel >> 24;
            if (alpha == 255 || line[x] == 0)
                line[x] = pixel;
            else if (pixel)
                line[x] = pixel + scale255(line[x], 255 - alpha);
        }
    });
}

void layTurned(QImage& into, const OneColourPicture& picture, const QTransform& toInto)
{
    layTurned(into, picture, toInto, QRegion(into.rect()));
}

void layTurned(QImage& into, const OneColourPicture& picture, const QTransform& toInto, const QRegion& within)
{
    const QImage& coverage = picture.coverage;
    if (coverage.format() != QImage::Format_Alpha8 || into.depth() != 32)
        return;
    const uchar* source = coverage.constBits();
    const qsizetype stride = coverage.bytesPerLine();
    const auto& colourAt = picture.colourAt;
#if defined(QV_TURN_EIGHT)
    if (eightLanesAllowed && hasEightLanes() && stride <= 16384) {
        layAllEight(into, within, picture, toInto);
        return;
    }
#endif
    eachSpan(into, within, coverage.width(), coverage.height(), toInto,
             [&](quint32* line, int x0, int x1, int fx, int fy, int fdx, int fdy) {
        int x = x0;
#if defined(__SSE2__)
        if (stride <= 16384 && x1 - x >= 4) {
            const int from = x;
            x = layFour(line, from, x1, fx, fy, fdx, fdy, source, int(stride), colourAt);
            fx += (x - from) * fdx;
            fy += (x - from) * fdy;
        }
#endif
        for (; x < x1; ++x, fx += fdx, fy += fdy) {
            const uchar* top = source + (fy >> 16) * stride + (fx >> 16);
            const quint32 t0 = top[0], t1 = top[1], b0 = top[stride], b1 = top[stride + 1];
            if ((t0 | t1 | b0 | b1) == 0)
                continue;
            // As the four channels are mixed: down, then across.
            const quint32 dx = quint32(fx >> 8) & 0xff, dy = quint32(fy >> 8) & 0xff;
            const quint32 left = (t0 * (256 - dy) + b0 * dy) >> 8, right = (t1 * (256 - dy) + b1 * dy) >> 8;
            const quint32 alpha = (left * (256 - dx) + right * dx) >> 8;
            if (alpha == 0)
                continue;
            if (alpha == 255 || line[x] == 0)
                line[x] = colourAt[alpha];
            else
                line[x] = colourAt[alpha] + scale255(line[x], 255 - alpha);
        }
    });
}

bool allowEightLaneTurn(bool allowed)
{
    eightLanesAllowed = allowed;
#if defined(QV_TURN_EIGHT)
    return allowed && hasEightLanes();
#else
    return false;
#endif
}

bool OneColourPicture::hasCorners() const
{
    return !corners.isNull() && cornersOf == coverage.cacheKey();
}

void makeCorners(OneColourPicture& picture)
{
    const QImage& coverage = picture.coverage;
    picture.corners = QImage();
    if (coverage.format() != QImage::Format_Alpha8 || coverage.width() < 2 || coverage.height() < 2)
        return;
    QImage corners(coverage.width() - 1, coverage.height() - 1, QImage::Format_RGB32);
    for (int y = 0; y < corners.height(); ++y) {
        const uchar* top = coverage.constScanLine(y);
        const uchar* bottom = coverage.constScanLine(y + 1);
        auto* out = reinterpret_cast<quint32*>(corners.scanLine(y));
        for (int x = 0; x < corners.width(); ++x)
            out[x] = quint32(top[x]) | quint32(bottom[x]) << 8 | quint32(top[x + 1]) << 16 | quint32(bottom[x + 1]) << 24;
    }
    picture.corners = std::move(corners);
    picture.cornersOf = coverage.cacheKey();
}

OneColourPicture oneColour(const QImage& picture, int tolerance)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || picture.isNull())
        return {};
    // The colour where it is most opaque, where rounding changed it least.
    QRgb most = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) > qAlpha(most))
                most = line[x];
    }
    if (qAlpha(most) == 0)
        return {};
    const QRgb colour = qUnpremultiply(most);
    OneColourPicture one;
    for (int a = 0; a < 256; ++a)
        one.colourAt[a] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), a));
    one.coverage = QImage(picture.size(), QImage::Format_Alpha8);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* out = one.coverage.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = one.colourAt[qAlpha(line[x])], have = line[x];
            if (std::abs(qRed(want) - qRed(have)) > tolerance || std::abs(qGreen(want) - qGreen(have)) > tolerance
                || std::abs(qBlue(want) - qBlue(have)) > tolerance)
                return {};
            out[x] = uchar(qAlpha(have));
        }
    }
    makeCorners(one);
    return one;
}

namespace {

// The first pixel of `line` that is not clear, eight at a time over clear
// ones (most of a picture's margins); `width` where there is none.
int firstInked(const quint32* line, int width)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        quint64 v[4];
        std::memcpy(v, line + x, sizeof v);
        if (v[0] | v[1] | v[2] | v[3])
            break;
    }
    while (x < width && line[x] == 0)
        ++x;
    return x;
}

// The last such pixel of a line that has one.
int lastInked(const quint32* line, int width)
{
    int x = width;
    for (; x >= 8; x -= 8) {
        quint64 v[4];
        std::memcpy(v, line + x - 8, sizeof v);
        if (v[0] | v[1] | v[2] | v[3])
            break;
    }
    while (line[x - 1] == 0)
        --x;
    return x - 1;
}

} // namespace

QRect inkedRect(const QImage& picture)
{
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        const int first = firstInked(line, picture.width());
        if (first == picture.width())
            continue;
        const int last = lastInked(line, picture.width());
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1) & picture.rect();
}


} // namespace qv::kit
