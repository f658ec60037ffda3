#include "kit/Spans.h"
#include "kit/Lanes.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QRgba64>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qv::kit {

namespace {

// The samples of one row a piece reaches, `x0`...`x1` (none where x0 > x1),
// and those wholly within its core, `c0`...`c1` (none where c0 > c1).
struct RowSamples {
    int x0, x1, c0, c1;
};

// std::floor for a finite value within int's range, without a call.
int floorToInt(double v)
{
    const int i = int(v);
    return i - (v < i);
}

#if defined(__x86_64__)
// std::min(a, b) (b < a ? b : a) and std::max(a, b) (a < b ? b : a) in
// four lanes, taken only where `where` holds.
__attribute__((target("avx2"), always_inline)) inline __m256d lowerFour(__m256d a, __m256d b, __m256d where)
{
    return _mm256_blendv_pd(a, b, _mm256_and_pd(where, _mm256_cmp_pd(b, a, _CMP_LT_OQ)));
}
__attribute__((target("avx2"), always_inline)) inline __m256d raiseFour(__m256d a, __m256d b, __m256d where)
{
    return _mm256_blendv_pd(a, b, _mm256_and_pd(where, _mm256_cmp_pd(a, b, _CMP_LT_OQ)));
}
// floorToInt in four lanes.
__attribute__((target("avx2"), always_inline)) inline __m128i floorFour(__m256d v)
{
    return _mm256_cvttpd_epi32(_mm256_floor_pd(v));
}
#endif

struct Segment {
    double ax, ay, bx, by;
};

// A piece of a line and the points within two distances of it (capsules):
// where a row of samples crosses each, for the filler to measure only
// there. A sample's cover changes by less than half a level within a
// five-hundredth of a sample of either edge, so the bounds need not be exact.
class Capsules {
public:
    // Without `start`, the disc about the piece's start is left out: the
    // piece before, ending there, covers it with its own end.
    Capsules(const Segment& s, double outer, double inner, bool start = true)
        : m_ax(s.ax), m_ay(s.ay), m_bx(s.bx), m_by(s.by), m_outer2(outer * outer), m_inner2(inner * inner)
        , m_inner(inner > 0)
    {
        const double dx = s.bx - s.ax, dy = s.by - s.ay, length2 = dx * dx + dy * dy, length = std::sqrt(length2);
        m_piece = length2 > 0;
        m_start = start;
        m_dx = dx;
        m_dy = dy;
        m_length2 = length2;
        // Across the piece: within a radius where |u dy - py dx| <= radius * length.
        m_across = dy != 0;
        if (m_across) {
            m_slope = dx / dy;
            m_outerHalf = outer * length / std::abs(dy);
            m_innerHalf = inner * length / std::abs(dy);
        }
        // Along it: where 0 <= u dx + py dy <= length^2.
        m_along = dx != 0;
        if (m_along)
            m_step = 1 / dx;
    }

    // The samples of the row at height `cy` (of `samples` across) whose
    // centres lie within reach (a sample on the edge is clear), and those
    // within the core: wholly covered without measuring them.
    RowSamples rowSamples(double cy, int samples) const
    {
        double xa, xb, ca, cb;
        if (!across(cy, xa, xb, ca, cb))
            return {0, -1, 0, -1};
        const int x0 = std::max(0, -floorToInt(0.5 - xa));
        const int x1 = std::min(samples - 1, floorToInt(xb - 0.5));
        RowSamples r{x0, x1, x1 + 1, x1};
        if (x0 <= x1 && ca <= cb) {
            const int c0 = std::max(x0, -floorToInt(0.5 - ca)), c1 = std::min(x1, floorToInt(cb - 0.5));
            if (c0 <= c1)
                r.c0 = c0, r.c1 = c1;
        }
        return r;
    }

    // The x-ranges where the row at height `cy` lies within the outer and
    // the inner distance of the piece; false where it lies wholly outside the
    // outer one (the inner range is then empty too: from > to).
    bool across(double cy, double& from, double& to, double& innerFrom, double& innerTo) const
    {
        constexpr double far = std::numeric_limits<double>::infinity();
        from = innerFrom = far;
        to = innerTo = -far;
        const double pa = cy - m_ay, pb = cy - m_by;
        if (m_start || !m_piece)
            disc(m_ax, pa * pa, from, to, innerFrom, innerTo);
        disc(m_bx, pb * pb, from, to, innerFrom, innerTo);
        if (m_piece) {
            double lo = -far, hi = far;
            if (m_along) {
                const double u0 = -pa * m_dy * m_step, u1 = (m_length2 - pa * m_dy) * m_step;
                lo = std::min(u0, u1);
                hi = std::max(u0, u1);
            } else if (pa * m_dy < 0 || pa * m_dy > m_length2) {
                return from <= to;
            }
            if (m_across) {
                const double mid = pa * m_slope;
                strip(lo, hi, mid, m_outerHalf, from, to);
                if (m_inner)
                    strip(lo, hi, mid, m_innerHalf, innerFrom, innerTo);
            } else {
                // Level with the row: all of it or none.
                if (pa * pa <= m_outer2)
                    from = std::min(from, m_ax + lo), to = std::max(to, m_ax + hi);
                if (m_inner && pa * pa <= m_inner2)
                    innerFrom = std::min(innerFrom, m_ax + lo), innerTo = std::max(innerTo, m_ax + hi);
            }
        }
        return from <= to;
    }

#if defined(__x86_64__)
    // across for the four rows at heights `cy`, `cy` + 1, `cy` + 2 and `cy` + 3
    // at once, and the samples each takes as rowSamples finds them
    // (`x0`...`x1` within reach, `c0`...`c1` its core; none where `x0` > `x1`):
    // the same operations in the same order in each lane, so each row's
    // bounds are the ones the scalar path gives. For pieces within a range
    // where every bound converts to a whole sample without overflow.
    __attribute__((target("avx2"))) void acrossFour(double cy, int samples, RowSamples* rows) const
    {
        const __m256d inf = _mm256_set1_pd(std::numeric_limits<double>::infinity()), negInf = _mm256_xor_pd(inf, _mm256_set1_pd(-0.0));
        const __m256d vcy = _mm256_add_pd(_mm256_set1_pd(cy), _mm256_setr_pd(0, 1, 2, 3));
        __m256d from = inf, innerFrom = inf, to = negInf, innerTo = negInf;
        const __m256d pa = _mm256_sub_pd(vcy, _mm256_set1_pd(m_ay)), pb = _mm256_sub_pd(vcy, _mm256_set1_pd(m_by));
        const __m256d outer2 = _mm256_set1_pd(m_outer2), inner2 = _mm256_set1_pd(m_inner2);
        if (m_start || !m_piece)
            discFour(m_ax, _mm256_mul_pd(pa, pa), from, to, innerFrom, innerTo);
        discFour(m_bx, _mm256_mul_pd(pb, pb), from, to, innerFrom, innerTo);
        if (m_piece) {
            __m256d lo = negInf, hi = inf, inside = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
            const __m256d dy = _mm256_set1_pd(m_dy), l2 = _mm256_set1_pd(m_length2);
            if (m_along) {
                const __m256d step = _mm256_set1_pd(m_step), paDy = _mm256_mul_pd(pa, dy);
                const __m256d u0 = _mm256_mul_pd(_mm256_mul_pd(_mm256_xor_pd(pa, _mm256_set1_pd(-0.0)), dy), step);
                const __m256d u1 = _mm256_mul_pd(_mm256_sub_pd(l2, paDy), step);
                lo = _mm256_blendv_pd(u0, u1, _mm256_cmp_pd(u1, u0, _CMP_LT_OQ));
                hi = _mm256_blendv_pd(u0, u1, _mm256_cmp_pd(u0, u1, _CMP_LT_OQ));
            } else {
                const __m256d paDy = _mm256_mul_pd(pa, dy);
                inside = _mm256_andnot_pd(_mm256_or_pd(_mm256_cmp_pd(paDy, _mm256_setzero_pd(), _CMP_LT_OQ),
                                                       _mm256_cmp_pd(paDy, l2, _CMP_GT_OQ)),
                                          inside);
            }
            const __m256d ax = _mm256_set1_pd(m_ax);
            if (m_across) {
                const __m256d mid = _mm256_mul_pd(pa, _mm256_set1_pd(m_slope));
                stripFour(lo, hi, inside, ax, mid, m_outerHalf, from, to);
                if (m_inner)
                    stripFour(lo, hi, inside, ax, mid, m_innerHalf, innerFrom, innerTo);
            } else {
                const __m256d pa2 = _mm256_mul_pd(pa, pa);
                const __m256d l = _mm256_add_pd(ax, lo), h = _mm256_add_pd(ax, hi);
                const __m256d level = _mm256_and_pd(inside, _mm256_cmp_pd(pa2, outer2, _CMP_LE_OQ));
                from = lowerFour(from, l, level);
                to = raiseFour(to, h, level);
                if (m_inner) {
                    const __m256d within = _mm256_and_pd(inside, _mm256_cmp_pd(pa2, inner2, _CMP_LE_OQ));
                    innerFrom = lowerFour(innerFrom, l, within);
                    innerTo = raiseFour(innerTo, h, within);
                }
            }
        }
        // As rowSamples: floors of finite bounds, and none where a range is empty.
        const __m256d half = _mm256_set1_pd(0.5);
        const __m128i zero = _mm_setzero_si128(), last = _mm_set1_epi32(samples - 1);
        const __m128i hit = _mm256_cvtpd_epi32(_mm256_and_pd(_mm256_cmp_pd(from, to, _CMP_LE_OQ), _mm256_set1_pd(1)));
        const __m128i x0 = _mm_max_epi32(zero, _mm_sub_epi32(zero, floorFour(_mm256_sub_pd(half, from))));
        const __m128i x1 = _mm_min_epi32(last, floorFour(_mm256_sub_pd(to, half)));
        const __m128i core = _mm256_cvtpd_epi32(_mm256_and_pd(_mm256_cmp_pd(innerFrom, innerTo, _CMP_LE_OQ), _mm256_set1_pd(1)));
        const __m256d safeFrom = _mm256_blendv_pd(half, innerFrom, _mm256_cmp_pd(innerFrom, innerTo, _CMP_LE_OQ));
        const __m256d safeTo = _mm256_blendv_pd(half, innerTo, _mm256_cmp_pd(innerFrom, innerTo, _CMP_LE_OQ));
        const __m128i c0 = _mm_max_epi32(x0, _mm_sub_epi32(zero, floorFour(_mm256_sub_pd(half, safeFrom))));
        const __m128i c1 = _mm_min_epi32(x1, floorFour(_mm256_sub_pd(safeTo, half)));
        alignas(16) int h[4], a[4], b[4], ci[4], i0[4], i1[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(h), hit);
        _mm_store_si128(reinterpret_cast<__m128i*>(a), x0);
        _mm_store_si128(reinterpret_cast<__m128i*>(b), x1);
        _mm_store_si128(reinterpret_cast<__m128i*>(ci), core);
        _mm_store_si128(reinterpret_cast<__m128i*>(i0), c0);
        _mm_store_si128(reinterpret_cast<__m128i*>(i1), c1);
        for (int i = 0; i < 4; ++i) {
            RowSamples& r = rows[i];
            r = {a[i], h[i] ? b[i] : a[i] - 1, b[i] + 1, b[i]};
            if (ci[i] && i0[i] <= i1[i])
                r.c0 = i0[i], r.c1 = i1[i];
        }
    }
#endif

private:
#if defined(__x86_64__)
    __attribute__((target("avx2"), always_inline)) void discFour(double x, __m256d p2, __m256d& from, __m256d& to,
                                                                 __m256d& innerFrom, __m256d& innerTo) const
    {
        const __m256d cx = _mm256_set1_pd(x), outer2 = _mm256_set1_pd(m_outer2);
        const __m256d near = _mm256_cmp_pd(p2, outer2, _CMP_LE_OQ); // !(p2 > outer2)
        // Four rows all beyond the disc (most of a steep piece's) take nothing from it.
        if (_mm256_testz_pd(near, near))
            return;
        const __m256d w = _mm256_sqrt_pd(_mm256_sub_pd(outer2, p2));
        from = lowerFour(from, _mm256_sub_pd(cx, w), near);
        to = raiseFour(to, _mm256_add_pd(cx, w), near);
        if (m_inner) {
            const __m256d inner2 = _mm256_set1_pd(m_inner2);
            const __m256d nearer = _mm256_and_pd(near, _mm256_cmp_pd(p2, inner2, _CMP_LE_OQ));
            const __m256d v = _mm256_sqrt_pd(_mm256_sub_pd(inner2, p2));
            innerFrom = lowerFour(innerFrom, _mm256_sub_pd(cx, v), nearer);
            innerTo = raiseFour(innerTo, _mm256_add_pd(cx, v), nearer);
        }
    }
    __attribute__((target("avx2"), always_inline)) static void stripFour(__m256d lo, __m256d hi, __m256d inside, __m256d ax,
                                                                         __m256d mid, double half, __m256d& f, __m256d& t)
    {
        const __m256d a = _mm256_sub_pd(mid, _mm256_set1_pd(half)), b = _mm256_add_pd(mid, _mm256_set1_pd(half));
        const __m256d l = _mm256_blendv_pd(lo, a, _mm256_cmp_pd(lo, a, _CMP_LT_OQ));
        const __m256d h = _mm256_blendv_pd(hi, b, _mm256_cmp_pd(b, hi, _CMP_LT_OQ));
        const __m256d meets = _mm256_and_pd(inside, _mm256_cmp_pd(l, h, _CMP_LE_OQ));
        f = lowerFour(f, _mm256_add_pd(ax, l), meets);
        t = raiseFour(t, _mm256_add_pd(ax, h), meets);
    }
#endif
    void disc(double cx, double p2, double& from, double& to, double& innerFrom, double& innerTo) const
    {
        if (p2 > m_outer2)
            return;
        const double w = std::sqrt(m_outer2 - p2);
        from = std::min(from, cx - w);
        to = std::max(to, cx + w);
        if (m_inner && p2 <= m_inner2) {
            const double v = std::sqrt(m_inner2 - p2);
            innerFrom = std::min(innerFrom, cx - v);
            innerTo = std::max(innerTo, cx + v);
        }
    }
    void strip(double lo, double hi, double mid, double half, double& from, double& to) const
    {
        lo = std::max(lo, mid - half);
        hi = std::min(hi, mid + half);
        if (lo <= hi) {
            from = std::min(from, m_ax + lo);
            to = std::max(to, m_ax + hi);
        }
    }

    double m_ax, m_ay, m_bx, m_by, m_outer2, m_inner2;
    bool m_inner, m_piece = false, m_start = true, m_across = false, m_along = false;
    double m_dx = 0, m_dy = 0, m_length2 = 0, m_slope = 0, m_outerHalf = 0, m_innerHalf = 0, m_step = 0;
};

// A piece of a line in samples, and its reach (squared), core (squared) and half width.
struct Piece {
    double dx, dy, length2, reach2, core2, half;
};

// The cover of one sample at squared distance `d2` from a piece: the share
// of the sample's width across the line that the line takes.
inline uchar sampleLevel(double d2, const Piece& p)
{
    if (d2 >= p.reach2)
        return 0;
    if (d2 < p.core2)
        return 255;
#if defined(__SSE2__)
    // The square root alone, without the library's check for a negative one.
    const double d = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(d2)));
#else
    const double d = std::sqrt(d2);
#endif
    const double c = std::clamp(std::min(d + 0.5, p.half) - std::max(d - 0.5, -p.half), 0.0, 1.0);
    return uchar(c * 255 + 0.5);
}

// Covers the samples `from`...`to` of one row by their distance from a
// piece, keeping the most any piece gave each; `px0` is the first sample's
// centre across from the piece's start, `py` the row's centre down from it.
#if defined(__x86_64__)
// sampleLevel in four lanes: the same operations on each, in the same order,
// so each sample's level is the one the scalar loop gives.
struct FourLevels {
    __attribute__((target("avx2"))) explicit FourLevels(const Piece& p)
        : dx(_mm256_set1_pd(p.dx))
        , dy(_mm256_set1_pd(p.dy))
        , l2(_mm256_set1_pd(p.length2))
        , zero(_mm256_setzero_pd())
        , one(_mm256_set1_pd(1))
        , half(_mm256_set1_pd(0.5))
        , reach2(_mm256_set1_pd(p.reach2))
        , core2(_mm256_set1_pd(p.core2))
        , sh(_mm256_set1_pd(p.half))
        , negSh(_mm256_set1_pd(-p.half))
        , k255(_mm256_set1_pd(255))
        , along(p.length2 > 0)
    {
    }
    // The levels of samples `px` across and `py` down from the piece's
    // start; `pyDy` is py * dy.
    __attribute__((target("avx2"), always_inline)) __m256d at(__m256d px, __m256d py, __m256d pyDy) const
    {
        __m256d t = zero;
        if (along) {
            const __m256d v = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(px, dx), pyDy), l2);
            // std::clamp(v, 0, 1): v < 0 ? 0 : 1 < v ? 1 : v.
            t = _mm256_blendv_pd(_mm256_blendv_pd(v, one, _mm256_cmp_pd(one, v, _CMP_LT_OQ)), zero,
                                 _mm256_cmp_pd(v, zero, _CMP_LT_OQ));
        }
        const __m256d ex = _mm256_sub_pd(px, _mm256_mul_pd(t, dx)), ey = _mm256_sub_pd(py, _mm256_mul_pd(t, dy));
        const __m256d d2 = _mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey));
        const __m256d d = _mm256_sqrt_pd(d2);
        // std::min(d + 0.5, half) and std::max(d - 0.5, -half), as they choose.
        const __m256d hi = _mm256_add_pd(d, half), lo = _mm256_sub_pd(d, half);
        const __m256d top = _mm256_blendv_pd(hi, sh, _mm256_cmp_pd(sh, hi, _CMP_LT_OQ));
        const __m256d bottom = _mm256_blendv_pd(lo, negSh, _mm256_cmp_pd(lo, negSh, _CMP_LT_OQ));
        const __m256d span = _mm256_sub_pd(top, bottom);
        const __m256d c = _mm256_blendv_pd(_mm256_blendv_pd(span, one, _mm256_cmp_pd(one, span, _CMP_LT_OQ)), zero,
                                           _mm256_cmp_pd(span, zero, _CMP_LT_OQ));
        __m256d level = _mm256_add_pd(_mm256_mul_pd(c, k255), half);
        level = _mm256_blendv_pd(level, k255, _mm256_cmp_pd(d2, core2, _CMP_LT_OQ));
        return _mm256_blendv_pd(level, zero, _mm256_cmp_pd(d2, reach2, _CMP_GE_OQ));
    }

    __m256d dx, dy, l2, zero, one, half, reach2, core2, sh, negSh, k255;
    bool along;
};

// measureSamples four samples at a time.
__attribute__((target("avx2"))) int measureFour(uchar* row, int from, int to, double px0, double py, const Piece& p)
{
    const FourLevels four(p);
    const __m256d vpy = _mm256_set1_pd(py), vpyDy = _mm256_set1_pd(py * p.dy), vpx0 = _mm256_set1_pd(px0);
    int x = from;
    for (; x + 3 <= to; x += 4) {
        // The four samples read and written at once, each kept at the most it was given.
        quint32 had;
        std::memcpy(&had, row + x, 4);
        if (had == 0xffffffffu)
            continue;
        const __m256d px = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3))), vpx0);
        const __m128i levels = _mm256_cvttpd_epi32(four.at(px, vpy, vpyDy)); // 0...255 each
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(levels, levels), _mm_setzero_si128());
        const quint32 most = quint32(_mm_cvtsi128_si32(_mm_max_epu8(bytes, _mm_cvtsi32_si128(int(had)))));
        std::memcpy(row + x, &most, 4);
    }
    return x;
}
#endif

// Inlined: most calls measure the two or three samples at a line's edges.
[[gnu::always_inline]] inline void measureSamples(uchar* row, int from, int to, double px0, double py, const Piece& p)
{
#if defined(__x86_64__)
    if (to - from >= 7 && hasEightLanes())
        from = measureFour(row, from, to, px0, py, p);
#endif
    const double pyDy = py * p.dy;
    for (int x = from; x <= to; ++x) {
        // Pieces are unioned by max: a full sample stays so.
        if (row[x] == 255)
            continue;
        const double px = x + px0;
        const double t = p.length2 > 0 ? std::clamp((px * p.dx + pyDy) / p.length2, 0.0, 1.0) : 0.0;
        const double ex = px - t * p.dx, ey = py - t * p.dy;
        row[x] = std::max(row[x], sampleLevel(ex * ex + ey * ey, p));
    }
}

#if defined(__x86_64__)
// The few samples at a line's edges, gathered across the rows of a piece to
// be measured four at a time, each by measureSamples' own operations in its
// own lane (a row of a steep piece has one or two samples at each edge,
// where a lone sample costs a whole pass through the scalar loop). Samples
// are unioned by max, so the order they are measured in changes nothing.
class EdgeSamples {
public:
    static constexpr int kRoom = 64;
    // Room for a row's two short edges without a flush between.
    static constexpr int kRowMost = 16;

    bool roomy() const { return m_count <= kRoom - kRowMost; }
    void add(uchar* at, int x, double py)
    {
        const int n = m_count++;
        m_at[n] = at;
        m_x[n] = x;
        m_py[n] = py;
    }
    // Measures what is gathered against the piece `p`, whose start lies
    // `px0` left of the samples' centres (less a sample's x).
    __attribute__((target("avx2"))) void measure(double px0, const Piece& p)
    {
        if (m_count == 0)
            return;
        // The last four lanes filled by repeats of the last sample: measured
        // twice, kept once.
        for (int i = m_count; i % 4; ++i)
            m_at[i] = m_at[i - 1], m_x[i] = m_x[i - 1], m_py[i] = m_py[i - 1];
        const FourLevels four(p);
        const __m256d vpx0 = _mm256_set1_pd(px0);
        for (int i = 0, count = m_count; i < count; i += 4) {
            const __m256d px = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(m_x + i))), vpx0);
            const __m256d py = _mm256_load_pd(m_py + i);
            const __m256d level = four.at(px, py, _mm256_mul_pd(py, four.dy));
            // Taken out before any sample is written: a byte written may
            // alias anything, which would have each read again.
            const __m128i levels = _mm256_cvttpd_epi32(level);
            const int l0 = _mm_cvtsi128_si32(levels), l1 = _mm_extract_epi32(levels, 1), l2 = _mm_extract_epi32(levels, 2),
                      l3 = _mm_extract_epi32(levels, 3);
            uchar *const a0 = m_at[i], *const a1 = m_at[i + 1], *const a2 = m_at[i + 2], *const a3 = m_at[i + 3];
            *a0 = std::max(*a0, uchar(l0));
            *a1 = std::max(*a1, uchar(l1));
            *a2 = std::max(*a2, uchar(l2));
            *a3 = std::max(*a3, uchar(l3));
        }
        m_count = 0;
    }

private:
    int m_count = 0;
    alignas(32) double m_py[kRoom];
    alignas(16) int m_x[kRoom];
    uchar* m_at[kRoom];
};
#endif

// A run across one row of pixels.
struct RowRun {
    int row, from, to;
};

// Sets `n` pixels to `c`, four at a time where it can.
void fillPixels(quint32* to, quint32 c, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(c));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), four);
#endif
    for (; i < n; ++i)
        to[i] = c;
}

// Sets `n` samples to `level`: a line's core is a few samples a row, and
// so is each span a row of pixels clears after it, where a call to memset
// costs more than the stores (two that overlap cover 4 to 16).
template <uchar level>
inline void setSamples(uchar* at, int n)
{
    if (n >= 8 && n <= 16) {
        constexpr quint64 all = 0x0101010101010101ull * level;
        std::memcpy(at, &all, 8);
        std::memcpy(at + n - 8, &all, 8);
    } else if (n >= 4 && n < 8) {
        constexpr quint32 all = 0x01010101u * level;
        std::memcpy(at, &all, 4);
        std::memcpy(at + n - 4, &all, 4);
    } else if (n > 0 && n < 4) {
        at[0] = at[n - 1] = at[n / 2] = level;
    } else if (n > 16) {
        std::memset(at, level, size_t(n));
    }
}

inline void setFull(uchar* at, int n)
{
    setSamples<255>(at, n);
}

// The points of `path` (one open or closed subpath of lines and curves)
// through `toPicture`, each curve laid as chords a tenth of a pixel from
// it at most; false for any other path or a point that is not finite.
bool pointsOf(const QPainterPath& path, const QTransform& toPicture, std::vector<QPointF>& points)
{
    const int n = path.elementCount();
    if (n < 2 || !path.elementAt(0).isMoveTo())
        return false;
    points.clear();
    points.reserve(size_t(n));
    // QTransform::map's own sums for the transforms that only scale and move,
    // inline: a call a point costs more than the sums.
    const QTransform::TransformationType type = toPicture.type();
    const double m11 = toPicture.m11(), m22 = toPicture.m22(), dx = toPicture.dx(), dy = toPicture.dy();
    const auto map = [&](double x, double y) {
        switch (type) {
        case QTransform::TxNone:
            return QPointF(x, y);
        case QTransform::TxTranslate:
            return QPointF(x + dx, y + dy);
        case QTransform::TxScale:
            return QPointF(m11 * x + dx, m22 * y + dy);
        default:
            return toPicture.map(QPointF(x, y));
        }
    };
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (i > 0 && e.isMoveTo())
            return false;
        const QPointF pt = map(e.x, e.y);
        if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()))
            return false;
        if (e.isCurveTo()) {
            if (i + 2 >= n)
                return false;
            const QPainterPath::Element f = path.elementAt(i + 1), g = path.elementAt(i + 2);
            const QPointF p0 = points.back(), p1 = pt, p2 = map(f.x, f.y), p3 = map(g.x, g.y);
            if (!std::isfinite(p2.x()) || !std::isfinite(p2.y()) || !std::isfinite(p3.x()) || !std::isfinite(p3.y()))
                return false;
            // Chords of a cubic stray from it by at most 3/4 of its largest
            // second difference over the square of their count.
            const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
            const double bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
            const int steps = std::clamp(int(std::ceil(std::sqrt(0.75 * bend / 0.1))), 1, 256);
            for (int j = 1; j < steps; ++j) {
                const double t = double(j) / steps, u = 1 - t;
                points.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
            }
            points.push_back(p3);
            i += 2;
            continue;
        }
        points.push_back(pt);
    }
    return true;
}

// The colours of a plain brush, or of a linear gradient that runs along x
// (`alongX`) or y alone, at each pixel across `picture`'s width (or down its
// height), as Qt paints them at full cover; empty for any other brush.
// Set into `colours`, which a caller keeps between calls (no allocation a paint).
bool coloursOf(const QBrush& brush, const QTransform& toPicture, const QImage& picture, bool alongX,
               std::vector<quint32>& colours)
{
    const int length = alongX ? picture.width() : picture.height();
    if (brush.style() == Qt::SolidPattern) {
        colours.assign(size_t(length), brush.color().rgba64().premultiplied().toArgb32());
        return length > 0;
    }
    if (brush.style() != Qt::LinearGradientPattern || !brush.transform().isIdentity())
        return false;
    const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
    if (g->coordinateMode() != QGradient::LogicalMode
        || (alongX ? g->start().y() != g->finalStop().y() : g->start().x() != g->finalStop().x()))
        return false;
    // Kept for the last few gradients: a chart fills and strokes with the
    // same few each reading, and Qt's painting of the strip is the dear part.
    // A gradient is the same one if all Qt paints it from is the same.
    struct Kept {
        bool alongX = false;
        int length = -1;
        std::array<qreal, 9> matrix{};
        QPointF start, finalStop;
        QGradient::Spread spread = QGradient::PadSpread;
        QGradient::InterpolationMode interpolation = QGradient::ColorInterpolation;
        QGradientStops stops;
        std::vector<quint32> colours;
    };
    thread_local std::array<Kept, 4> kept;
    thread_local size_t keptNext = 0;
    const std::array<qreal, 9> matrix{toPicture.m11(), toPicture.m12(), toPicture.m13(), toPicture.m21(), toPicture.m22(),
                                      toPicture.m23(), toPicture.m31(), toPicture.m32(), toPicture.m33()};
    const QGradientStops stops = g->stops();
    // Exactly: QPointF's own comparison allows a little.
    const auto same = [](QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); };
    const auto sameStops = [&](const QGradientStops& other) {
        if (other.size() != stops.size())
            return false;
        for (qsizetype i = 0; i < stops.size(); ++i)
            if (other[i].first != stops[i].first || other[i].second.spec() != stops[i].second.spec()
                || other[i].second.rgba64() != stops[i].second.rgba64())
                return false;
        return true;
    };
    for (const Kept& k : kept)
        if (k.length == length && k.alongX == alongX && k.matrix == matrix && same(k.start, g->start())
            && same(k.finalStop, g->finalStop()) && k.spread == g->spread() && k.interpolation == g->interpolationMode()
            && sameStops(k.stops)) {
            colours.assign(k.colours.begin(), k.colours.end());
            return length > 0;
        }
    thread_local QImage row, column;
    QImage& strip = alongX ? row : column;
    if ((alongX ? strip.width() : strip.height()) < length)
        strip = QImage(alongX ? QSize(length, 1) : QSize(1, length), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    {
        QPainter sp(&strip);
        sp.setTransform(toPicture);
        const QRectF across = alongX ? QRectF(-1, -1, length + 2, 3) : QRectF(-1, -1, 3, length + 2);
        sp.fillRect(toPicture.inverted().mapRect(across), brush);
    }
    colours.resize(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        colours[size_t(i)] = alongX ? reinterpret_cast<const quint32*>(strip.constScanLine(0))[i]
                                    : reinterpret_cast<const quint32*>(strip.constScanLine(i))[0];
    Kept& k = kept[keptNext];
    keptNext = (keptNext + 1) % kept.size();
    k = {alongX, length, matrix, g->start(), g->finalStop(), g->spread(), g->interpolationMode(), stops, colours};
    return length > 0;
}

// The pieces of the polyline `points` its dashes lay, the pattern (lengths in
// pixels, on and off by turns) starting `offset` into itself at the first point
// and running on across the corners.
void dashes(const std::vector<QPointF>& points, const std::vector<double>& pattern, double offset,
            std::vector<Segment>& out)
{
    double sum = 0;
    for (double d : pattern)
        sum += d;
    size_t at = 0;
    double left = std::fmod(offset, sum);
    if (left < 0)
        left += sum;
    while (left >= pattern[at]) {
        left -= pattern[at];
        at = (at + 1) % pattern.size();
    }
    // What is left of the current dash or gap.
    left = pattern[at] - left;
    for (size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1], b = points[i];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        double from = 0;
        while (from < length) {
            // Where the current dash or gap ends, along this segment.
            const double end = from + left;
            const double to = std::min(end, length);
            if (at % 2 == 0 && to > from) {
                const double s = from / length, e = to / length;
                out.push_back({a.x() + (b.x() - a.x()) * s, a.y() + (b.y() - a.y()) * s, a.x() + (b.x() - a.x()) * e,
                               a.y() + (b.y() - a.y()) * e});
            }
            if (end <= length) {
                at = (at + 1) % pattern.size();
                left = pattern[at];
            } else {
                left = end - length;
            }
            from = to;
        }
    }
}

// Pixels are scanned for ink eight at a time: a run starts and ends on such a
// block (or the row's end), and blocks parted by fewer than kInkGap clear ones join.
constexpr int kInkBlock = 8;
constexpr int kInkGap = 4;

// The first block at or after `b` (of `blocks` whole ones) holding a pixel
// that is not clear; `blocks` where none does.
#if defined(__x86_64__)
// nextInkedBlock with AVX2: four clear blocks a step where it can, then one.
__attribute__((target("avx2"))) int nextInkedBlockEight(const quint32* row, int b, int blocks)
{
    while (b < blocks) {
        const auto* at = reinterpret_cast<const __m256i*>(row + b * kInkBlock);
        const __m256i v = _mm256_loadu_si256(at);
        if (!_mm256_testz_si256(v, v))
            return b;
        ++b;
        // Past a clear block, four at a time while they are all clear.
        for (; b % 4 == 0 && b + 4 <= blocks; b += 4) {
            at = reinterpret_cast<const __m256i*>(row + b * kInkBlock);
            const __m256i four = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                                 _mm256_or_si256(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3)));
            if (!_mm256_testz_si256(four, four))
                break;
        }
    }
    return blocks;
}
#endif

int nextInkedBlock(const quint32* row, int b, int blocks)
{
#if defined(__x86_64__)
    if (hasEightLanes())
        return nextInkedBlockEight(row, b, blocks);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; b < blocks; ++b) {
        const auto* at = reinterpret_cast<const __m128i*>(row + b * kInkBlock);
        const __m128i v = _mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) != 0xffff)
            return b;
    }
    return blocks;
#else
    for (; b < blocks; ++b)
        for (int i = 0; i < kInkBlock; ++i)
            if (row[b * kInkBlock + i])
                return b;
    return blocks;
#endif
}

#if defined(__x86_64__)
// blendOver eight pixels a step where the processor has AVX2: the same sums
// in the same 16-bit lanes. The pixels blended; the rest are left to it.
// Inlined into each AVX2 caller so its constants stay out of their loops.
__attribute__((target("avx2"), always_inline)) inline int blendEights(quint32* d, const quint32* s, int n)
{
    const __m256i alphaMask = _mm256_set1_epi32(int(0xff000000u));
    const __m256i colorMask = _mm256_set1_epi32(0x00ff00ff), half = _mm256_set1_epi16(0x80), k255 = _mm256_set1_epi16(0xff);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (_mm256_testz_si256(src, src))
            continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, alphaMask), alphaMask)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
            continue;
        }
        __m256i inv = _mm256_srli_epi32(src, 24);
        inv = _mm256_sub_epi16(k255, _mm256_or_si256(inv, _mm256_slli_epi32(inv, 16)));
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(dst, 8), inv);
        __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(dst, colorMask), inv);
        rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
        ag = _mm256_andnot_si256(colorMask, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_add_epi8(src, _mm256_or_si256(ag, rb)));
    }
    return i;
}

__attribute__((target("avx2"))) int blendOverEight(quint32* d, const quint32* s, int n)
{
    return blendEights(d, s, n);
}
#endif

// Blends `n` premultiplied pixels of `s` over `d` as Qt's raster engine
// blends a picture over 32-bit pixels: s + d (255 - alpha of s) / 255 per
// channel, rounded as its byte multiply rounds; clear ones leave `d` as it is.
void blendOver(quint32* d, const quint32* s, int n)
{
    int i = 0;
#if defined(__x86_64__)
    if (n >= 8 && hasEightLanes())
        i = blendOverEight(d, s, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(int(0xff000000u));
    const __m128i colorMask = _mm_set1_epi32(0x00ff00ff), half = _mm_set1_epi16(0x80), k255 = _mm_set1_epi16(0xff);
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xffff)
            continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), alphaMask)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        // 255 - alpha in both 16-bit halves of each pixel.
        __m128i inv = _mm_srli_epi32(src, 24);
        inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
        inv = _mm_sub_epi16(k255, inv);
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i ag = _mm_srli_epi16(dst, 8), rb = _mm_and_si128(dst, colorMask);
        ag = _mm_mullo_epi16(ag, inv);
        rb = _mm_mullo_epi16(rb, inv);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
        ag = _mm_andnot_si128(colorMask, ag);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(src, _mm_or_si128(ag, rb)));
    }
#endif
    for (; i < n; ++i) {
        const quint32 c = s[i];
        if (c >= 0xff000000u)
            d[i] = c;
        else if (c)
            d[i] = c + byteMul(d[i], 255 - (c >> 24));
    }
}

} // namespace

#if defined(__x86_64__)
// blendTinted eight pixels a step where the processor has AVX2: the colour of
// each level worked out in the same 16-bit lanes as its table's sums, and
// blended as blendOver blends it. The pixels blended; the rest are left.
// x * y / 255 in each 16-bit lane, rounded as Qt's byte multiply rounds.
__attribute__((target("avx2"), always_inline)) inline __m256i byteMulLanes(__m256i x, __m256i y, __m256i half)
{
    const __m256i t = _mm256_mullo_epi16(x, y);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), half), 8);
}

__attribute__((target("avx2"))) int blendTintedEight(quint32* d, const uchar* mask, int n, QRgb colour)
{
    const __m256i colorMask = _mm256_set1_epi32(0x00ff00ff), half = _mm256_set1_epi16(0x80), one = _mm256_set1_epi16(1);
    const __m256i k255 = _mm256_set1_epi16(0xff), alpha = _mm256_set1_epi32(qAlpha(colour));
    const __m256i blueRed = _mm256_set1_epi32(int(qBlue(colour) | qRed(colour) << 16));
    const __m256i greenFull = _mm256_set1_epi32(int(qGreen(colour) | 0xffu << 16));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i levels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + i));
        if (_mm_testz_si128(levels, levels))
            continue;
        // The level's alpha, level * alpha / 255 rounded down, in both halves of each pixel.
        const __m256i v = _mm256_mullo_epi16(_mm256_cvtepu8_epi32(levels), alpha);
        __m256i a = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), one), 8);
        a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i inv = _mm256_sub_epi16(k255, a);
        auto* at = reinterpret_cast<__m256i*>(d + i);
        const __m256i dst = _mm256_loadu_si256(at);
        const __m256i rb = _mm256_add_epi16(byteMulLanes(_mm256_and_si256(dst, colorMask), inv, half),
                                            byteMulLanes(blueRed, a, half));
        const __m256i ag = _mm256_add_epi16(byteMulLanes(_mm256_srli_epi16(dst, 8), inv, half),
                                            byteMulLanes(greenFull, a, half));
        _mm256_storeu_si256(at, _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)));
    }
    return i;
}
#endif

void blendTinted(unsigned* to, long long toStride, const QRect& onto, const QPoint& at, const QImage& mask, QRgb colour)
{
    QRgb levels[256];
    for (int level = 0; level < 256; ++level)
        levels[level] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), level * qAlpha(colour) / 255));
    thread_local std::vector<quint32> line;
    line.resize(size_t(std::max(onto.width(), 0)));
    for (int y = onto.top(); y <= onto.bottom(); ++y) {
        const uchar* const alphas = mask.constScanLine(y - at.y()) + (onto.left() - at.x());
        auto* const d = reinterpret_cast<quint32*>(reinterpret_cast<uchar*>(to) + qsizetype(y) * toStride) + onto.left();
        int x = 0;
#if defined(__x86_64__)
        if (hasEightLanes())
            x = blendTintedEight(d, alphas, onto.width(), colour);
#endif
        if (x == onto.width())
            continue;
        for (int i = x; i < onto.width(); ++i)
            line[size_t(i - x)] = levels[alphas[i]];
        blendOver(d + x, line.data(), onto.width() - x);
    }
}

void findInk(const QImage& picture, PictureInk& ink)
{
    ink.clear();
    if (picture.isNull() || picture.depth() != 32)
        return;
    const int w = picture.width(), h = picture.height(), blocks = w / kInkBlock;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        int from = -1, last = -1; // in blocks
        for (int b = nextInkedBlock(row, 0, blocks); b < blocks; b = nextInkedBlock(row, b + 1, blocks)) {
            if (from >= 0 && b - last > kInkGap) {
                ink.add(y, from * kInkBlock, last * kInkBlock + kInkBlock - 1);
                from = -1;
            }
            if (from < 0)
                from = b;
            last = b;
        }
        // The pixels past the last whole block.
        int tailFrom = -1;
        for (int x = blocks * kInkBlock; x < w; ++x)
            if (row[x]) {
                tailFrom = blocks * kInkBlock;
                break;
            }
        if (from >= 0 && tailFrom >= 0 && blocks - last <= kInkGap)
            ink.add(y, from * kInkBlock, w - 1);
        else {
            if (from >= 0)
                ink.add(y, from * kInkBlock, last * kInkBlock + kInkBlock - 1);
            if (tailFrom >= 0)
                ink.add(y, tailFrom, w - 1);
        }
    }
}

#if defined(__x86_64__)
namespace {
// blendInk's runs from `first` (of those from `begin` to `end`) through the
// row `bottom`, where the processor has AVX2. A stroke's runs are a few
// pixels each: widened to whole eights over the clear pixels beside them
// (short of the row's other runs and within the picture's row and `onto`),
// which the blend leaves as they are, each takes the eight-lane blend alone,
// without a pixel at a time after it.
__attribute__((target("avx2"))) void blendInkEight(quint32* pixels, qsizetype toStride, const QRect& onto, const QPoint& at,
                                                   const uchar* bits, qsizetype stride, int width,
                                                   const PictureInk::Run* begin, const PictureInk::Run* first,
                                                   const PictureInk::Run* end, int bottom)
{
    const int left = std::max(at.x(), onto.left()), right = std::min(at.x() + width - 1, onto.right());
    for (const PictureInk::Run* it = first; it != end && it->row <= bottom; ++it) {
        int from = std::max(it->from + at.x(), left), to = std::min(it->to + at.x(), right);
        if (from > to)
            continue;
        if (const int short8 = (8 - (to - from + 1) % 8) % 8) {
            const int until = it + 1 != end && it[1].row == it->row ? std::min(right, it[1].from + at.x() - 1) : right;
            const int since = it != begin && it[-1].row == it->row ? std::max(left, it[-1].to + at.x() + 1) : left;
            const int more = std::min(short8, until - to);
            if (from - since >= short8 - more) {
                to += more;
                from -= short8 - more;
            }
        }
        auto* d = reinterpret_cast<quint32*>(reinterpret_cast<uchar*>(pixels) + qsizetype(it->row + at.y()) * toStride) + from;
        const auto* s = reinterpret_cast<const quint32*>(bits + qsizetype(it->row) * stride) + (from - at.x());
        const int n = to - from + 1;
        const int i = blendEights(d, s, n);
        if (i < n)
            blendOver(d + i, s + i, n - i);
    }
}
} // namespace
#endif

void blendInk(unsigned* pixels, long long toStride, const QRect& onto, const QPoint& at, const QImage& picture,
              const PictureInk& ink)
{
    // The runs of the rows `onto` takes, where the picture lies at `at`.
    const int top = onto.top() - at.y(), bottom = onto.bottom() - at.y();
    const auto first = std::lower_bound(ink.runs.begin(), ink.runs.end(), top,
                                        [](const PictureInk::Run& r, int row) { return r.row < row; });
    const uchar* const bits = picture.constBits();
    const qsizetype stride = picture.bytesPerLine();
#if defined(__x86_64__)
    if (hasEightLanes()) {
        blendInkEight(reinterpret_cast<quint32*>(pixels), toStride, onto, at, bits, stride, picture.width(),
                      ink.runs.data(), ink.runs.data() + (first - ink.runs.begin()), ink.runs.data() + ink.runs.size(),
                      bottom);
        return;
    }
#endif
    for (auto it = first; it != ink.runs.end() && it->row <= bottom; ++it) {
        const int from = std::max(it->from + at.x(), onto.left()), to = std::min(it->to + at.x(), onto.right());
        if (from > to)
            continue;
        const int y = it->row + at.y();
        const auto* src = reinterpret_cast<const quint32*>(bits + qsizetype(it->row) * stride) + (from - at.x());
        blendOver(reinterpret_cast<quint32*>(reinterpret_cast<uchar*>(pixels) + qsizetype(y) * toStride) + from, src,
                  to - from + 1);
    }
}

bool layThickLine(QImage& picture, const QTransform& toPicture, const QPainterPath& path, const QPen& pen,
                  PictureInk* ink)
{
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (pen.capStyle() != Qt::RoundCap || pen.joinStyle() != Qt::RoundJoin || pen.isCosmetic()
        || pen.style() == Qt::NoPen)
        return false;
    const double width = pen.widthF();
    const double sx = std::abs(toPicture.m11()), sy = std::abs(toPicture.m22());
    if (toPicture.type() > QTransform::TxScale || !(width > 0) || !std::isfinite(width) || !(sx > 0) || !std::isfinite(sx)
        || std::abs(sx - sy) > 1e-9 * sx)
        return false;
    thread_local std::vector<QPointF> laid;
    if (!pointsOf(path, toPicture, laid))
        return false;
    thread_local std::vector<quint32> colours;
    if (!coloursOf(pen.brush(), toPicture, picture, true, colours))
        return false;
    thread_local std::vector<QPointF> points;
    points.clear();
    for (const QPointF pt : laid) {
        // A point on the straight way between its neighbours is dropped: a
        // line of many points lies as the same line of two.
        if (points.size() >= 2) {
            const QPointF a = points[points.size() - 2], b = points.back();
            const double cross = (b.x() - a.x()) * (pt.y() - b.y()) - (b.y() - a.y()) * (pt.x() - b.x());
            const double dot = (b.x() - a.x()) * (pt.x() - b.x()) + (b.y() - a.y()) * (pt.y() - b.y());
            if (cross == 0 && dot > 0)
                points.pop_back();
        }
        points.push_back(pt);
    }
    const double scale = sx, r = width * scale / 2;
    thread_local std::vector<Segment> segments;
    segments.clear();
    if (pen.style() == Qt::SolidLine) {
        for (size_t i = 1; i < points.size(); ++i)
            segments.push_back({points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y()});
    } else {
        // The pattern counts in pen widths, in pairs (an odd last one is dropped).
        const QList<qreal> given = pen.dashPattern();
        thread_local std::vector<double> pattern;
        pattern.clear();
        double sum = 0;
        for (qsizetype i = 0; i < (given.size() & ~qsizetype(1)); ++i) {
            pattern.push_back(std::max(given[i], qreal(0)) * width * scale);
            sum += pattern.back();
        }
        if (pattern.empty() || !(sum > 0) || !std::isfinite(sum))
            return false;
        dashes(points, pattern, pen.dashOffset() * width * scale, segments);
    }

    // Covered on a grid of k x k samples a pixel, each a small square taking
    // its share across the line: where the line comes back on itself (a
    // spike's two sides a pixel apart) the nearest piece alone would leave
    // the gap between them too light.
    constexpr int k = 2;
    const int w = picture.width(), h = picture.height(), sw = w * k, sh = h * k;
    // Clear between calls: each call clears the samples it covered as it
    // lays them down, so only a larger picture grows it.
    thread_local std::vector<uchar> cover;
    if (cover.size() < size_t(sw) * size_t(sh))
        cover.resize(size_t(sw) * size_t(sh), 0);
    // The pixels each piece reached, a bit each, and for each row of pixels
    // which of its words hold any: only those pixels are laid down (a line's
    // rows reach across the picture, its pieces only a few pixels each), in
    // order along each row with no sort, the runs that meet laid as one.
    // Clear between calls, as the samples are.
    const int words = (w + 63) / 64;
    thread_local std::vector<quint64> reached, reachedWords;
    if (reached.size() < size_t(words) * size_t(h))
        reached.resize(size_t(words) * size_t(h), 0);
    if (reachedWords.size() < size_t(h))
        reachedWords.resize(size_t(h), 0);
    quint64* const reachedBits = reached.data();
    quint64* const rowWords = reachedWords.data();
    int firstRow = h, lastRow = -1;
    // Sample rows that may be marked: as many runs as those at most.
    size_t marks = 0;
    const double sr = r * k;
    // Beyond this distance from the line's middle a sample is clear; within
    // the core it is wholly covered, without a square root.
    const double reach = sr + 0.5, reach2 = reach * reach;
    const double core = sr - 0.5, core2 = core > 0 ? core * core : -1;
    // A sample nearest a joint's point is as near the piece ending there as
    // the one starting there: of the two, only the first lays the joint's disc.
    const double none = std::numeric_limits<double>::quiet_NaN();
    Segment before{none, none, none, none};
#if defined(__x86_64__)
    EdgeSamples edges;
#endif
    uchar* const coverSamples = cover.data();
    for (Segment s : segments) {
        const bool joined = s.ax == before.bx && s.ay == before.by;
        before = s;
        s = {s.ax * k, s.ay * k, s.bx * k, s.by * k};
        const Capsules cap(s, reach, core, !joined);
        const double dx = s.bx - s.ax, dy = s.by - s.ay, length2 = dx * dx + dy * dy;
        const Piece piece{dx, dy, length2, reach2, core2, sr};
        // The rows whose centres lie within reach; without the start's disc,
        // of the band along the piece (a trace wider) and the end's disc.
        double top = std::min(s.ay, s.by) - reach, bottom = std::max(s.ay, s.by) + reach;
        if (joined && length2 > 0) {
            const double slant = reach * std::abs(dx) / std::sqrt(length2) + 1e-6;
            top = std::max(top, std::min(s.by - reach, std::min(s.ay, s.by) - slant));
            bottom = std::min(bottom, std::max(s.by + reach, std::max(s.ay, s.by) + slant));
        }
        const int y0 = std::max(0, int(std::ceil(top - 0.5)));
        const int y1 = std::min(sh - 1, int(std::floor(bottom - 0.5)));
        // Four rows' bounds at a time where the processor has AVX2 and
        // every bound converts to a whole sample.
#if defined(__x86_64__)
        constexpr double kFourRowsWithin = 1 << 28;
        const bool fourRows = hasEightLanes()
            && std::max({std::abs(s.ax), std::abs(s.ay), std::abs(s.bx), std::abs(s.by)}) + reach < kFourRowsWithin;
#endif
        std::array<RowSamples, 4> bounds;
        const double px0 = 0.5 - s.ax;
        // The rows a piece may mark, counted here rather than at each mark.
        if (y0 <= y1) {
            firstRow = std::min(firstRow, y0 / k);
            lastRow = std::max(lastRow, y1 / k);
            marks += size_t(y1 - y0 + 1);
        }
        for (int y = y0; y <= y1; ++y) {
            const double cy = y + 0.5;
            const int b = (y - y0) & 3;
#if defined(__x86_64__)
            if (fourRows) {
                if (b == 0)
                    cap.acrossFour(cy, sw, bounds.data());
            } else
#endif
                bounds[size_t(b)] = cap.rowSamples(cy, sw);
            const auto [x0, x1, c0, c1] = bounds[size_t(b)];
            if (x0 > x1)
                continue;
            uchar* row = coverSamples + size_t(y) * size_t(sw);
            const double py = cy - s.ay;
#if defined(__x86_64__)
            if (fourRows) {
                // Short edges gathered, long ones measured along the row.
                const auto edge = [&](int from, int to) {
                    if (to - from >= 7) {
                        measureSamples(row, from, to, px0, py, piece);
                        return;
                    }
                    for (int x = from; x <= to; ++x)
                        if (row[x] != 255)
                            edges.add(row + x, x, py);
                };
                if (!edges.roomy())
                    edges.measure(px0, piece);
                if (c0 <= c1) {
                    edge(x0, c0 - 1);
                    setFull(row + c0, c1 - c0 + 1);
                    edge(c1 + 1, x1);
                } else {
                    edge(x0, x1);
                }
            } else
#endif
            if (c0 <= c1) {
                measureSamples(row, x0, c0 - 1, px0, py, piece);
                setFull(row + c0, c1 - c0 + 1);
                measureSamples(row, c1 + 1, x1, px0, py, piece);
            } else {
                measureSamples(row, x0, x1, px0, py, piece);
            }
            {
                // None is negative: halved without a sign's correction.
                const int row = int(unsigned(y) / k), p0 = int(unsigned(x0) / k), p1 = int(unsigned(x1) / k);
                const int w0 = p0 >> 6, w1 = p1 >> 6;
                quint64* const bitsOf = reachedBits + size_t(row) * size_t(words);
                if (w0 == w1) {
                    bitsOf[w0] |= (~0ull >> (63 - (p1 - p0))) << (p0 & 63);
                } else {
                    bitsOf[w0] |= ~0ull << (p0 & 63);
                    for (int i = w0 + 1; i < w1; ++i)
                        bitsOf[i] = ~0ull;
                    bitsOf[w1] |= ~0ull >> (63 - (p1 & 63));
                }
                // Words past the 63rd share the last bit.
                const int m0 = std::min(w0, 63), m1 = std::min(w1, 63);
                rowWords[row] |= (~0ull >> (63 - (m1 - m0))) << m0;
            }
        }
#if defined(__x86_64__)
        if (fourRows)
            edges.measure(px0, piece);
#endif
    }
    if (ink)
        ink->clear();
    // A plain pen's colour premultiplied as the raster engine takes it, at each coverage.
    // Kept for the last few colours: a desktop's charts stroke in a few.
    const bool plain = pen.brush().style() == Qt::SolidPattern;
    struct Levels {
        quint32 colour = 0;
        std::array<quint32, 256> at{};
    };
    thread_local std::array<Levels, 4> kept{};
    thread_local size_t keptNext = 0;
    const quint32* at = nullptr;
    if (plain) {
        // A clear slot not yet made holds the clear colour's levels.
        auto found = std::find_if(kept.begin(), kept.end(), [&](const Levels& l) { return l.colour == colours[0]; });
        if (found == kept.end()) {
            found = kept.begin() + std::ptrdiff_t(keptNext);
            keptNext = (keptNext + 1) % kept.size();
            found->colour = colours[0];
            for (quint32 a = 0; a < 256; ++a)
                found->at[a] = byteMul(colours[0], a);
        }
        at = found->at.data();
    }
    uchar* const bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    // The ink's runs written by index into scratch kept between calls (as
    // many as the rows marked at most), then copied out at once.
    thread_local std::vector<PictureInk::Run> spans;
    if (spans.size() < marks)
        spans.resize(marks);
    size_t inked = 0;
    // Through plain pointers: a pixel or sample written may alias the vectors' own.
    PictureInk::Run* const spansOut = spans.data();
    uchar* const samples = cover.data();
    for (int y = firstRow; y <= lastRow; ++y) {
        const quint64 which = rowWords[y];
        if (!which)
            continue;
        rowWords[y] = 0;
        auto* line = reinterpret_cast<quint32*>(bits + qsizetype(y) * bytesPerLine);
        uchar* const rows = samples + size_t(y * k) * size_t(sw);
        const auto levelAt = [&](int x) {
            int sum = 0;
            for (int j = 0; j < k; ++j)
                for (int c = 0; c < k; ++c)
                    sum += rows[size_t(j) * size_t(sw) + size_t(x * k + c)];
            return quint32((sum + k * k / 2) / (k * k));
        };
        // One span of pixels: laid from its samples, which are cleared.
        const auto lay = [&](int from, int to) {
            spansOut[inked++] = {y, from, to};
            // A pixel no sample covers stays clear.
            if (plain) {
                // Held apart from the captures: a pixel's store would make
                // the loop read them again at each pixel.
                static_assert(k == 2);
                const uchar* const top = rows + size_t(from) * k;
                const uchar* const next = top + size_t(sw);
                quint32* const out = line + from;
                const quint32* const levels = at;
                for (int i = 0, n = to - from + 1; i < n; ++i) {
                    const int sum = top[2 * i] + top[2 * i + 1] + next[2 * i] + next[2 * i + 1];
                    if (const quint32 level = quint32((sum + k * k / 2) / (k * k)))
                        out[i] = levels[level];
                }
            } else {
                for (int x = from; x <= to; ++x)
                    if (const quint32 level = levelAt(x))
                        line[x] = byteMul(colours[size_t(x)], level);
            }
            for (int j = 0; j < k; ++j)
                setSamples<0>(rows + size_t(j) * size_t(sw) + size_t(from * k), (to - from + 1) * k);
        };
        quint64* const bitsOf = reachedBits + size_t(y) * size_t(words);
        // The runs of set bits along the row, one that starts where the last
        // ended going on with it.
        int from = -2, to = -2;
        for (quint64 left = which; left;) {
            const int b = __builtin_ctzll(left);
            left &= left - 1;
            const int wEnd = b < 63 ? b + 1 : words;
            for (int wi = b; wi < wEnd; ++wi) {
                quint64 set = bitsOf[wi];
                bitsOf[wi] = 0;
                while (set) {
                    const int s0 = __builtin_ctzll(set);
                    const quint64 shifted = set >> s0;
                    const int n = ~shifted ? __builtin_ctzll(~shifted) : 64;
                    set = s0 + n >= 64 ? 0 : set & (~0ull << (s0 + n));
                    const int a = wi * 64 + s0, e = a + n - 1;
                    if (a == to + 1) {
                        to = e;
                    } else {
                        if (to >= 0)
                            lay(from, to);
                        from = a, to = e;
                    }
                }
            }
        }
        if (to >= 0)
            lay(from, to);
    }
    if (ink) {
        ink->runs.assign(spans.begin(), spans.begin() + std::ptrdiff_t(inked));
        for (size_t i = 0; i < inked; ++i)
            ink->pixels += spans[i].to - spans[i].from + 1;
    }
    return true;
}

bool layPolygon(QImage& picture, const QTransform& toPicture, const QPainterPath& area, const QBrush& brush,
                PictureInk* ink)
{
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied
        || toPicture.type() > QTransform::TxScale || area.elementCount() < 3)
        return false;
    thread_local std::vector<QPointF> points;
    if (!pointsOf(area, toPicture, points))
        return false;
    thread_local std::vector<quint32> colours;
    if (!coloursOf(brush, toPicture, picture, false, colours))
        return false;
    const int w = picture.width(), h = picture.height();
    // std::round, without a call for the points a picture holds.
    const auto nearest = [](double v) {
        if (!(v >= 0 && v < 1e9))
            return std::round(v);
        const int i = int(v);
        return double(i + (v - i >= 0.5));
    };
    for (QPointF& pt : points) {
        // At 64ths of a pixel, where Qt's rasteriser takes its points.
        pt = QPointF(nearest(pt.x() * 64) / 64, nearest(pt.y() * 64) / 64);
        // Inside the picture: the sums below run from its left edge.
        if (!(pt.x() >= 0 && pt.x() <= w && pt.y() >= 0 && pt.y() <= h))
            return false;
    }
    points.push_back(points.front());
    // Each edge adds the share of each pixel it leaves on its right, signed by
    // its direction, to the pixel and takes it from the next: summed along a
    // row, the cover of a polygon that does not cross itself.
    // Clear between calls: each call clears the cells it touched as it
    // reads them, so only a larger picture grows it.
    thread_local std::vector<float> sums;
    if (sums.size() < size_t(w + 2) * size_t(h))
        sums.resize(size_t(w + 2) * size_t(h), 0.f);
    // The rows an edge crosses, from the first it touches to the last (its
    // ends lie within the picture: whole rows without a call).
    const auto rowsOf = [h](QPointF a, QPointF b) {
        if (a.y() > b.y())
            std::swap(a, b);
        return std::pair(std::max(0, floorToInt(a.y())), std::min(h, -floorToInt(-b.y())));
    };
    // The cells each edge touched, a row at a time: between them a row's
    // cover stays as it is, so those pixels take one level without summing.
    // Each edge touches each row it crosses once, so the rows' shares are
    // counted first and every run is written straight into its row, in the
    // order the edges come (as a stable sort by row would leave them).
    // `ends` is clear between calls too.
    thread_local std::vector<int> ends;
    if (ends.size() < size_t(h) + 1)
        ends.resize(size_t(h) + 1, 0);
    int top = h, bottom = -1;
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i - 1].y() == points[i].y())
            continue;
        const auto [y0, y1] = rowsOf(points[i - 1], points[i]);
        ++ends[size_t(y0)];
        --ends[size_t(y1)];
        top = std::min(top, y0);
        bottom = std::max(bottom, y1 - 1);
    }
    if (ink)
        ink->clear();
    if (bottom < top)
        return true;
    int total = 0;
    for (int y = top, crossing = 0; y <= bottom; ++y) {
        crossing += ends[size_t(y)];
        ends[size_t(y)] = total; // where the row's runs begin
        total += crossing;
    }
    ends[size_t(bottom) + 1] = 0;
    thread_local std::vector<RowRun> runs;
    if (runs.size() < size_t(total))
        runs.resize(size_t(total));
    for (size_t i = 1; i < points.size(); ++i) {
        QPointF a = points[i - 1], b = points[i];
        if (a.y() == b.y())
            continue;
        const double dir = a.y() < b.y() ? 1 : -1;
        const auto [y0, y1] = rowsOf(a, b);
        if (a.y() > b.y())
            std::swap(a, b);
        const double dxdy = (b.x() - a.x()) / (b.y() - a.y());
        double x = a.x();
        if (a.y() < y0)
            x -= (a.y() - y0) * dxdy;
        for (int y = y0; y < y1; ++y) {
            float* row = sums.data() + size_t(y) * size_t(w + 2);
            const double dy = std::min(double(y + 1), b.y()) - std::max(double(y), a.y());
            const double next = x + dxdy * dy, d = dy * dir;
            const double x0 = std::min(x, next), x1 = std::max(x, next);
            // Both lie within the picture: whole pixels without a call.
            const int x0i = floorToInt(x0), x1i = -floorToInt(-x1);
            const double x0floor = x0i, x1ceil = x1i;
            runs[size_t(ends[size_t(y)]++)] = {y, x0i, std::max(x1i, x0i + 1)};
            if (x1i <= x0i + 1) {
                const double mid = 0.5 * (x + next) - x0floor;
                row[x0i] += float(d - d * mid);
                row[x0i + 1] += float(d * mid);
            } else {
                const double s = 1 / (x1 - x0), x0f = x0 - x0floor, a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
                const double x1f = x1 - x1ceil + 1, am = 0.5 * s * x1f * x1f;
                row[x0i] += float(d * a0);
                if (x1i == x0i + 2) {
                    row[x0i + 1] += float(d * (1 - a0 - am));
                } else {
                    const double a1 = s * (1.5 - x0f);
                    row[x0i + 1] += float(d * (a1 - a0));
                    for (int xi = x0i + 2; xi < x1i - 1; ++xi)
                        row[xi] += float(d * s);
                    const double a2 = a1 + (x1i - x0i - 3) * s;
                    row[x1i - 1] += float(d * (1 - a2 - am));
                }
                row[x1i] += float(d * am);
            }
            x = next;
        }
    }
    const auto levelOf = [](float cover) {
        // Qt's rasteriser counts a pixel's cover in 256ths, a whole one as 255.
        return std::min(255, int(std::abs(cover) * 256));
    };
    uchar* const pixels = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    if (ink)
        ink->runs.reserve(size_t(bottom - top + 1));
    for (int y = top, from = 0; y <= bottom; ++y) {
        // The row's runs, in order across (a few a row, mostly in order).
        RowRun* const first = runs.data() + from;
        const int count = ends[size_t(y)] - from;
        from = ends[size_t(y)];
        ends[size_t(y)] = 0;
        if (count == 0)
            continue;
        // A run out of order (the closing edge's, last of the row's) is
        // moved once to its place, the runs it passes shifted along.
        for (int k = 1; k < count; ++k) {
            if (first[k - 1].from <= first[k].from)
                continue;
            const RowRun moved = first[k];
            int j = k;
            for (; j > 0 && first[j - 1].from > moved.from; --j)
                first[j] = first[j - 1];
            first[j] = moved;
        }
        const quint32 colour = colours[size_t(y)];
        float* row = sums.data() + size_t(y) * size_t(w + 2);
        auto* to = reinterpret_cast<quint32*>(pixels + stride * y);
        float cover = 0;
        int x = 0;
        // The cover is none before the row's first edge: nothing is laid there.
        const int inkFrom = std::min(first[0].from, w);
        const auto hold = [&](int end) {
            // Cells no edge touched: the cover and so the pixel stay.
            const int level = levelOf(cover);
            if (level && colour) {
                const quint32 c = level == 255 ? colour : byteMul(colour, quint32(level));
                fillPixels(to + x, c, end - x);
            }
            x = end;
        };
        for (int k = 0; k < count; ++k) {
            const int start = std::min(first[k].from, w), end = std::min(first[k].to + 1, w + 2);
            if (start > x)
                hold(start);
            // Summed to the end, laid within the picture.
            const int laid = std::min(end, colour ? w : 0);
            for (; x < laid; ++x) {
                cover += std::exchange(row[x], 0.f);
                const int level = levelOf(cover);
                if (level)
                    to[x] = level == 255 ? colour : byteMul(colour, quint32(level));
            }
            for (; x < end; ++x)
                cover += std::exchange(row[x], 0.f);
        }
        int inkTo = std::min(x, w) - 1;
        if (x < w) {
            if (levelOf(cover) && colour)
                inkTo = w - 1;
            hold(w);
        }
        if (ink && inkFrom <= inkTo) {
            ink->runs.push_back({y, inkFrom, inkTo});
            ink->pixels += inkTo - inkFrom + 1;
        }
    }
    return true;
}

} // namespace qv::kit
