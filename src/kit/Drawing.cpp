#include "kit/Drawing.h"

#include "kit/OncePainter.h"
#include "kit/Lanes.h"
#include "kit/ObjectNotes.h"
#include "kit/Spans.h"

#include <QPaintEngine>
#include <QSemaphore>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace qv::kit {

namespace {

// One smooth corner as three cubic curves, in units of the corner radius:
// x runs back along the edge that arrives at the corner, y along the edge that
// leaves it. The curve starts 1.5287 radii before the corner and ends as far after.
constexpr qreal kCornerReach = 1.52866483;
constexpr qreal kCorner[10][2] = {
    {1.52866483, 0.0},
    {1.08849323, 0.0}, {0.86840689, 0.0}, {0.63149399, 0.07491100},
    {0.37282392, 0.16905899}, {0.16906013, 0.37282401}, {0.07491100, 0.63149399},
    {0.0, 0.86840701}, {0.0, 1.08849299}, {0.0, 1.52866483},
};

void addCorner(QPainterPath& path, QPointF corner, QPointF back, QPointF forward, qreal r, bool first)
{
    auto pt = [&](int i) { return corner + back * (kCorner[i][0] * r) + forward * (kCorner[i][1] * r); };
    if (first)
        path.moveTo(pt(0));
    else
        path.lineTo(pt(0));
    path.cubicTo(pt(1), pt(2), pt(3));
    path.cubicTo(pt(4), pt(5), pt(6));
    path.cubicTo(pt(7), pt(8), pt(9));
}

bool finiteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

} // namespace

// Its bounding rectangle is taken, not its path: clipPath() rounds a clip
// between logical points to whole ones, a line or more away on a scaled
// device.
std::optional<QRect> exactPixelClip(const QPainter& p)
{
    const QPainterPath path = p.clipPath();
    const int n = path.elementCount();
    if (n < 4 || n > 5)
        return std::nullopt;
    // The four corners of the path's bounds, each once and in turn (each
    // side upright or level), a closing fifth element back at the first.
    const QRectF shape = path.boundingRect();
    QPointF corner[5];
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if ((i == 0) != e.isMoveTo() || !(e.isMoveTo() || e.isLineTo()) || (e.x != shape.left() && e.x != shape.right())
            || (e.y != shape.top() && e.y != shape.bottom()))
            return std::nullopt;
        corner[i] = QPointF(e.x, e.y);
    }
    if (n == 5 && corner[4] != corner[0])
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = corner[i], b = corner[(i + 1) % 4];
        if ((a.x() == b.x()) == (a.y() == b.y()) || corner[(i + 2) % 4] == a)
            return std::nullopt;
    }
    const QRectF b = p.deviceTransform().mapRect(p.clipBoundingRect());
    const auto whole = [](qreal v) { return std::isfinite(v) && std::abs(v) < 1e6 && v == std::floor(v); };
    if (!whole(b.left()) || !whole(b.top()) || !whole(b.right()) || !whole(b.bottom()))
        return std::nullopt;
    return QRect(QPoint(int(b.left()), int(b.top())), QPoint(int(b.right()) - 1, int(b.bottom()) - 1));
}

namespace {

// Sliding box of radius `rr` over `n` samples spaced by `stride`, rounded to
// the nearest level. The division by the window is a multiply and shift:
// exact for every sum of up to 255 windows of 2 * 200 + 1 samples.
void boxLine(uchar* data, int n, int stride, int rr, std::vector<uchar>& tmp)
{
    tmp.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        tmp[size_t(i)] = data[i * stride];
    const uint32_t window = uint32_t(2 * rr + 1);
    const uint64_t inverse = ((uint64_t(1) << 32) + window - 1) / window;
    uint32_t sum = window / 2;
    for (int i = 0; i <= rr && i < n; ++i)
        sum += tmp[size_t(i)];
    // Three stretches: the window only gains at the start, gains and loses
    // in the middle, only loses at the end.
    const auto level = [&](uint32_t s) { return uchar((uint64_t(s) * inverse) >> 32); };
    int i = 0;
    for (const int head = std::min(rr, n); i < head; ++i) {
        data[i * stride] = level(sum);
        if (i + rr + 1 < n)
            sum += tmp[size_t(i + rr + 1)];
    }
    for (const int body = n - rr - 1; i < body; ++i) {
        data[i * stride] = level(sum);
        sum += uint32_t(tmp[size_t(i + rr + 1)]) - tmp[size_t(i - rr)];
    }
    for (; i < n; ++i) {
        data[i * stride] = level(sum);
        if (i - rr >= 0)
            sum -= tmp[size_t(i - rr)];
    }
}

// The vertical pass of boxLine over `w` columns at once, a line at a time,
// with the same sums and rounding: down a column every sample is a cache miss.
void boxColumns(uchar* bits, qsizetype bpl, int w, int h, int rr, std::vector<uchar>& copy, std::vector<uint32_t>& sums)
{
    copy.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(copy.data() + size_t(y) * size_t(w), bits + y * bpl, size_t(w));
    const uint32_t window = uint32_t(2 * rr + 1);
    const uint64_t inverse = ((uint64_t(1) << 32) + window - 1) / window;
    sums.assign(size_t(w), window / 2);
    for (int i = 0; i <= rr && i < h; ++i) {
        const uchar* row = copy.data() + size_t(i) * size_t(w);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += row[x];
    }
    for (int y = 0; y < h; ++y) {
        uchar* out = bits + y * bpl;
        for (int x = 0; x < w; ++x)
            out[x] = uchar((sums[size_t(x)] * inverse) >> 32);
        if (const int gone = y - rr; gone >= 0) {
            const uchar* row = copy.data() + size_t(gone) * size_t(w);
            for (int x = 0; x < w; ++x)
                sums[size_t(x)] -= row[x];
        }
        if (const int next = y + rr + 1; next < h) {
            const uchar* row = copy.data() + size_t(next) * size_t(w);
            for (int x = 0; x < w; ++x)
                sums[size_t(x)] += row[x];
        }
    }
}

#if defined(__SSE2__)
// The box's rounded mean as a 16-bit multiply and shift, (s * m) >> (16 + shift),
// equal to boxLine's level for every sum a window of 2 * rr + 1 samples can
// reach, where such a pair exists and those sums fit in 16 bits; else none.
struct Level16 {
    uint16_t m = 0;
    int shift = -1;
};
Level16 level16(int rr)
{
    thread_local std::vector<Level16> known;
    if (rr < 0 || rr > 200)
        return {};
    if (known.empty())
        known.resize(201);
    Level16& level = known[size_t(rr)];
    if (level.shift != -1 || level.m == 1)
        return level;
    level.m = 1; // looked for: none unless found below
    const uint32_t window = uint32_t(2 * rr + 1);
    const uint32_t top = 255 * window + window / 2;
    if (top > 0xffff)
        return {};
    const uint64_t inverse = ((uint64_t(1) << 32) + window - 1) / window;
    for (int shift = 0; shift < 16; ++shift) {
        const uint64_t m = ((uint64_t(1) << (16 + shift)) + window - 1) / window;
        if (m > 0xffff)
            break;
        bool exact = true;
        for (uint32_t sum = 0; sum <= top && exact; ++sum)
            exact = ((sum * m) >> (16 + shift)) == ((uint64_t(sum) * inverse) >> 32);
        if (exact) {
            level = {uint16_t(m), shift};
            return level;
        }
    }
    return {};
}

inline __m128i levels16(__m128i sums, __m128i m, __m128i shift)
{
    return _mm_srl_epi16(_mm_mulhi_epu16(sums, m), shift);
}

// boxLine along a line (stride 1) with 16-bit sums: the window's sum is the
// difference of two running totals, which wrap but differ by at most 16 bits.
void boxLine16(uchar* data, int n, int rr, Level16 level, std::vector<uint16_t>& totals)
{
    totals.resize(size_t(n) + 1);
    uint16_t running = 0;
    totals[0] = 0;
    for (int i = 0; i < n; ++i)
        totals[size_t(i) + 1] = running = uint16_t(running + data[i]);
    const uint16_t bias = uint16_t(rr); // half the window, as boxLine's first sum
    const auto one = [&](int i) {
        const uint16_t s = uint16_t(totals[size_t(std::min(i + rr + 1, n))] - totals[size_t(std::max(i - rr, 0))] + bias);
        data[i] = uchar((uint32_t(s) * level.m) >> (16 + level.shift));
    };
    int i = 0;
    for (; i < rr && i < n; ++i)
        one(i);
    const __m128i m = _mm_set1_epi16(short(level.m)), shift = _mm_cvtsi32_si128(level.shift);
    const __m128i biases = _mm_set1_epi16(short(bias)), zero = _mm_setzero_si128();
    for (; i + 8 <= n - rr - 1; i += 8) {
        const __m128i ahead = _mm_loadu_si128(reinterpret_cast<const __m128i*>(totals.data() + i + rr + 1));
        const __m128i behind = _mm_loadu_si128(reinterpret_cast<const __m128i*>(totals.data() + i - rr));
        const __m128i out = levels16(_mm_add_epi16(_mm_sub_epi16(ahead, behind), biases), m, shift);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(data + i), _mm_packus_epi16(out, zero));
    }
    for (; i < n; ++i)
        one(i);
}

// boxLine16 for a narrow window: each sum added up from the window's
// 2 * rr + 1 samples, sixteen sums a step, zeros beyond the line's ends. No
// running total to carry from sample to sample, which costs more than the
// adds for the small radii of most shadows.
constexpr int kNarrowRadius = 3;
void boxLineNarrow16(uchar* data, int n, int rr, Level16 level, std::vector<uchar>& padded)
{
    padded.resize(size_t(n) + size_t(2 * rr) + 16);
    std::memset(padded.data(), 0, size_t(rr));
    std::memcpy(padded.data() + rr, data, size_t(n));
    std::memset(padded.data() + rr + n, 0, size_t(rr) + 16);
    const __m128i m = _mm_set1_epi16(short(level.m)), shift = _mm_cvtsi32_si128(level.shift);
    const __m128i bias = _mm_set1_epi16(short(rr)), zero = _mm_setzero_si128(); // as boxLine16's
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i lo = bias, hi = bias;
        for (int k = 0; k <= 2 * rr; ++k) {
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded.data() + i + k));
            lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(in, zero));
            hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(in, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i),
                         _mm_packus_epi16(levels16(lo, m, shift), levels16(hi, m, shift)));
    }
    for (; i < n; ++i) {
        uint32_t sum = uint32_t(rr);
        for (int k = 0; k <= 2 * rr; ++k)
            sum += padded[size_t(i + k)];
        data[i] = uchar((sum * level.m) >> (16 + level.shift));
    }
}

// boxColumns with 16-bit sums, sixteen columns a step.
void boxColumns16(uchar* bits, qsizetype bpl, int w, int h, int rr, Level16 level, std::vector<uchar>& copy,
                  std::vector<uint16_t>& sums)
{
    copy.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(copy.data() + size_t(y) * size_t(w), bits + y * bpl, size_t(w));
    sums.assign(size_t(w), uint16_t(rr));
    const auto add = [&](const uchar* row, bool gain) {
        int x = 0;
        const __m128i zero = _mm_setzero_si128();
        for (; x + 16 <= w; x += 16) {
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            auto* at = reinterpret_cast<__m128i*>(sums.data() + x);
            const __m128i lo = _mm_unpacklo_epi8(in, zero), hi = _mm_unpackhi_epi8(in, zero);
            const __m128i s0 = _mm_loadu_si128(at), s1 = _mm_loadu_si128(at + 1);
            _mm_storeu_si128(at, gain ? _mm_add_epi16(s0, lo) : _mm_sub_epi16(s0, lo));
            _mm_storeu_si128(at + 1, gain ? _mm_add_epi16(s1, hi) : _mm_sub_epi16(s1, hi));
        }
        for (; x < w; ++x)
            sums[size_t(x)] = uint16_t(gain ? sums[size_t(x)] + row[x] : sums[size_t(x)] - row[x]);
    };
    for (int i = 0; i <= rr && i < h; ++i)
        add(copy.data() + size_t(i) * size_t(w), true);
    const __m128i m = _mm_set1_epi16(short(level.m)), shift = _mm_cvtsi32_si128(level.shift);
    for (int y = 0; y < h; ++y) {
        uchar* out = bits + y * bpl;
        int x = 0;
        for (; x + 16 <= w; x += 16) {
            const auto* at = reinterpret_cast<const __m128i*>(sums.data() + x);
            const __m128i lo = levels16(_mm_loadu_si128(at), m, shift), hi = levels16(_mm_loadu_si128(at + 1), m, shift);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
        }
        for (; x < w; ++x)
            out[x] = uchar((uint32_t(sums[size_t(x)]) * level.m) >> (16 + level.shift));
        if (const int gone = y - rr; gone >= 0)
            add(copy.data() + size_t(gone) * size_t(w), false);
        if (const int next = y + rr + 1; next < h)
            add(copy.data() + size_t(next) * size_t(w), true);
    }
}
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define QV_KIT_EIGHT

// Sixteen samples at `at` as 16-bit lanes, in order.
__attribute__((target("avx2"))) inline __m256i widened(const uchar* at)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The levels of thirty-two sums (in order, sixteen in each) stored at `out`.
__attribute__((target("avx2"))) inline void storeLevels(uchar* out, __m256i lo, __m256i hi, __m256i m, __m128i shift)
{
    lo = _mm256_srl_epi16(_mm256_mulhi_epu16(lo, m), shift);
    hi = _mm256_srl_epi16(_mm256_mulhi_epu16(hi, m), shift);
    // Packed within each half of the register: put back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xd8));
}

// boxLineNarrow16 thirty-two sums a step where the processor has AVX2, for
// lines of thirty-two or more, from `in` into `out` apart: `in` has `RR`
// clear samples before and after the line, so every window is read where
// it lies, with no copy of the line to pad it. The last step ends at the
// line's end, over sums the step before made already (the same again).
template<int RR>
__attribute__((target("avx2"))) void boxLineNarrowEight(const uchar* in, uchar* out, int n, __m256i m, __m128i shift)
{
    const __m256i bias = _mm256_set1_epi16(short(RR));
    for (int i = 0;; i += 32) {
        i = std::min(i, n - 32);
        __m256i lo = bias, hi = bias;
#pragma GCC unroll 8
        for (int k = -RR; k <= RR; ++k) {
            lo = _mm256_add_epi16(lo, widened(in + i + k));
            hi = _mm256_add_epi16(hi, widened(in + i + k + 16));
        }
        storeLevels(out + i, lo, hi, m, shift);
        if (i + 32 >= n)
            break;
    }
}

// boxColumns16 thirty-two columns a step where the processor has AVX2, for
// areas thirty-two or more wide, from `in` into `out` apart, each band of
// columns down the whole area with its sums held in registers; the last
// band ends at the area's edge.
__attribute__((target("avx2"))) void boxColumnsEight(const uchar* in, qsizetype inStride, uchar* out, qsizetype outStride,
                                                     int w, int h, int rr, __m256i m, __m128i shift)
{
    const __m256i bias = _mm256_set1_epi16(short(rr));
    for (int x = 0;; x += 32) {
        x = std::min(x, w - 32);
        const uchar* column = in + x;
        uchar* to = out + x;
        __m256i lo = bias, hi = bias;
        const auto gain = [&](int y) __attribute__((target("avx2"))) {
            lo = _mm256_add_epi16(lo, widened(column + qsizetype(y) * inStride));
            hi = _mm256_add_epi16(hi, widened(column + qsizetype(y) * inStride + 16));
        };
        const auto lose = [&](int y) __attribute__((target("avx2"))) {
            lo = _mm256_sub_epi16(lo, widened(column + qsizetype(y) * inStride));
            hi = _mm256_sub_epi16(hi, widened(column + qsizetype(y) * inStride + 16));
        };
        for (int i = 0; i <= rr && i < h; ++i)
            gain(i);
        // The window's top still above the area, then inside with its bottom,
        // then its bottom below.
        int y = 0;
        for (; y < rr && y < h; ++y) {
            storeLevels(to + qsizetype(y) * outStride, lo, hi, m, shift);
            if (y + rr + 1 < h)
                gain(y + rr + 1);
        }
        for (; y + rr + 1 < h; ++y) {
            storeLevels(to + qsizetype(y) * outStride, lo, hi, m, shift);
            lose(y - rr);
            gain(y + rr + 1);
        }
        for (; y < h; ++y) {
            storeLevels(to + qsizetype(y) * outStride, lo, hi, m, shift);
            lose(y - rr);
        }
        if (x + 32 >= w)
            break;
    }
}

// The narrow blur's three passes over lines of thirty-two or more that have
// kNarrowRadius clear bytes before and after them (kept clear): each row
// pass writes into `across`, which the column pass reads back into `bits`.
__attribute__((target("avx2"))) void blurNarrowEight(uchar* bits, qsizetype stride, int w, int h, int rr, Level16 level,
                                                     std::vector<uchar>& across)
{
    across.resize(size_t(w) * size_t(h));
    uchar* const apart = across.data();
    const __m256i m = _mm256_set1_epi16(short(level.m));
    const __m128i shift = _mm_cvtsi32_si128(level.shift);
    const auto rows = [&](auto line) __attribute__((target("avx2"))) {
        for (int y = 0; y < h; ++y)
            line(bits + qsizetype(y) * stride, apart + qsizetype(y) * w, w, m, shift);
    };
    for (int pass = 0; pass < 3; ++pass) {
        if (rr == 1)
            rows(boxLineNarrowEight<1>);
        else if (rr == 2)
            rows(boxLineNarrowEight<2>);
        else
            rows(boxLineNarrowEight<3>);
        boxColumnsEight(apart, w, bits, stride, w, h, rr, m, shift);
    }
}

#endif

// A mask's lines with room for clear bytes before and after each, as the
// narrow blur reads them.
struct ClearedLines {
    static constexpr int kBefore = 32;
    std::vector<uchar> bytes;
    qsizetype stride = 0;
    int width = -1;
    int cleared = 0; // lines cleared around
    // `w` x `h` lines, cleared around; their pixels are left as they were.
    // Nothing writes beyond a line's pixels: lines cleared once stay so.
    void shape(int w, int h)
    {
        const qsizetype wanted = (qsizetype(w) + kBefore + 32 + 31) / 32 * 32;
        if (wanted != stride || w != width) {
            stride = wanted;
            width = w;
            cleared = 0;
        }
        if (bytes.size() < size_t(stride) * size_t(h))
            bytes.resize(size_t(stride) * size_t(h));
        for (; cleared < h; ++cleared) {
            uchar* row = bytes.data() + qsizetype(cleared) * stride;
            std::memset(row, 0, kBefore);
            std::memset(row + kBefore + w, 0, size_t(stride - kBefore - w));
        }
    }
    uchar* line(int y) { return bytes.data() + qsizetype(y) * stride + kBefore; }
    // Lets a large mask's bytes go: a thread keeps a tile's few hundred kilobytes, not a screen's.
    void trim()
    {
        if (bytes.size() > size_t(4) << 20) {
            bytes = std::vector<uchar>();
            stride = 0;
            width = -1;
            cleared = 0;
        }
    }
};

// Whether any of the `n` alphas at `line` is not clear.
bool anyAlpha(const uchar* line, int n)
{
    int x = 0;
    uchar any = 0;
#if defined(__SSE2__)
    __m128i ink = _mm_setzero_si128();
    for (; x + 16 <= n; x += 16)
        ink = _mm_or_si128(ink, _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x)));
    any = _mm_movemask_epi8(_mm_cmpeq_epi8(ink, _mm_setzero_si128())) != 0xffff;
#endif
    for (; x < n; ++x)
        any |= line[x];
    return any != 0;
}

// blurAlpha over `w` x `h` pixels at `bits`, lines `bpl` apart, as if
// nothing lay outside them. `clearAround`: each line has kNarrowRadius clear
// bytes before and after it, which stay clear.
void blurAlphaIn(uchar* bits, qsizetype bpl, int w, int h, int rr, bool clearAround)
{
    if (w <= 0 || h <= 0)
        return;
    thread_local std::vector<uchar> tmp;
#if defined(__SSE2__)
    // The common small radii with 16-bit sums, the same levels.
    if (const Level16 level = level16(rr); level.shift >= 0) {
#if defined(QV_KIT_EIGHT)
        if (rr <= kNarrowRadius && w >= 32 && hasEightLanes()) {
            if (clearAround) {
                blurNarrowEight(bits, bpl, w, h, rr, level, tmp);
                return;
            }
            thread_local ClearedLines lines;
            lines.shape(w, h);
            for (int y = 0; y < h; ++y)
                std::memcpy(lines.line(y), bits + y * bpl, size_t(w));
            blurNarrowEight(lines.line(0), lines.stride, w, h, rr, level, tmp);
            for (int y = 0; y < h; ++y)
                std::memcpy(bits + y * bpl, lines.line(y), size_t(w));
            lines.trim();
            return;
        }
#endif
        thread_local std::vector<uint16_t> sums16;
        thread_local std::vector<uchar> padded;
        for (int pass = 0; pass < 3; ++pass) {
            for (int y = 0; y < h; ++y) {
                uchar* line = bits + y * bpl;
                if (rr > kNarrowRadius)
                    boxLine16(line, w, rr, level, sums16);
                else
                    boxLineNarrow16(line, w, rr, level, padded);
            }
            boxColumns16(bits, bpl, w, h, rr, level, tmp, sums16);
        }
        return;
    }
#endif
    thread_local std::vector<uint32_t> sums;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * bpl, w, 1, rr, tmp);
        boxColumns(bits, bpl, w, h, rr, tmp, sums);
    }
}

// blurAlpha over the pixels of `area` alone, as if nothing lay outside it.
void blurAlphaIn(QImage& image, int rr, const QRect& area)
{
    const qsizetype bpl = image.bytesPerLine();
    blurAlphaIn(image.bits() + area.y() * bpl + area.x(), bpl, area.width(), area.height(), rr, false);
}

int boxRadius(qreal radius)
{
    // Three passes of a box of radius r have the variance of a Gaussian with sigma ~ r;
    // a shadow radius reads as twice its sigma.
    if (!std::isfinite(radius) || radius <= 0)
        return 0;
    return std::max(1, int(std::lround(std::min(radius, 200.0) / 2)));
}

QImage* blendTarget(const QPainter& p);

// The shadow's colour over `alpha` (Alpha8) blended onto the pixels the
// painter paints on with the mask's top left at `origin`, as drawImage
// blends the coloured picture there: one to one at whole device pixels, under
// no clip but one rectangle of them. False, with nothing laid, elsewhere.
bool layTinted(QPainter& p, const QPointF& origin, const QImage& alpha, const QColor& color)
{
    QImage* target = blendTarget(p);
    const QTransform device = p.deviceTransform();
    const QPointF corner = device.map(origin);
    if (!target || device.type() > QTransform::TxTranslate || corner != QPointF(corner.toPoint())
        || (target->format() != QImage::Format_ARGB32_Premultiplied && target->format() != QImage::Format_RGB32))
        return false;
    const QPoint at = corner.toPoint();
    QRect onto = target->rect() & QRect(at, alpha.size());
    if (p.hasClipping()) {
        const std::optional<QRect> clip = exactPixelClip(p);
        if (!clip)
            return false;
        onto &= *clip;
    }
    // Into the very pixels the painter paints on: bits() would detach a shared image from them.
    auto* bits = reinterpret_cast<unsigned*>(const_cast<uchar*>(target->constBits()));
    const qsizetype stride = target->bytesPerLine();
    const QRegion system = p.paintEngine()->systemClip();
    if (system.isEmpty()) {
        if (!onto.isEmpty())
            blendTinted(bits, stride, onto, at, alpha, color.rgba());
        return true;
    }
    for (const QRect& r : system)
        if (const QRect part = r & onto; !part.isEmpty())
            blendTinted(bits, stride, part, at, alpha, color.rgba());
    return true;
}

// The shadow's colour over `alpha`; only `area` is coloured where it is
// given, the rest is left transparent.
QImage tint(const QImage& alpha, const QColor& color, QRect area = QRect())
{
    QImage out(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    if (area.isNull())
        area = out.rect();
    else
        out.fill(Qt::transparent);
    const QRgb c = color.rgba();
    const int ca = qAlpha(c);
    // One colour for each of the mask's 256 levels.
    QRgb levels[256];
    for (int level = 0; level < 256; ++level)
        levels[level] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), level * ca / 255));
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* src = alpha.constScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(bits + y * stride);
        // One by one: gathering eight a step (AVX2) ran slower here.
        for (int x = area.left(); x <= area.right(); ++x)
            dst[x] = levels[src[x]];
    }
    return out;
}

// The pixels of a picture of `size` laid down at `origin` (painter
// coordinates) that the painter can touch: within its device's clip and its
// own, two pixels more for a scaled copy's filtering. The whole picture
// where the painter has neither.
QRect touchedPart(const QPainter& painter, const QPointF& origin, const QSize& size)
{
    const QRect whole(QPoint(0, 0), size);
    std::optional<QRectF> reach;
    if (const QPaintEngine* engine = painter.paintEngine(); engine && !engine->systemClip().isEmpty()) {
        bool invertible = false;
        const QTransform toPainter = painter.deviceTransform().inverted(&invertible);
        if (!invertible)
            return whole;
        reach = toPainter.mapRect(QRectF(engine->systemClip().boundingRect()));
    }
    if (painter.hasClipping())
        reach = reach ? (*reach & painter.clipBoundingRect()) : painter.clipBoundingRect();
    if (!reach || !finiteRect(*reach))
        return whole;
    return reach->translated(-origin).toAlignedRect().adjusted(-2, -2, 2, 2) & whole;
}

struct ShadowKey {
    quint64 shape;
    int w, h;
    int radius;
    QRgb color;
    bool operator==(const ShadowKey&) const = default;
};

struct ShadowKeyHash {
    size_t operator()(const ShadowKey& k) const
    {
        return size_t(k.shape) ^ (size_t(k.w) * 73856093u) ^ (size_t(k.h) * 19349663u) ^ (size_t(k.radius) * 83492791u) ^
               (size_t(k.color) << 7);
    }
};

// When a kept picture was last laid, in milliseconds: one clock for every
// thread (a pool thread lays the pictures of the thread it paints for).
qint64 laidNow()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

struct ShadowEntry {
    QImage image;
    QPointF origin; // of the image relative to the shape's bounds
    std::list<ShadowKey>::iterator lru;
    qint64 laid = 0; // laidNow when last laid
};

struct ShadowCache {
    static constexpr size_t kLimit = 64;
    static constexpr qsizetype kByteLimit = 32 * 1024 * 1024;
    qsizetype bytes = 0;
    std::unordered_map<ShadowKey, ShadowEntry, ShadowKeyHash> map;
    std::list<ShadowKey> order; // most recent first
};

ShadowCache& shadowCache()
{
    thread_local ShadowCache c;
    return c;
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (!finiteRect(r) || r.isEmpty())
        return path;
    const qreal limit = std::min(r.width(), r.height()) / 2 / kCornerReach;
    const qreal rad = std::isfinite(radius) ? std::clamp(radius, 0.0, limit) : limit;
    if (rad <= 0) {
        path.addRect(r);
        return path;
    }
    addCorner(path, r.topRight(), {-1, 0}, {0, 1}, rad, true);
    addCorner(path, r.bottomRight(), {0, -1}, {-1, 0}, rad, false);
    addCorner(path, r.bottomLeft(), {1, 0}, {0, -1}, rad, false);
    addCorner(path, r.topLeft(), {0, 1}, {1, 0}, rad, false);
    path.closeSubpath();
    return path;
}

QConicalGradient conicGradient(const QPointF& center, const QGradientStops& stops, qreal startDegrees)
{
    const qreal start = std::isfinite(startDegrees) ? startDegrees : 0.0;
    // Clockwise position t from 12 o'clock is Qt's counter-clockwise position 1 - t from (90 - start).
    QConicalGradient g(center, std::fmod(90.0 - start + 360.0 * 4, 360.0));
    QGradientStops flipped;
    flipped.reserve(stops.size());
    for (auto it = stops.crbegin(); it != stops.crend(); ++it)
        flipped.append({1.0 - it->first, it->second});
    g.setStops(flipped);
    return g;
}

int blurMargin(qreal radius)
{
    return 3 * boxRadius(radius) + 2;
}

void blurAlpha(QImage& image, qreal radius)
{
    const int rr = boxRadius(radius);
    if (rr <= 0 || image.isNull() || image.format() != QImage::Format_Alpha8)
        return;
    blurAlphaIn(image, rr, image.rect());
}

namespace {

void tentPremultiplied(QImage& image)
{
    const int w = image.width(), h = image.height();
    const qsizetype bpl = image.bytesPerLine();
    thread_local std::vector<uchar> copy;
    copy.resize(size_t(bpl) * size_t(h));
    std::copy(image.constBits(), image.constBits() + bpl * h, copy.begin());
    for (int y = 0; y < h; ++y) {
        const uchar* src = copy.data() + size_t(y) * size_t(bpl);
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const int l = x > 0 ? src[4 * (x - 1) + c] : 0;
                const int r = x + 1 < w ? src[4 * (x + 1) + c] : 0;
                row[4 * x + c] = uchar((l + 2 * src[4 * x + c] + r + 2) >> 2);
            }
    }
    std::copy(image.constBits(), image.constBits() + bpl * h, copy.begin());
    for (int y = 0; y < h; ++y) {
        const uchar* mid = copy.data() + size_t(y) * size_t(bpl);
        const uchar* up = y > 0 ? mid - bpl : nullptr;
        const uchar* down = y + 1 < h ? mid + bpl : nullptr;
        uchar* row = image.scanLine(y);
        for (int i = 0; i < 4 * w; ++i)
            row[i] = uchar(((up ? up[i] : 0) + 2 * mid[i] + (down ? down[i] : 0) + 2) >> 2);
    }
}

} // namespace

void blurPremultiplied(QImage& image, qreal radius)
{
    const int rr = boxRadius(radius);
    if (rr <= 0 || image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const int w = image.width(), h = image.height();
    if (radius < 2) {
        // Below two pixels a Gaussian is a [1 2 1] / 4 kernel each way, one pass.
        tentPremultiplied(image);
        return;
    }
    const int window = 2 * rr + 1;
    // Division by the window as a multiply and shift (exact to rounding for sums below 2^16).
    const uint64_t scale = (uint64_t(1) << 24) / uint64_t(window);
    const auto mean = [scale](int sum) { return uchar(std::min<uint64_t>((uint64_t(sum) * scale + (uint64_t(1) << 23)) >> 24, 255u)); };
    thread_local std::vector<uchar> copy;
    thread_local std::vector<int> sums;
    const qsizetype bpl = image.bytesPerLine();
    // Premultiplied channels blur independently: four running sums per pixel,
    // rows first, then columns with one sum per column and channel.
    for (int pass = 0; pass < 3; ++pass) {
        copy.resize(size_t(4 * std::max(w, 1)));
        for (int y = 0; y < h; ++y) {
            uchar* row = image.scanLine(y);
            std::copy(row, row + 4 * w, copy.begin());
            int sum[4] = {0, 0, 0, 0};
            for (int i = 0; i <= rr && i < w; ++i)
                for (int c = 0; c < 4; ++c)
                    sum[c] += copy[size_t(4 * i + c)];
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c)
                    row[4 * x + c] = mean(sum[c]);
                const int out = x - rr, in = x + rr + 1;
                for (int c = 0; c < 4; ++c) {
                    if (out >= 0)
                        sum[c] -= copy[size_t(4 * out + c)];
                    if (in < w)
                        sum[c] += copy[size_t(4 * in + c)];
                }
            }
        }
        copy.resize(size_t(bpl) * size_t(h));
        std::copy(image.constBits(), image.constBits() + bpl * h, copy.begin());
        sums.assign(size_t(4 * w), 0);
        for (int y = 0; y <= rr && y < h; ++y) {
            const uchar* row = copy.data() + size_t(y) * size_t(bpl);
            for (int i = 0; i < 4 * w; ++i)
                sums[size_t(i)] += row[i];
        }
        for (int y = 0; y < h; ++y) {
            uchar* row = image.scanLine(y);
            for (int i = 0; i < 4 * w; ++i)
                row[i] = mean(sums[size_t(i)]);
            const int out = y - rr, in = y + rr + 1;
            if (out >= 0) {
                const uchar* r = copy.data() + size_t(out) * size_t(bpl);
                for (int i = 0; i < 4 * w; ++i)
                    sums[size_t(i)] -= r[i];
            }
            if (in < h) {
                const uchar* r = copy.data() + size_t(in) * size_t(bpl);
                for (int i = 0; i < 4 * w; ++i)
                    sums[size_t(i)] += r[i];
            }
        }
    }
}

void drawBlurred(QPainter& painter, qreal radius, const std::function<void(QPainter&)>& draw, const QRectF& bounds)
{
    const QTransform device = painter.deviceTransform();
    const qreal scale = std::sqrt(std::abs(device.determinant()));
    if (!(scale > 0) || !std::isfinite(scale) || !(radius > 0) || !std::isfinite(radius)) {
        draw(painter);
        return;
    }
    // The area the blurred content may reach on the device, clipped to the device.
    const QPaintDevice* target = painter.device();
    // Pictures measure themselves in pixels, widgets in points.
    const qreal pixels = target && target->devType() != QInternal::Image ? target->devicePixelRatioF() : 1.0;
    QRect deviceArea = target ? QRect(0, 0, int(std::ceil(target->width() * pixels)), int(std::ceil(target->height() * pixels)))
                              : QRect();
    if (painter.hasClipping())
        deviceArea &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
    const qreal deviceRadius = radius * scale;
    const int margin = blurMargin(deviceRadius);
    QRect area = deviceArea.adjusted(-margin, -margin, margin, margin);
    if (bounds.isValid() && finiteRect(bounds))
        area &= device.mapRect(bounds).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty() || area.width() > 8192 || area.height() > 8192)
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHints(painter.renderHints());
        p.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()));
        draw(p);
    }
    blurPremultiplied(layer, deviceRadius);
    painter.save();
    painter.resetTransform();
    const qreal dpr = target ? target->devicePixelRatioF() : 1;
    painter.scale(1 / dpr, 1 / dpr);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

void drawContentShadow(QPainter& painter, const QRectF& b, const std::function<void(QPainter&)>& paintMask,
                       const QColor& color, qreal radius, QPointF offset, quint64 contentKey, bool deviceScale)
{
    if (!finiteRect(b) || b.isEmpty() || color.alpha() == 0 || b.width() > 4096 || b.height() > 4096)
        return;
    // Text painted into a mask at one pixel a point while the content draws it
    // scaled fills the font engine's upright glyph set, and the content's later
    // scaled draws of it land on other edges: mask and content alike in device pixels.
    if (const qreal s = std::sqrt(std::abs(painter.deviceTransform().determinant()));
        deviceScale && std::isfinite(s) && s > 1 && s <= 8) {
        painter.save();
        painter.scale(1 / s, 1 / s);
        drawContentShadow(
            painter, QRectF(b.topLeft() * s, b.size() * s),
            [&](QPainter& mask) {
                mask.scale(s, s);
                paintMask(mask);
            },
            color, radius * s, offset * s, contentKey == 0 ? 0 : contentKey ^ (quint64(std::lround(s * 64)) << 40));
        painter.restore();
        return;
    }
    const int margin = blurMargin(radius);
    const QSize size(int(std::ceil(b.width())) + 2 * margin, int(std::ceil(b.height())) + 2 * margin);
    const QPointF origin = b.topLeft() + QPointF(-margin, -margin) + offset;
    // The blurred mask of `part` of the shadow, in its pixels: painted and
    // blurred as far as the blur carries into it.
    auto blurred = [&](const QRect& part) {
        const QRect whole(QPoint(0, 0), size);
        const int reach = 3 * boxRadius(radius);
        const QRect source = part == whole ? whole : part.adjusted(-reach, -reach, reach, reach) & whole;
        QImage mask(size, QImage::Format_Alpha8);
        for (int y = source.top(); y <= source.bottom(); ++y)
            std::fill_n(mask.scanLine(y) + source.left(), source.width(), uchar(0));
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            if (source != whole)
                p.setClipRect(source);
            p.translate(margin - b.x(), margin - b.y());
            paintMask(p);
        }
        if (const int rr = boxRadius(radius); rr > 0)
            blurAlphaIn(mask, rr, source);
        return mask;
    };
    // Only `part` is coloured.
    auto build = [&](const QRect& part) {
        const QImage mask = blurred(part);
        return part == QRect(QPoint(0, 0), size) ? tint(mask, color) : tint(mask, color, part);
    };
    // Laid down in bands of the device's clip: at a fraction of a pixel the
    // copy is a soft-edged fill of up to three spans a line, and Qt hands one
    // of 96 spans or more to its pool and waits.
    const auto lay = [&](const QImage& image) { paintInBands(painter, [&] { painter.drawImage(origin, image); }, 24); };
    if (contentKey == 0) {
        // Content that changes: only the part a partial repaint can touch.
        const QRect part = touchedPart(painter, origin, size);
        if (!part.isEmpty())
            lay(build(part));
        return;
    }
    ShadowCache& cache = shadowCache();
    const ShadowKey key{contentKey, int(std::lround(b.width() * 4)), int(std::lround(b.height() * 4)),
                        boxRadius(radius), color.rgba()};
    auto it = cache.map.find(key);
    if (it == cache.map.end()) {
        // Kept as its mask, a quarter of the coloured picture: coloured as laid.
        QImage image = blurred(QRect(QPoint(0, 0), size));
        // Bounded by count and by memory, least recently drawn out first.
        while (!cache.order.empty() &&
               (cache.map.size() >= ShadowCache::kLimit || cache.bytes + image.sizeInBytes() > ShadowCache::kByteLimit)) {
            auto old = cache.map.find(cache.order.back());
            cache.bytes -= old->second.image.sizeInBytes();
            cache.map.erase(old);
            cache.order.pop_back();
        }
        if (image.sizeInBytes() > ShadowCache::kByteLimit) {
            lay(tint(image, color));
            return;
        }
        cache.bytes += image.sizeInBytes();
        cache.order.push_front(key);
        it = cache.map.emplace(key, ShadowEntry{std::move(image), QPointF(-margin, -margin), cache.order.begin()}).first;
    } else if (it->second.lru != cache.order.begin()) {
        cache.order.splice(cache.order.begin(), cache.order, it->second.lru);
    }
    it->second.laid = laidNow();
    if (layTinted(painter, origin, it->second.image, color))
        return;
    // Coloured where the painter can touch it.
    if (const QRect part = touchedPart(painter, origin, size); !part.isEmpty())
        lay(part == QRect(QPoint(0, 0), size) ? tint(it->second.image, color) : tint(it->second.image, color, part));
}

namespace {

#if defined(QV_KIT_EIGHT)
// paintWithShadowBeneath's lay of a black shadow sixteen pixels a step where
// the processor has AVX2: the same sums in the same 16-bit lanes as its
// eight a step. The pixels laid; the rest are left to it.
__attribute__((target("avx2"))) int layBlackBeneathEight(QRgb* row, const uchar* shade, int n, int shadeAlpha)
{
    const __m256i full = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1), half = _mm256_set1_epi16(0x80);
    const __m256i alpha = _mm256_set1_epi16(short(shadeAlpha));
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        // Sixteen clear shades add nothing: their pixels are not read.
        const __m128i shades = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shade + x));
        if (_mm_testz_si128(shades, shades))
            continue;
        auto* at = reinterpret_cast<__m256i*>(row + x);
        const __m256i d0 = _mm256_loadu_si256(at), d1 = _mm256_loadu_si256(at + 1);
        // Packed within each half of the register: put back in order.
        const __m256i alphas = _mm256_permute4x64_epi64(
            _mm256_packs_epi32(_mm256_srli_epi32(d0, 24), _mm256_srli_epi32(d1, 24)), 0xd8);
        const __m256i room = _mm256_sub_epi16(full, alphas);
        __m256i a = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(shades), alpha);
        a = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, _mm256_srli_epi16(a, 8)), one), 8);
        __m256i t = _mm256_mullo_epi16(a, room);
        t = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), half), 8);
        const __m256i t0 = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(t));
        const __m256i t1 = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(t, 1));
        _mm256_storeu_si256(at, _mm256_add_epi32(d0, _mm256_slli_epi32(t0, 24)));
        _mm256_storeu_si256(at + 1, _mm256_add_epi32(d1, _mm256_slli_epi32(t1, 24)));
    }
    return x;
}

// Whether any of the first pixels of `row`, eight a step, is not clear; `x`
// set to the first pixel left to look at.
__attribute__((target("avx2"))) bool inkEight(const QRgb* row, int n, int& x)
{
    const auto at = [row](int i) __attribute__((target("avx2"))) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
    };
    __m256i ink = _mm256_setzero_si256(), more = _mm256_setzero_si256();
    for (x = 0; x + 32 <= n; x += 32) {
        ink = _mm256_or_si256(ink, _mm256_or_si256(at(x), at(x + 8)));
        more = _mm256_or_si256(more, _mm256_or_si256(at(x + 16), at(x + 24)));
    }
    for (; x + 8 <= n; x += 8)
        ink = _mm256_or_si256(ink, at(x));
    ink = _mm256_or_si256(ink, more);
    return !_mm256_testz_si256(ink, ink);
}

// The alphas of `row` from `x` on, thirty-two a step, into `to` (which
// starts at pixel `first`); the first pixel left to take. `inked` is set
// where any alpha taken is not clear, so the line is not read again for it.
__attribute__((target("avx2"))) int alphasEight(const QRgb* row, int x, int end, uchar* to, int first, bool& inked)
{
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    __m256i any = _mm256_setzero_si256();
    for (; x + 32 <= end; x += 32) {
        const auto* at = reinterpret_cast<const __m256i*>(row + x);
        const __m256i a = _mm256_packs_epi32(_mm256_srli_epi32(_mm256_loadu_si256(at), 24),
                                             _mm256_srli_epi32(_mm256_loadu_si256(at + 1), 24));
        const __m256i b = _mm256_packs_epi32(_mm256_srli_epi32(_mm256_loadu_si256(at + 2), 24),
                                             _mm256_srli_epi32(_mm256_loadu_si256(at + 3), 24));
        const __m256i alphas = _mm256_packus_epi16(a, b);
        any = _mm256_or_si256(any, alphas);
        // Packed within each half of the register: put back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + (x - first)), _mm256_permutevar8x32_epi32(alphas, order));
    }
    inked = inked || !_mm256_testz_si256(any, any);
    return x;
}

#endif
} // namespace

namespace {

// A shadow's blurred mask kept from its last paint with the alphas it was
// blurred from, for a repaint at the same size: only the lines and columns
// the blur carries changed alphas to are blurred again. Kept for the
// process, since a pool picture is painted on any of the pool's threads; a
// few masks, each taken out while it is used.
struct KeptShade {
    int width = 0, height = 0, rr = 0;
    std::vector<uchar> alphas, shades; // `width` bytes a line
};
constexpr qint64 kKeptShadePixelsMax = 512 * 1024; // larger masks are blurred whole, as before
constexpr size_t kKeptShadesMax = 4;
struct KeptShades {
    std::mutex lock;
    std::vector<KeptShade> masks;
};

// Never freed: a pool thread may still paint while the process ends.
KeptShades& keptShades()
{
    static auto* kept = new KeptShades;
    return *kept;
}

// The kept mask of that size and radius, taken out; else a new one, not yet painted.
KeptShade takeKeptShade(int w, int h, int rr)
{
    {
        KeptShades& kept = keptShades();
        std::lock_guard lock(kept.lock);
        for (auto it = kept.masks.begin(); it != kept.masks.end(); ++it)
            if (it->width == w && it->height == h && it->rr == rr) {
                KeptShade found = std::move(*it);
                kept.masks.erase(it);
                return found;
            }
    }
    KeptShade fresh;
    fresh.width = w;
    fresh.height = h;
    fresh.rr = rr;
    return fresh;
}

void giveKeptShade(KeptShade shade)
{
    if (shade.alphas.empty())
        return;
    KeptShades& kept = keptShades();
    std::lock_guard lock(kept.lock);
    kept.masks.insert(kept.masks.begin(), std::move(shade));
    if (kept.masks.size() > kKeptShadesMax)
        kept.masks.pop_back();
}

#if defined(QV_KIT_EIGHT)
// changedSpan thirty-two bytes a step, for lines of thirty-two or more (the
// last step ends at the line's end).
__attribute__((target("avx2"))) bool changedSpanEight(const uchar* a, const uchar* b, int n, int& first, int& last)
{
    const auto differ = [&](int x) __attribute__((target("avx2"))) {
        return ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                                                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)))));
    };
    for (int x = 0;; x += 32) {
        x = std::min(x, n - 32);
        if (const unsigned d = differ(x)) {
            first = x + __builtin_ctz(d);
            break;
        }
        if (x + 32 >= n)
            return false;
    }
    for (int y = n - 32;; y = std::max(y - 32, 0)) {
        if (const unsigned d = differ(y)) {
            last = y + 31 - __builtin_clz(d);
            return true;
        }
        if (y == 0)
            return false; // not reached: `first` differs
    }
}
#endif

// The first and last of the `n` bytes where `a` and `b` differ; false where none do.
bool changedSpan(const uchar* a, const uchar* b, int n, int& first, int& last)
{
#if defined(QV_KIT_EIGHT)
    if (n >= 32 && hasEightLanes())
        return changedSpanEight(a, b, n, first, last);
#endif
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16)
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x))))
            != 0xffff)
            break;
#endif
    while (x < n && a[x] == b[x])
        ++x;
    if (x >= n)
        return false;
    first = x;
    int y = n;
#if defined(__SSE2__)
    for (; y - 16 >= x; y -= 16)
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + y - 16)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + y - 16))))
            != 0xffff)
            break;
#endif
    while (a[y - 1] == b[y - 1])
        --y;
    last = y - 1;
    return true;
}

// Blurs the new alphas in `lines` (blurred over in place) into `kept`.
// With nothing kept, lines `inkFrom`..`inkTo` are blurred, which hold all
// the ink and the blur's reach around it. With a kept mask of the same
// size, only the levels within the blur's reach of a changed alpha can
// change: those alone are taken anew, from a blur of the part around them
// as far again, where each of them sees what it sees in the whole mask.
void blurIntoKept(ClearedLines& lines, KeptShade& kept, int inkFrom, int inkTo)
{
    const int w = kept.width, h = kept.height, rr = kept.rr, reach = 3 * rr;
    const size_t line = size_t(w);
    if (kept.alphas.empty()) {
        kept.alphas.resize(line * size_t(h));
        kept.shades.resize(line * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(kept.alphas.data() + y * line, lines.line(y), line);
        blurAlphaIn(lines.line(inkFrom), lines.stride, w, inkTo - inkFrom + 1, rr, true);
        for (int y = 0; y < h; ++y)
            std::memcpy(kept.shades.data() + y * line, lines.line(y), line);
        return;
    }
    int y = 0;
    while (y < h) {
        // The next run of changed lines, each within four reaches of the one
        // before (runs further apart blur parts that do not meet), and the
        // columns they changed.
        int first = -1, last = -1, left = w, right = -1;
        for (; y < h; ++y) {
            if (first >= 0 && y > last + 4 * reach)
                break;
            uchar* alphas = kept.alphas.data() + y * line;
            int a = 0, b = 0;
            if (!changedSpan(lines.line(y), alphas, w, a, b))
                continue;
            std::memcpy(alphas, lines.line(y), line);
            if (first < 0)
                first = y;
            last = y;
            left = std::min(left, a);
            right = std::max(right, b);
        }
        if (first < 0)
            return;
        const int top = std::max(first - 2 * reach, 0), bottom = std::min(last + 2 * reach, h - 1);
        int from = std::max(left - 2 * reach, 0), to = std::min(right + 2 * reach, w - 1);
        // The narrow blur takes thirty-two columns or more.
        if (to - from + 1 < 32 && w >= 32) {
            to = std::min(from + 31, w - 1);
            from = to - 31;
        }
        blurAlphaIn(lines.line(top) + from, lines.stride, to - from + 1, bottom - top + 1, rr, true);
        const int keptLeft = std::max(left - reach, 0), keptRight = std::min(right + reach, w - 1);
        for (int k = std::max(first - reach, 0); k <= std::min(last + reach, h - 1); ++k)
            std::memcpy(kept.shades.data() + k * line + keptLeft, lines.line(k) + keptLeft, size_t(keptRight - keptLeft + 1));
    }
}

} // namespace

bool paintWithShadowBeneath(QPainter& painter, const QRectF& b, const std::function<void(QPainter&)>& paint,
                            const QColor& color, qreal radius, QPointF offset)
{
    QPaintDevice* device = painter.device();
    if (!finiteRect(b) || b.isEmpty() || b.width() > 4096 || b.height() > 4096 || color.alpha() == 0 || !device
        || device->devType() != QInternal::Image || !painter.paintEngine()
        || painter.paintEngine()->type() != QPaintEngine::Raster || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QImage& target = *static_cast<QImage*>(device);
    if (target.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // The mask is laid in the painter's units: only where those are whole device pixels.
    const QTransform toDevice = painter.deviceTransform();
    const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-9; };
    const QPointF from = toDevice.map(b.topLeft() + offset);
    if (toDevice.type() > QTransform::TxTranslate || !whole(from.x()) || !whole(from.y()) || !whole(b.x())
        || !whole(b.y()) || !whole(offset.x()) || !whole(offset.y()))
        return false;
    const int margin = blurMargin(radius);
    const QSize size(int(std::ceil(b.width())) + 2 * margin, int(std::ceil(b.height())) + 2 * margin);
    const QPoint at = toDevice.map(b.topLeft()).toPoint() - QPoint(margin, margin); // the mask's place
    const QPoint shift = offset.toPoint();                                         // the shadow's from it
    const QRect maskArea(at, size);
    const QRect shadowArea = maskArea.translated(shift);
    // Only the part a repaint can touch is coloured, and the mask is taken as
    // far as the blur carries into it: all of that must lie in the picture and
    // its clip, and be clear, for the alpha to be the content's alone.
    QRect clip = target.rect();
    if (const QRegion system = painter.paintEngine()->systemClip(); !system.isEmpty()) {
        if (system.rectCount() != 1)
            return false;
        clip &= system.boundingRect();
    }
    if (painter.hasClipping()) {
        const std::optional<QRect> c = exactPixelClip(painter);
        if (!c)
            return false;
        clip &= *c;
    }
    const QRect part = shadowArea & clip;
    const int reach = 3 * boxRadius(radius);
    const QRect source = part.translated(-shift).adjusted(-reach, -reach, reach, reach) & maskArea;
    if (part.isEmpty())
        return false;
    // Content keeps to its own frame: the mask's margin beyond the picture is
    // clear, and only the frame must lie within it.
    const QRect frame = QRect(at + QPoint(margin, margin), size - QSize(2 * margin, 2 * margin)) & source;
    if (!clip.contains(frame))
        return false;
    const QRect seen = source & clip;
    const QRect untouched = seen | part;
#if defined(QV_KIT_EIGHT)
    const bool eight = hasEightLanes();
#endif
    for (int y = untouched.top(); y <= untouched.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(target.constScanLine(y)) + untouched.left();
        QRgb any = 0;
        int x = 0;
#if defined(QV_KIT_EIGHT)
        if (eight && inkEight(row, untouched.width(), x))
            return false;
#endif
#if defined(__SSE2__)
        __m128i ink = _mm_setzero_si128();
        for (; x + 4 <= untouched.width(); x += 4)
            ink = _mm_or_si128(ink, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        any = _mm_movemask_epi8(_mm_cmpeq_epi8(ink, _mm_setzero_si128())) != 0xffff;
#endif
        for (; x < untouched.width(); ++x)
            any |= row[x];
        if (any)
            return false;
    }
    painter.save();
    paint(painter);
    painter.restore();
    // The mask: the alpha just painted where the picture shows it, clear
    // beyond, over `source` alone (line 0 is its top), with the lines that
    // hold any ink.
    thread_local ClearedLines mask;
    mask.shape(source.width(), source.height());
    int firstInk = source.height(), lastInk = -1;
    uchar* bits = target.bits(); // not detached: the painter's own picture
    const qsizetype stride = target.bytesPerLine();
    for (int y = source.top(); y <= source.bottom(); ++y) {
        uchar* to = mask.line(y - source.top());
        if (y < seen.top() || y > seen.bottom()) {
            std::fill_n(to, source.width(), uchar(0));
            continue;
        }
        const auto* row = reinterpret_cast<const QRgb*>(bits + y * stride);
        std::fill_n(to, seen.left() - source.left(), uchar(0));
        int x = seen.left();
        // Whether the alphas taken so far hold any ink.
        bool inked = false;
#if defined(QV_KIT_EIGHT)
        if (eight) {
            x = alphasEight(row, x, seen.right() + 1, to, source.left(), inked);
            // The last thirty-two again, ending at the line's end: the same alphas.
            if (x <= seen.right() && seen.width() >= 32)
                x = alphasEight(row, seen.right() + 1 - 32, seen.right() + 1, to, source.left(), inked);
        }
        const int takenEight = x;
#endif
#if defined(__SSE2__)
        for (; x + 16 <= seen.right() + 1; x += 16) {
            const auto* at16 = reinterpret_cast<const __m128i*>(row + x);
            const __m128i a = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(at16), 24),
                                              _mm_srli_epi32(_mm_loadu_si128(at16 + 1), 24));
            const __m128i b = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(at16 + 2), 24),
                                              _mm_srli_epi32(_mm_loadu_si128(at16 + 3), 24));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (x - source.left())), _mm_packus_epi16(a, b));
        }
#endif
        for (; x <= seen.right(); ++x)
            to[x - source.left()] = uchar(qAlpha(row[x]));
        std::fill_n(to + (seen.right() + 1 - source.left()), source.right() - seen.right(), uchar(0));
        // Only the alphas taken past the eight-a-step lay are looked at again.
#if defined(QV_KIT_EIGHT)
        const int lookedAt = takenEight;
#else
        const int lookedAt = seen.left();
#endif
        if (!inked)
            inked = anyAlpha(to + (lookedAt - source.left()), seen.right() + 1 - lookedAt);
        if (inked) {
            firstInk = std::min(firstInk, y - source.top());
            lastInk = y - source.top();
        }
    }
    if (lastInk < 0) {
        mask.trim();
        return true; // nothing painted: no shadow
    }
    // Clear lines farther than the blur carries from any ink stay clear:
    // only the lines between are blurred, and shaded below.
    const int rr = boxRadius(radius);
    const int shadedFrom = std::max(firstInk - 3 * rr, 0), shadedTo = std::min(lastInk + 3 * rr, source.height() - 1);
    KeptShade kept;
    const uchar* shades = mask.line(0);
    qsizetype shadesStride = mask.stride;
    if (rr > 0 && qint64(source.width()) * source.height() <= kKeptShadePixelsMax) {
        kept = takeKeptShade(source.width(), source.height(), rr);
        blurIntoKept(mask, kept, shadedFrom, shadedTo);
        shades = kept.shades.data();
        shadesStride = source.width();
    } else if (rr > 0) {
        blurAlphaIn(mask.line(shadedFrom), mask.stride, source.width(), shadedTo - shadedFrom + 1, rr, true);
    }
    // Laid beneath as Qt's DestinationOver would: d + s * (255 - alpha of d) / 255.
    const QRgb c = color.rgba();
    // A black shadow (the usual one) only adds alpha: eight pixels a step,
    // and its few pixels left over need no table of its levels.
    const bool black = (c & 0xffffff) == 0;
    QRgb levels[256];
    if (!black)
        for (int level = 0; level < 256; ++level)
            levels[level] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), level * qAlpha(c) / 255));
    const auto levelOf = [&](uchar shade) { return black ? QRgb(shade * qAlpha(c) / 255) << 24 : levels[shade]; };
    const int shadedTop = std::max(part.top(), source.top() + shift.y() + shadedFrom);
    const int shadedBottom = std::min(part.bottom(), source.top() + shift.y() + shadedTo);
    for (int y = shadedTop; y <= shadedBottom; ++y) {
        const uchar* shade = shades + (y - shift.y() - source.top()) * shadesStride + (part.left() - shift.x() - source.left());
        auto* row = reinterpret_cast<QRgb*>(bits + y * stride) + part.left();
        int x = 0;
#if defined(QV_KIT_EIGHT)
        if (eight && black)
            x = layBlackBeneathEight(row, shade, part.width(), qAlpha(c));
#endif
#if defined(__SSE2__)
        if (black) {
            // In 16-bit lanes, eight pixels a step: the level's alpha is
            // shade * a / 255 (exact as (v + (v >> 8) + 1) >> 8 below 2^16),
            // and every product stays below 2^16.
            const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
            const __m128i half = _mm_set1_epi16(0x80), alpha = _mm_set1_epi16(short(qAlpha(c)));
            for (; x + 8 <= part.width(); x += 8) {
                auto* at8 = reinterpret_cast<__m128i*>(row + x);
                const __m128i d0 = _mm_loadu_si128(at8), d1 = _mm_loadu_si128(at8 + 1);
                const __m128i room =
                    _mm_sub_epi16(full, _mm_packs_epi32(_mm_srli_epi32(d0, 24), _mm_srli_epi32(d1, 24)));
                __m128i a = _mm_mullo_epi16(
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(shade + x)), zero), alpha);
                a = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a, _mm_srli_epi16(a, 8)), one), 8);
                __m128i t = _mm_mullo_epi16(a, room);
                t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
                _mm_storeu_si128(at8, _mm_add_epi32(d0, _mm_slli_epi32(_mm_unpacklo_epi16(t, zero), 24)));
                _mm_storeu_si128(at8 + 1, _mm_add_epi32(d1, _mm_slli_epi32(_mm_unpackhi_epi16(t, zero), 24)));
            }
        }
#endif
        for (; x < part.width(); ++x) {
            const uint room = 255 - qAlpha(row[x]);
            if (shade[x] && room)
                row[x] += byteMul(levelOf(shade[x]), room);
        }
    }
    mask.trim();
    giveKeptShade(std::move(kept));
    return true;
}

void drawShapeShadow(QPainter& painter, const QPainterPath& path, const QColor& color, qreal radius, QPointF offset,
                     quint64 shapeKey)
{
    if (path.isEmpty())
        return;
    const QRectF b = path.boundingRect();
    // Key by the shape relative to its bounds, so the same card anywhere hits the cache.
    drawContentShadow(
        painter, b, [&](QPainter& p) { p.fillPath(path, Qt::black); }, color, radius, offset,
        shapeKey == 0 ? 1 : shapeKey);
}

void paintAsOnePicture(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw)
{
    PictureInPool(painter, bounds, draw, true).lay();
}

namespace {
// Pixels kept clear for the pictures of the pool: a desktop repaints its
// tiles' pictures each second, and a picture made anew each time costs its
// allocation, the pages the kernel maps for it, its clear fill and, freed on
// the pool's thread, another arena's locking. Every pixel of a kept one is
// clear between uses: what a picture inked is cleared once it is laid.
struct ClearPixels {
    std::unique_ptr<quint32[], void (*)(void*)> bits{nullptr, std::free};
    qsizetype capacity = 0; // pixels
    QImage view;            // the last picture made over them, with its paint engine
    PictureInk ink;         // the last picture's ink (its runs' room reused)
};
constexpr qsizetype kClearPixelsMax = 1 << 20; // 4 MB: larger pictures are made and freed each time
constexpr size_t kClearKept = 2;               // a dial's hands inside a tile's picture

std::vector<std::unique_ptr<ClearPixels>>& clearPixels()
{
    thread_local std::vector<std::unique_ptr<ClearPixels>> kept;
    return kept;
}

// Clear pixels for a picture of `size`: kept ones where some are large enough
// (the smallest such), else new ones.
std::unique_ptr<ClearPixels> takeClearPixels(QSize size)
{
    const qsizetype wanted = qsizetype(size.width()) * size.height();
    auto& kept = clearPixels();
    auto best = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if ((*it)->capacity >= wanted && (best == kept.end() || (*it)->capacity < (*best)->capacity))
            best = it;
    std::unique_ptr<ClearPixels> taken;
    if (best != kept.end()) {
        taken = std::move(*best);
        kept.erase(best);
    } else {
        taken = std::make_unique<ClearPixels>();
        // Zeroed by the kernel as it maps them, not filled here.
        taken->bits.reset(static_cast<quint32*>(std::calloc(size_t(wanted), sizeof(quint32))));
        if (!taken->bits)
            return nullptr;
        taken->capacity = wanted;
    }
    // Any size of picture over clear pixels is clear: the rows packed one after another.
    if (taken->view.size() != size || taken->view.constBits() != reinterpret_cast<const uchar*>(taken->bits.get()))
        taken->view = QImage(reinterpret_cast<uchar*>(taken->bits.get()), size.width(), size.height(),
                             qsizetype(size.width()) * 4, QImage::Format_ARGB32_Premultiplied);
    return taken;
}

// Back among the kept ones once what the picture inked is cleared, the
// smallest dropped where too many are kept.
void giveClearPixels(std::unique_ptr<ClearPixels> pixels)
{
    QImage& view = pixels->view;
    const PictureInk& ink = pixels->ink;
    const qsizetype stride = qsizetype(view.width()) * 4;
    auto* bits = reinterpret_cast<uchar*>(pixels->bits.get());
    if (ink.pixels * 2 > qint64(view.width()) * view.height()) {
        view.fill(0); // over its own pixels: the view is their only holder
    } else {
        for (const PictureInk::Run& run : ink.runs)
            std::memset(bits + qsizetype(run.row) * stride + qsizetype(run.from) * 4, 0, size_t(run.to - run.from + 1) * 4);
    }
    if (pixels->capacity > kClearPixelsMax)
        return;
    auto& kept = clearPixels();
    kept.push_back(std::move(pixels));
    if (kept.size() > kClearKept)
        kept.erase(std::min_element(kept.begin(), kept.end(),
                                    [](const auto& a, const auto& b) { return a->capacity < b->capacity; }));
}
} // namespace

namespace {
// The pixels of a packed picture are looked through as one run, from row to
// row: the first pixel at or after `from` (and before `end`) that is not
// clear, `end` where none is; and the last before `end` (at or after
// `from`, which is not clear).
#if defined(__x86_64__)
__attribute__((target("avx2"))) qsizetype nextInkEight(const quint32* bits, qsizetype from, qsizetype end)
{
    qsizetype x = from;
    for (; x + 64 <= end; x += 64) {
        const auto* at = reinterpret_cast<const __m256i*>(bits + x);
        const __m256i a = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                          _mm256_or_si256(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3)));
        const __m256i b = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at + 4), _mm256_loadu_si256(at + 5)),
                                          _mm256_or_si256(_mm256_loadu_si256(at + 6), _mm256_loadu_si256(at + 7)));
        const __m256i all = _mm256_or_si256(a, b);
        if (!_mm256_testz_si256(all, all))
            break;
    }
    for (; x + 8 <= end; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + x));
        if (!_mm256_testz_si256(v, v))
            break;
    }
    while (x < end && !bits[x])
        ++x;
    return x;
}

__attribute__((target("avx2"))) qsizetype lastInkEight(const quint32* bits, qsizetype from, qsizetype end)
{
    for (; end - 32 > from; end -= 32) {
        const auto* at = reinterpret_cast<const __m256i*>(bits + end - 32);
        const __m256i four = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                             _mm256_or_si256(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3)));
        if (!_mm256_testz_si256(four, four))
            break;
    }
    for (; end - 8 > from; end -= 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + end - 8));
        if (!_mm256_testz_si256(v, v))
            break;
    }
    while (!bits[end - 1])
        --end;
    return end - 1;
}
#endif

qsizetype nextInk(const quint32* bits, qsizetype from, qsizetype end)
{
#if defined(__x86_64__)
    if (hasEightLanes())
        return nextInkEight(bits, from, end);
#endif
    while (from < end && !bits[from])
        ++from;
    return from;
}

qsizetype lastInk(const quint32* bits, qsizetype from, qsizetype end)
{
#if defined(__x86_64__)
    if (hasEightLanes())
        return lastInkEight(bits, from, end);
#endif
    (void)from;
    while (!bits[end - 1])
        --end;
    return end - 1;
}

// The ink of a picture of `w` x `h` pixels packed row after row, as one run
// a row from its first inked pixel to its last: cheaper to find than
// findInk's runs (a clear row costs a few steps of sixty-four pixels, an
// inked one two looks from its ends), and what a picture of texts and hands
// needs laid and cleared. A picture found mostly inked is left at that,
// its later rows not looked at.
void findRowInk(const quint32* bits, int w, int h, PictureInk& ink)
{
    ink.clear();
    const qsizetype total = qsizetype(w) * h;
    for (qsizetype at = nextInk(bits, 0, total); at < total; at = nextInk(bits, at, total)) {
        const int y = int(at / w);
        const qsizetype row = qsizetype(y) * w;
        ink.add(y, int(at - row), int(lastInk(bits, at, row + w) - row));
        // Mostly inked (a card with its ground): laid whole and cleared whole,
        // the rest of its rows need not be looked at.
        if (ink.pixels * 2 > total)
            return;
        at = row + w;
    }
}
} // namespace

struct PictureInPool::Job {
    std::unique_ptr<ClearPixels> pixels; // none: painted straight into `direct`
    QImage direct;                       // the painter's own pixels under the picture
    QRect area;
    QTransform unscaled;
    QSemaphore done;
};

namespace {
// A pool picture this many device lines tall or more waits for a busy pool:
// painted in place, its fills would (Qt hands one of 96 spans or more there).
constexpr int kQueuedLines = 64;
// A pool picture shorter than this is painted where it is asked for.
constexpr int kHereLines = 32;
// While a thread of the pool paints for a thread that waits on it (a kept
// drawing painted over the pixels below it): pictures in the pool are then
// painted and laid as that thread would have them, not drawn in place.
thread_local bool t_standIn = false;
// A painter recording commands (a QPicture) draws them as they come: kept
// pictures and pool jobs would leave pixels in its stream and change what
// the next real paint finds kept.
bool recorded(const QPainter& p) { return p.device() && p.device()->devType() == QInternal::Picture; }
// Whether `t` only moves by `by` whole pixels, exactly: a picture laid
// through it lands one to one where layInk lays it.
bool exactlyOneToOne(const QTransform& t, const QPoint& by)
{
    return t.m11() == 1 && t.m22() == 1 && t.m12() == 0 && t.m21() == 0 && t.m13() == 0 && t.m23() == 0 && t.m33() == 1
        && t.dx() == by.x() && t.dy() == by.y();
}
// The image `p` paints on where it blends source-over at full opacity
// through Qt's raster engine (no recording): there the kit may write the
// blend's pixels itself. None anywhere else.
QImage* blendTarget(const QPainter& p)
{
    if (p.opacity() != 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver || recorded(p))
        return nullptr;
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    return static_cast<QImage*>(engine->paintDevice());
}
// layInk, and also under a clip of the painter's own that is one rectangle
// at whole device pixels (a tile's picture clips to itself, a chart to its well).
bool layInkWithin(QPainter& p, const QPoint& at, const QImage& picture, const PictureInk& ink);
} // namespace

namespace {
// The pixels of `area` in what `p` paints on, as an image of their own, where
// a picture of `area` laid at once would be copied onto them (copyOntoClear)
// and would cover every one: all of them clear, inside the device's and the
// painter's clips, the picture laid one to one. A null image anywhere else.
QImage clearPixelsUnder(QPainter& p, const QRect& area, const QTransform& laid)
{
    QImage* target = blendTarget(p);
    if (!target || !exactlyOneToOne(laid, QPoint()) || target->format() != QImage::Format_ARGB32_Premultiplied
        || !target->rect().contains(area))
        return {};
    QPaintEngine* engine = p.paintEngine();
    if (p.hasClipping()) {
        const std::optional<QRect> clip = exactPixelClip(p);
        if (!clip || !clip->contains(area))
            return {};
    }
    const QRegion system = engine->systemClip();
    if (!system.isEmpty() && !(system.rectCount() == 1 ? system.boundingRect().contains(area)
                                                        : QRegion(area).subtracted(system).isEmpty()))
        return {};
    // Into the very pixels the painter paints on: bits() would detach a shared image from them.
    auto* bits = const_cast<uchar*>(target->constBits()) + qsizetype(area.y()) * target->bytesPerLine()
        + qsizetype(area.x()) * 4;
    const qsizetype stride = target->bytesPerLine();
    for (int y = 0; y < area.height(); ++y)
        if (nextInk(reinterpret_cast<const quint32*>(bits + y * stride), 0, area.width()) != area.width())
            return {};
    return QImage(bits, area.width(), area.height(), stride, QImage::Format_ARGB32_Premultiplied);
}
} // namespace

PictureInPool::PictureInPool(QPainter& painter, const QRectF& bounds, std::function<void(QPainter&)> draw)
    : PictureInPool(painter, bounds, std::move(draw), false)
{
}

PictureInPool::PictureInPool(QPainter& painter, const QRectF& bounds, std::function<void(QPainter&)> draw,
                             bool layAtOnce)
    : m_painter(painter)
    , m_draw(std::move(draw))
{
    const QTransform device = painter.deviceTransform();
    QThreadPool* pool = QThreadPool::globalInstance();
    // Only scaled and moved pictures can be laid down unscaled; inside the pool
    // the raster engine already paints on one thread.
    if (device.type() > QTransform::TxScale || !finiteRect(bounds) || !pool
        || (pool->contains(QThread::currentThread()) && !t_standIn) || recorded(painter))
        return;
    // The world transform that makes the painter's whole transform the identity
    // (the painter may add a device-pixel scale and an offset of its own).
    bool invertible = false;
    const QTransform world = painter.worldTransform().inverted(&invertible);
    const QTransform unscaled = invertible ? (world * device).inverted(&invertible) : QTransform();
    const QRect area = device.mapRect(bounds).toAlignedRect();
    if (!invertible || area.width() > 4096 || area.height() > 4096)
        return;
    if (area.isEmpty()) {
        m_laid = true; // none of it would show
        return;
    }
    auto job = std::make_shared<Job>();
    job->area = area;
    job->unscaled = unscaled;
    // Painted onto clear pixels, the picture is what its copy would lay there:
    // no picture of its own to copy, clear again and look through for ink.
    if (layAtOnce)
        job->direct = clearPixelsUnder(painter, area, unscaled * world * device);
    if (job->direct.isNull()) {
        job->pixels = takeClearPixels(area.size());
        if (!job->pixels)
            return;
    }
    m_job = job;
    const QPainter::RenderHints hints = painter.renderHints();
    const QFont font = painter.font();
    auto paint = [job, hints, font, device, draw = m_draw] {
        QImage& picture = job->pixels ? job->pixels->view : job->direct;
        {
            QPainter p(&picture);
            p.setRenderHints(hints);
            p.setFont(font);
            // What the picture holds is all that can show: drawings that build only
            // what can show (a soft shadow) see it as the painter's clip.
            p.setClipRect(picture.rect());
            p.setTransform(device * QTransform::fromTranslate(-job->area.x(), -job->area.y()));
            draw(p);
        }
        // Found here, while the thread that waits for it lays what lies below.
        if (job->pixels)
            findRowInk(job->pixels->bits.get(), picture.width(), picture.height(), job->pixels->ink);
        job->done.release();
    };
    // Already on a thread of the pool; or a picture so short that none of
    // its fills reaches the spans Qt hands to its pool, which costs less
    // painted here than the two wakes of a hand-off.
    if (t_standIn || area.height() < kHereLines) {
        paint();
        return;
    }
    // The thread that painted the last picture may not be back in the pool
    // yet (it lets go of that picture first): it is given half a millisecond.
    QElapsedTimer waited;
    waited.start();
    do {
        if (pool->tryStart(paint))
            return;
        QThread::yieldCurrentThread();
    } while (waited.nsecsElapsed() < 500'000);
    // A pool busy with other work (a service's reading on its one thread):
    // a tall picture is queued behind it, as painted here every large fill of
    // it would be handed to that same pool and waited for, one by one. A
    // short one (a rolling digit's frame) hands nothing: painted here.
    if (area.height() >= kQueuedLines)
        pool->start(paint);
    else
        paint();
}

namespace {
// A mostly inked picture laid over pixels that are all still clear (a tile's
// content rendered apart for its shadow, whose repainted part is cleared
// first): Qt's SourceOver there lays the picture's own pixels, so they are
// copied, not blended. False, with nothing laid, where the painter would lay
// it otherwise or a pixel below is not clear.
bool copyOntoClear(QPainter& p, const QPoint& at, const QImage& picture)
{
    QImage* target = blendTarget(p);
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || !target
        || target->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    QPaintEngine* engine = p.paintEngine();
    QRect onto = target->rect() & QRect(at, picture.size());
    if (p.hasClipping()) {
        const std::optional<QRect> clip = exactPixelClip(p);
        if (!clip)
            return false;
        onto &= *clip;
    }
    if (onto.isEmpty())
        return true;
    const QRegion system = engine->systemClip();
    const QRegion parts = system.isEmpty() ? QRegion(onto) : system & onto;
    // Into the very pixels the painter paints on: bits() would detach a shared image from them.
    auto* bits = const_cast<uchar*>(target->constBits());
    const qsizetype stride = target->bytesPerLine();
    const auto row = [&](int y, int x) { return reinterpret_cast<quint32*>(bits + y * stride) + x; };
    for (const QRect& r : parts)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (nextInk(row(y, r.left()), 0, r.width()) != r.width())
                return false;
    for (const QRect& r : parts)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(row(y, r.left()), picture.constScanLine(y - at.y()) + qsizetype(r.left() - at.x()) * 4,
                        size_t(r.width()) * 4);
    return true;
}
} // namespace

PictureInPool::~PictureInPool() { lay(); }

void PictureInPool::lay()
{
    if (m_laid)
        return;
    m_laid = true;
    if (!m_job) {
        m_draw(m_painter);
        return;
    }
    m_job->done.acquire();
    if (!m_job->pixels) {
        // Painted where it shows.
        m_job.reset();
        return;
    }
    const QImage& picture = m_job->pixels->view;
    m_painter.save();
    m_painter.setWorldTransform(m_job->unscaled);
    // By its ink where the picture is mostly clear (a dial's hands, a tile's
    // texts over clear glass); else whole by Qt, in bands of lines too: under
    // a rounded clip every line is a span of its own.
    const QPoint at = m_job->area.topLeft();
    const bool oneToOne = exactlyOneToOne(m_painter.deviceTransform(), QPoint());
    if (!oneToOne
        || (!layInkWithin(m_painter, at, picture, m_job->pixels->ink) && !copyOntoClear(m_painter, at, picture)))
        paintInBands(m_painter, [&] { m_painter.drawImage(at, picture); });
    m_painter.restore();
    giveClearPixels(std::move(m_job->pixels));
    m_job.reset();
}

bool outsidePainted(const QPainter& painter, const QRectF& reach)
{
    if (painter.hasClipping() && !painter.clipBoundingRect().intersects(reach))
        return true;
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->systemClip().isEmpty())
        return false;
    return !engine->systemClip().boundingRect().intersects(painter.deviceTransform().mapRect(reach).toAlignedRect());
}

QList<QRect> bandsOf(const QRegion& region, int bandRows)
{
    QList<QRect> bands;
    for (const QRect& r : region) {
        const int rows = bandRows > 0 ? std::min(bandRows, r.height()) : r.height();
        for (int top = r.top(); top <= r.bottom(); top += rows)
            bands.append(QRect(r.left(), top, r.width(), std::min(rows, r.bottom() + 1 - top)));
    }
    return bands;
}

void paintInBands(QPainter& painter, const std::function<void()>& draw, int bandRows)
{
    QPaintEngine* engine = painter.paintEngine();
    paintInBands(painter, engine ? engine->systemClip() : QRegion(), draw, bandRows);
}

void paintAreaInBands(QPainter& painter, const QRectF& area, const std::function<void()>& draw, int bandRows)
{
    paintInBands(painter, QRegion(painter.deviceTransform().mapRect(area).toAlignedRect()), draw, bandRows);
}

namespace {

// Whether this thread is one of the global pool's: there Qt's raster engine
// splits nothing, and cutting a drawing into bands would only repeat it.
bool onPoolThread()
{
    thread_local const bool pooled = [] {
        const QThreadPool* pool = QThreadPool::globalInstance();
        return pool && pool->contains(QThread::currentThread());
    }();
    return pooled;
}

} // namespace

void paintInBands(QPainter& painter, const QRegion& deviceRegion, const std::function<void()>& draw, int bandRows)
{
    if (onPoolThread()) {
        draw();
        return;
    }
    const QTransform world = painter.worldTransform();
    bool invertible = false;
    const QTransform toWorld = world.inverted(&invertible) * painter.deviceTransform();
    const QTransform unscaled = invertible ? toWorld.inverted(&invertible) : QTransform();
    // The bands are device rectangles: clipped in the device's own scale, they
    // cut a turned drawing as well as an upright one.
    if (deviceRegion.isEmpty() || !invertible || toWorld.type() > QTransform::TxScale) {
        draw();
        return;
    }
    const QList<QRect> bands = bandsOf(deviceRegion, bandRows);
    if (bands.size() == 1 && deviceRegion.rectCount() == 1) {
        draw();
        return;
    }
    for (const QRect& band : bands) {
        painter.save();
        painter.setWorldTransform(unscaled);
        painter.setClipRect(band, Qt::IntersectClip);
        painter.setWorldTransform(world);
        draw();
        painter.restore();
    }
}

namespace {

// A drawing as device pixels; none until it is drawn a second time.
struct KeptPicture {
    QString key;
    QTransform toPicture;
    QSize size;
    QImage picture; // cut to its ink, which lies at `inked` in the drawing's pixels
    QPoint inked;
    PictureInk ink;
    qint64 laid = 0; // laidNow when last laid
    bool same(const KeptPicture& o) const { return key == o.key && toPicture == o.toPicture && size == o.size; }
};

// A thread's kept pictures, newest first, and apart from them the drawings
// seen once.
struct KeptLists {
    std::vector<KeptPicture> kept;
    std::vector<KeptPicture> seen;
};
// Those of the thread a pool thread paints for, while it does.
thread_local KeptLists* t_borrowedLists = nullptr;

KeptLists& keptLists()
{
    thread_local KeptLists own;
    return t_borrowedLists ? *t_borrowedLists : own;
}

constexpr qint64 kKeptPixelsMax = 2'000'000;
constexpr qint64 kKeptBytesMax = 24 << 20;
// A desktop's tiles keep a few dozen, and at start-up more pass through
// (sizes on the way to the laid-out ones): fewer would push out what is shown
// only once a minute, drawn in place again (a level apart) at the next minute.
constexpr size_t kKeptCount = 48;
constexpr size_t kSeenCount = 48;
// A kept drawing this many device lines tall or more is painted in the pool:
// an antialiased outline is two spans a line or more, and Qt hands a fill of
// 96 spans to its pool. A shorter one costs less painted here.
constexpr int kPoolLines = 64;

// Runs `work` on a thread of the global pool and waits for it (queued where
// the pool has no thread free within half a millisecond); here where this is one.
void inPool(const std::function<void()>& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    // Painted as this thread would paint it: with its kept pictures, and its
    // pictures in the pool made apart and laid down.
    KeptLists* lists = &keptLists();
    QSemaphore done;
    const auto job = [&] {
        KeptLists* const own = std::exchange(t_borrowedLists, lists);
        const bool standing = std::exchange(t_standIn, true);
        work();
        t_standIn = standing;
        t_borrowedLists = own;
        done.release();
    };
    QElapsedTimer waited;
    waited.start();
    do {
        if (pool->tryStart(job)) {
            done.acquire();
            return;
        }
        QThread::yieldCurrentThread();
    } while (waited.nsecsElapsed() < 500'000);
    // Queued behind the work that holds it, as in PictureInPool.
    pool->start(job);
    done.acquire();
}

// Paints `draw` as the painter `p` would, over the device pixels `pixels`,
// on a thread of the pool: onto a copy of the pixels there, copied back. The
// copy has the size of the painter's device, so that every coordinate is
// the same as on it: the same rasterizer over the same pixels at the same
// places gives the same levels, where a transparent picture laid over them
// could round one (and moved coordinates round an arc's points). False (and
// nothing painted) where the painter's own device is not an image it paints
// straight onto, or it clips.
bool paintOverInPool(QPainter& p, const QRect& pixels, const std::function<void(QPainter&)>& draw)
{
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() || p.hasClipping())
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (device->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(device);
    if (target->depth() < 8 || target->depth() % 8 != 0 || target->width() > 4096 || target->height() > 4096)
        return false;
    const QRegion clip = engine->systemClip();
    QRect crop = pixels & target->rect();
    if (!clip.isEmpty())
        crop &= clip.boundingRect();
    if (crop.isEmpty())
        return true; // none of it would show
    // Only the crop's pixels are copied in and painted over.
    QImage under(target->size(), target->format());
    if (under.isNull())
        return false;
    under.setColorTable(target->colorTable());
    const int depth = target->depth() / 8;
    const size_t bytes = size_t(crop.width()) * size_t(depth);
    for (int y = crop.top(); y <= crop.bottom(); ++y)
        std::memcpy(under.scanLine(y) + qsizetype(crop.x()) * depth, target->constScanLine(y) + qsizetype(crop.x()) * depth, bytes);
    const QPainter::RenderHints hints = p.renderHints();
    const QFont font = p.font();
    const QTransform transform = p.deviceTransform();
    inPool([&] {
        QPainter q(&under);
        q.setRenderHints(hints);
        q.setFont(font);
        q.setClipRegion(clip.isEmpty() ? QRegion(crop) : clip & crop);
        q.setTransform(transform);
        draw(q);
    });
    // Into the very pixels the painter paints on: scanLine() would detach a shared image from them.
    for (int y = crop.top(); y <= crop.bottom(); ++y)
        std::memcpy(const_cast<uchar*>(target->constScanLine(y)) + qsizetype(crop.x()) * depth, under.constScanLine(y) + qsizetype(crop.x()) * depth, bytes);
    return true;
}

} // namespace

namespace {

// `draw` painted alone into a transparent picture of `size`, as a kept one is.
QImage keptPicture(QSize size, const QTransform& toPicture, QPainter::RenderHints hints, const QFont& font,
                   const std::function<void(QPainter&)>& draw)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        OncePainter painting(picture);
        QPainter& cp = *painting;
        cp.setRenderHints(hints);
        cp.setFont(font);
        cp.setTransform(toPicture);
        draw(cp);
    }
    return picture;
}

// Copied one to one onto the device's pixels, by its ink where it can; else
// in bands: under a shaped clip a tall copy would be handed to the pool.
void layPicture(QPainter& p, const QRect& pixels, const QImage& picture, const PictureInk& ink)
{
    const QTransform base = p.worldTransform().inverted() * p.deviceTransform();
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) * base.inverted());
    if (exactlyOneToOne(p.deviceTransform(), pixels.topLeft()) && layInkWithin(p, pixels.topLeft(), picture, ink)) {
        p.restore();
        return;
    }
    paintInBands(p, QRegion(pixels), [&] { p.drawImage(QPointF(), picture); });
    p.restore();
}

// `picture` cut to the rectangle its `ink` lies in (a notice's plate, a
// dial's face, drawn in bounds with room around them), which then lies at
// `at` in it; the runs follow. Laid one to one, the clear pixels cut away
// blend nothing. As it was where there is no ink, or nothing around it.
void cutToInk(QImage& picture, PictureInk& ink, QPoint& at)
{
    at = QPoint();
    QRect box;
    for (const PictureInk::Run& run : ink.runs)
        box |= QRect(run.from, run.row, run.to - run.from + 1, 1);
    if (box.isEmpty() || box == picture.rect())
        return;
    picture = picture.copy(box);
    for (PictureInk::Run& run : ink.runs) {
        run.row -= box.top();
        run.from -= box.left();
        run.to -= box.left();
    }
    at = box.topLeft();
}

// `draw` painted as keptPicture paints it, onto a picture this thread keeps
// for drawings seen once (no picture and paint engine made for each), and
// laid as layPicture lays it.
void layOnce(QPainter& p, const QRect& pixels, const QTransform& toPicture, QPainter::RenderHints hints,
             const QFont& font, const std::function<void(QPainter&)>& draw)
{
    thread_local QImage scratch;
    if (scratch.width() < pixels.width() || scratch.height() < pixels.height())
        scratch = QImage(pixels.size().expandedTo(scratch.size()), QImage::Format_ARGB32_Premultiplied);
    const QRect area(QPoint(0, 0), pixels.size());
    for (int y = 0; y < area.height(); ++y)
        std::memset(scratch.scanLine(y), 0, size_t(area.width()) * 4);
    {
        // What falls outside `area` is never laid: no clip is needed.
        QPainter cp(&scratch);
        cp.setRenderHints(hints);
        cp.setFont(font);
        cp.setTransform(toPicture);
        draw(cp);
    }
    const QTransform base = p.worldTransform().inverted() * p.deviceTransform();
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) * base.inverted());
    const auto lay = [&] { p.drawImage(QPointF(), scratch, QRectF(area)); };
    if (pixels.height() < kPoolLines)
        lay();
    else
        paintInBands(p, QRegion(pixels), lay);
    p.restore();
}

} // namespace

namespace {
thread_local bool t_keptAtOpacity = false;
}

KeptAtOpacity::KeptAtOpacity()
    : m_was(std::exchange(t_keptAtOpacity, true))
{
}

KeptAtOpacity::~KeptAtOpacity()
{
    t_keptAtOpacity = m_was;
}

namespace {
thread_local bool t_recordingPaint = false;
}

RecordingPaint::RecordingPaint()
    : m_was(std::exchange(t_recordingPaint, true))
{
}

RecordingPaint::~RecordingPaint() { t_recordingPaint = m_was; }

bool RecordingPaint::active() { return t_recordingPaint; }

bool KeptAtOpacity::active()
{
    return t_keptAtOpacity;
}

void drawKept(QPainter& p, const QString& key, const QRectF& bounds, const std::function<void(QPainter&)>& draw,
              bool copiedFirst)
{
    const QTransform device = p.deviceTransform();
    if (recorded(p) || device.type() > QTransform::TxScale || !device.isInvertible() || !p.worldTransform().isInvertible()
        || !(p.opacity() > 0) || (p.opacity() != 1 && !t_keptAtOpacity)
        || p.compositionMode() != QPainter::CompositionMode_SourceOver || !finiteRect(bounds)) {
        draw(p);
        return;
    }
    if (const qreal opacity = p.opacity(); opacity != 1) {
        // Drawn at a settled opacity (a done row's plate): its fills at that
        // opacity onto clear pixels, laid over at full, blend as they do in place.
        p.save();
        p.setOpacity(1);
        drawKept(p, key + QStringLiteral("|o") + QString::number(opacity, 'g', 6), bounds,
                 [&](QPainter& q) {
                     q.setOpacity(opacity);
                     draw(q);
                 },
                 copiedFirst);
        p.restore();
        return;
    }
    const QRect pixels = device.mapRect(bounds).toAlignedRect();
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kKeptPixelsMax) {
        draw(p);
        return;
    }
    KeptPicture wanted{key, device * QTransform::fromTranslate(-pixels.x(), -pixels.y()), pixels.size(), QImage(), {}};
    const QPainter::RenderHints hints = p.renderHints();
    const QFont font = p.font();
    // The pictures on screen and in the settings previews, newest first, and
    // apart from them the drawings seen once: a value that changes every
    // second (a ring's arc) passes through the second list and never pushes
    // a picture that stays out of the first.
    std::vector<KeptPicture>& kept = keptLists().kept;
    std::vector<KeptPicture>& seen = keptLists().seen;
    const auto match = [&](const KeptPicture& k) { return k.same(wanted); };
    auto found = std::find_if(kept.begin(), kept.end(), match);
    if (found == kept.end()) {
        const auto once = std::find_if(seen.begin(), seen.end(), match);
        if (once == seen.end()) {
            const QTransform toPicture = wanted.toPicture;
            seen.insert(seen.begin(), std::move(wanted));
            if (seen.size() > kSeenCount)
                seen.pop_back();
            if (copiedFirst) {
                // Made and laid on a thread of the pool where it is tall, and
                // not kept: most values are shown once.
                const auto laid = [&](QPainter& q) {
                    const QImage picture = keptPicture(pixels.size(), toPicture, hints, font, draw);
                    q.resetTransform();
                    q.drawImage(pixels.topLeft(), picture);
                };
                if (pixels.height() < kPoolLines || !paintOverInPool(p, pixels, laid))
                    layOnce(p, pixels, toPicture, hints, font, draw);
                return;
            }
            // Drawn once (a picture, a changed value): in place, and kept only
            // when it is drawn again. Blending kept pixels can round a channel
            // by one level where other content lies below.
            if (pixels.height() < kPoolLines || !paintOverInPool(p, pixels, draw))
                draw(p);
            return;
        }
        seen.erase(once);
        // Drawn on a thread of the pool: from this one Qt would hand its fills there one by one.
        const auto make = [&] {
            wanted.picture = keptPicture(pixels.size(), wanted.toPicture, hints, font, draw);
            findInk(wanted.picture, wanted.ink);
            cutToInk(wanted.picture, wanted.ink, wanted.inked);
        };
        if (pixels.height() < kPoolLines)
            make();
        else
            inPool(make);
        kept.insert(kept.begin(), std::move(wanted));
        if (kept.size() > kKeptCount)
            kept.pop_back();
    } else {
        std::rotate(kept.begin(), found, found + 1); // newest first
    }
    qint64 bytes = 0;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        bytes += it->picture.sizeInBytes();
        if (bytes > kKeptBytesMax && it != kept.begin()) {
            kept.erase(it, kept.end());
            break;
        }
    }
    kept.front().laid = laidNow();
    const KeptPicture& shown = kept.front();
    layPicture(p, QRect(pixels.topLeft() + shown.inked, shown.picture.size()), shown.picture, shown.ink);
}

int letGoOfKeptNotLaidFor(int ms)
{
    const qint64 before = laidNow() - ms;
    int gone = 0;
    std::vector<KeptPicture>& kept = keptLists().kept;
    const auto stale = std::remove_if(kept.begin(), kept.end(), [&](const KeptPicture& k) { return k.laid < before; });
    gone += int(kept.end() - stale);
    kept.erase(stale, kept.end());
    ShadowCache& cache = shadowCache();
    for (auto it = cache.order.begin(); it != cache.order.end();) {
        const auto entry = cache.map.find(*it);
        if (entry->second.laid >= before) {
            ++it;
            continue;
        }
        cache.bytes -= entry->second.image.sizeInBytes();
        cache.map.erase(entry);
        it = cache.order.erase(it);
        ++gone;
    }
    return gone;
}

namespace {

struct KeptStroke {
    QPainterPath path;
    QPen pen; // none: a fill with `brush`
    QBrush brush;
    QTransform toPicture; // the device transform less the picture's whole-pixel place
    QRect pixels;         // where the picture lies on the device
    QPainter::RenderHints hints;
    QImage picture;
    PictureInk ink;
};

// The lines and areas of a tile's charts, on its shadow's mask and on the
// tile: a stroke is found again within its frame, and a chart moved on a
// second later draws new ones. More kept only held pictures never laid again
// (24 held 1.2 MB of a busy desktop's heap, none of them found again).
constexpr size_t kKeptStrokes = 8;
constexpr qint64 kKeptStrokeBytesMax = 4 << 20;
thread_local int keptStrokeHitCount = 0;


} // namespace

namespace {

// strokeKept, or with no pen fillKept with `brush`.
void paintKept(QPainter& p, const QPainterPath& path, const QPen& pen, const QBrush& brush)
{
    const bool fill = pen.style() == Qt::NoPen;
    const auto inPlace = [&] { fill ? p.fillPath(path, brush) : p.strokePath(path, pen); };
    const QTransform device = p.deviceTransform();
    const qreal width = fill ? 0 : pen.widthF();
    const auto plainBrush = [](const QBrush& b) {
        return (b.style() == Qt::SolidPattern
                || (b.style() == Qt::LinearGradientPattern && b.gradient()->coordinateMode() == QGradient::LogicalMode))
            && b.transform().isIdentity();
    };
    const bool plain = fill ? plainBrush(brush) : plainBrush(pen.brush()) && !pen.isCosmetic() && width > 0 && std::isfinite(width);
    if (!plain || recorded(p) || path.isEmpty() || device.type() > QTransform::TxScale || !device.isInvertible()
        || !p.worldTransform().isInvertible() || p.opacity() != 1
        || p.compositionMode() != QPainter::CompositionMode_SourceOver) {
        inPlace();
        return;
    }
    // Everything the stroke may touch: half its width past the points, a
    // miter's reach at sharp joins, and a pixel of antialiasing.
    const bool miter = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    const qreal reach = width / 2 * (miter ? std::max(pen.miterLimit(), qreal(1)) : qreal(1.5));
    const QRectF bounds = path.controlPointRect().adjusted(-reach, -reach, reach, reach);
    if (!finiteRect(bounds)) {
        inPlace();
        return;
    }
    const QRect pixels = device.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kKeptPixelsMax) {
        inPlace();
        return;
    }
    const QTransform toPicture = device * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    thread_local std::vector<KeptStroke> kept;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const KeptStroke& k) {
        return k.pixels.size() == pixels.size() && k.toPicture == toPicture && k.hints == p.renderHints() && k.pen == pen
            && (!fill || k.brush == brush) && samePath(k.path, path);
    });
    if (found == kept.end()) {
        KeptStroke made{path, pen, fill ? brush : QBrush(), toPicture, pixels, p.renderHints(), {}, {}};
        // A full list gives up an old picture of this size: cleared where its
        // ink lay, it is clear all over, without a new allocation cleared whole.
        auto spare = kept.end();
        if (kept.size() >= kKeptStrokes)
            spare = std::find_if(kept.begin() + std::ptrdiff_t(kKeptStrokes / 2), kept.end(), [&](const KeptStroke& k) {
                return k.pixels.size() == pixels.size() && k.picture.isDetached();
            });
        if (spare != kept.end()) {
            made.picture = std::move(spare->picture);
            uchar* const bits = made.picture.bits();
            const qsizetype stride = made.picture.bytesPerLine();
            for (const PictureInk::Run& run : spare->ink.runs)
                std::memset(bits + stride * run.row + qsizetype(run.from) * 4, 0, size_t(run.to - run.from + 1) * 4);
            made.ink = std::move(spare->ink);
            kept.erase(spare);
        } else {
            made.picture = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            made.picture.fill(Qt::transparent);
        }
        // Qt's stroker and rasteriser cost a chart's line and area most of its paint.
        const bool own = p.testRenderHint(QPainter::Antialiasing)
            && (fill ? layPolygon(made.picture, toPicture, path, brush, &made.ink)
                     : layThickLine(made.picture, toPicture, path, pen, &made.ink));
        if (!own) {
            QPainter cp(&made.picture);
            cp.setRenderHints(p.renderHints());
            cp.setTransform(toPicture);
            fill ? cp.fillPath(path, brush) : cp.strokePath(path, pen);
            cp.end();
            findInk(made.picture, made.ink);
        }
        kept.insert(kept.begin(), std::move(made));
        qint64 bytes = 0;
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            bytes += it->picture.sizeInBytes();
            if (it != kept.begin() && (size_t(it - kept.begin()) >= kKeptStrokes || bytes > kKeptStrokeBytesMax)) {
                kept.erase(it, kept.end());
                break;
            }
        }
        found = kept.begin();
    } else {
        ++keptStrokeHitCount;
        std::rotate(kept.begin(), found, found + 1);
        found = kept.begin();
    }
    found->pixels = pixels;
    // Copied one to one onto the device's pixels.
    const QTransform base = p.worldTransform().inverted() * device;
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) * base.inverted());
    if (!exactlyOneToOne(p.deviceTransform(), pixels.topLeft())) {
        // The device's scale does not undo exactly: painted in place.
        p.restore();
        inPlace();
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!layInkWithin(p, pixels.topLeft(), found->picture, found->ink))
        paintInBands(p, QRegion(pixels), [&] { p.drawImage(QPointF(), found->picture); });
    p.restore();
}

} // namespace

void strokeKept(QPainter& p, const QPainterPath& path, const QPen& pen)
{
    if (pen.style() == Qt::NoPen)
        return;
    paintKept(p, path, pen, QBrush());
}

void fillKept(QPainter& p, const QPainterPath& path, const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush)
        return;
    paintKept(p, path, QPen(Qt::NoPen), brush);
}

int keptStrokeHits()
{
    return keptStrokeHitCount;
}

namespace {

thread_local int clearMaskCount = 0;
// The painter of the layer drawOntoClearMask draws on, while it does.
thread_local QPainter* clearMaskPainter = nullptr;
thread_local QImage* clearMaskLayer = nullptr;

// What a drawing may take from the painter it is handed, besides its place.
void takeState(QPainter& to, const QPainter& from)
{
    to.setRenderHints(from.renderHints());
    to.setFont(from.font());
    to.setPen(from.pen());
    to.setBrush(from.brush());
    to.setBrushOrigin(from.brushOrigin());
    to.setLayoutDirection(from.layoutDirection());
}

} // namespace

namespace {

// layInk within `clip` (device pixels; none: the painter does not clip).
bool layInkIn(QPainter& p, const QPoint& at, const QImage& picture, const PictureInk& ink, const std::optional<QRect>& clip)
{
    QImage* target = blendTarget(p);
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || !target
        || ink.pixels * 2 > qint64(picture.width()) * picture.height()
        || (target->format() != QImage::Format_ARGB32_Premultiplied && target->format() != QImage::Format_RGB32))
        return false;
    QPaintEngine* engine = p.paintEngine();
    QRect onto = target->rect() & QRect(at, picture.size());
    if (clip)
        onto &= *clip;
    if (onto.isEmpty())
        return true;
    // Into the very pixels the painter paints on: bits() would detach a shared image from them.
    auto* bits = reinterpret_cast<unsigned*>(const_cast<uchar*>(target->constBits()));
    const qsizetype stride = target->bytesPerLine();
    const QRegion system = engine->systemClip();
    if (system.isEmpty()) {
        blendInk(bits, stride, onto, at, picture, ink);
        return true;
    }
    for (const QRect& r : system) {
        const QRect part = r & onto;
        if (!part.isEmpty())
            blendInk(bits, stride, part, at, picture, ink);
    }
    return true;
}

bool layInkWithin(QPainter& p, const QPoint& at, const QImage& picture, const PictureInk& ink)
{
    if (!p.hasClipping())
        return layInkIn(p, at, picture, ink, std::nullopt);
    const std::optional<QRect> clip = exactPixelClip(p);
    return clip && layInkIn(p, at, picture, ink, clip);
}

} // namespace

bool layInk(QPainter& p, const QPoint& at, const QImage& picture, const PictureInk& ink)
{
    // Under a clip Qt's own edge can lie a line past the clip's rectangle
    // (a widget painted onto another device's pixels): left to Qt, but
    // for layInkWithin's clips at whole device pixels.
    return !p.hasClipping() && layInkIn(p, at, picture, ink, std::nullopt);
}

void drawOntoClearMask(QPainter& p, const QRectF& bounds, const std::function<void(QPainter&)>& draw)
{
    const auto inPlace = [&] {
        p.save();
        draw(p);
        p.restore();
    };
    QPaintDevice* target = p.device();
    QImage* mask = target && target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
    const QTransform device = p.deviceTransform();
    if (!mask || mask->format() != QImage::Format_Alpha8 || !p.paintEngine()
        || p.paintEngine()->type() != QPaintEngine::Raster || device.type() > QTransform::TxScale || !device.isInvertible()
        || p.opacity() != 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver || !finiteRect(bounds)) {
        inPlace();
        return;
    }
    // A pixel round it: antialiasing reaches into the pixels the bounds touch.
    QRect pixels = device.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1) & mask->rect();
    if (p.hasClipping()) {
        const std::optional<QRect> clip = exactPixelClip(p);
        if (!clip) {
            inPlace();
            return;
        }
        pixels &= *clip;
    }
    if (pixels.isEmpty())
        return;
    if (qint64(pixels.width()) * pixels.height() > kKeptPixelsMax) {
        inPlace();
        return;
    }
    // Over clear pixels a blend's alpha is the source's own: taken as it is.
    // Over anything else the sums would round apart.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const uchar* row = mask->constScanLine(y) + pixels.left();
        uchar any = 0;
        for (int x = 0; x < pixels.width(); ++x)
            any |= row[x];
        if (any) {
            inPlace();
            return;
        }
    }
    // The layer lies on the mask's own pixels (the same device coordinates):
    // a gradient is worked out from a pixel's place, and a dashed line skips
    // its dashes outside the device. Only `pixels` are cleared and taken.
    thread_local QImage layer;
    if (layer.width() <= pixels.right() || layer.height() <= pixels.bottom()) {
        if (pixels.right() >= 4096 || pixels.bottom() >= 4096) {
            inPlace();
            return;
        }
        layer = QImage(std::max(layer.width(), pixels.right() + 1), std::max(layer.height(), pixels.bottom() + 1),
                       QImage::Format_ARGB32_Premultiplied);
    }
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(layer.scanLine(y)) + pixels.left(), pixels.width(), QRgb(0));
    {
        QPainter lp(&layer);
        // Under the mask's own clip, not the layer's: nothing outside `pixels` is taken.
        if (p.hasClipping())
            lp.setClipRect(*exactPixelClip(p));
        else
            lp.setClipRect(QRect(QPoint(0, 0), mask->size()));
        takeState(lp, p);
        lp.setTransform(device);
        // Named while `draw` runs, and no longer after it, however it ends.
        struct Named {
            Named(QPainter* painter, QImage* image)
            {
                clearMaskPainter = painter;
                clearMaskLayer = image;
            }
            ~Named()
            {
                clearMaskPainter = nullptr;
                clearMaskLayer = nullptr;
            }
        } named(&lp, &layer);
        draw(lp);
    }
    uchar* maskBits = mask->bits();
    const qsizetype maskStride = mask->bytesPerLine();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(layer.constScanLine(y)) + pixels.left();
        uchar* to = maskBits + y * maskStride + pixels.left();
        int x = 0;
#if defined(__SSE2__)
        // Sixteen alphas a step.
        for (; x + 16 <= pixels.width(); x += 16) {
            const auto* at = reinterpret_cast<const __m128i*>(from + x);
            const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(at), 24), a1 = _mm_srli_epi32(_mm_loadu_si128(at + 1), 24);
            const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(at + 2), 24), a3 = _mm_srli_epi32(_mm_loadu_si128(at + 3), 24);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                             _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3)));
        }
#endif
        for (; x < pixels.width(); ++x)
            to[x] = uchar(from[x] >> 24);
    }
    ++clearMaskCount;
}

int clearMaskDrawings()
{
    return clearMaskCount;
}

void drawAsOnMask(QPainter& p, const std::function<void(QPainter&)>& draw)
{
    if (&p != clearMaskPainter || !clearMaskLayer) {
        draw(p);
        return;
    }
    // The same bytes seen as another 32-bit format, whose alpha is the same
    // byte: Qt blends there through its generic path, as onto the mask.
    QImage& layer = *clearMaskLayer;
    QImage alias(layer.bits(), layer.width(), layer.height(), layer.bytesPerLine(), QImage::Format_RGBA8888_Premultiplied);
    QPainter ap(&alias);
    if (p.hasClipping()) {
        const std::optional<QRect> clip = exactPixelClip(p);
        ap.setClipRect(clip ? *clip : QRect());
    }
    takeState(ap, p);
    ap.setTransform(p.deviceTransform());
    draw(ap);
}

int shadowCacheSize()
{
    return int(shadowCache().map.size());
}

namespace {
ObjectNotes<qreal>& publishedScales()
{
    // Kept for the life of the process: views may outlive static destruction.
    static auto* notes = new ObjectNotes<qreal>;
    return *notes;
}
} // namespace

qreal publishedRenderScale(const QObject* view)
{
    return view ? publishedScales().value(view) : 0;
}

void publishRenderScale(const QObject* view, qreal scale)
{
    if (scale > 0 && std::isfinite(scale))
        publishedScales().set(view, scale);
    else
        publishedScales().clear(view);
}

qreal pictureScale(const QPainter& painter)
{
    // A view is a QObject too: it may carry what its host published. Only
    // widgets carry one, and they live on the GUI thread the notes are kept on.
    if (const auto* view = dynamic_cast<const QObject*>(painter.device());
        view && view->isWidgetType() && view->thread() == QThread::currentThread()) {
        const qreal published = publishedRenderScale(view);
        if (published > 0)
            return published;
    }
    const QTransform t = painter.deviceTransform();
    const qreal s = std::hypot(t.m11(), t.m12());
    return std::isfinite(s) && s > 0 ? std::clamp(s, qreal(0.25), qreal(8)) : 1;
}

QColor mix(const QColor& c, const QColor& other, double t)
{
    const double x = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    const QColor a = c.isValid() ? c.toRgb() : QColor(128, 128, 128);
    const QColor b = other.isValid() ? other.toRgb() : QColor(Qt::white);
    auto ch = [x](double p, double q) { return std::clamp(p + x * (q - p), 0.0, 1.0); };
    return QColor::fromRgbF(float(ch(a.redF(), b.redF())), float(ch(a.greenF(), b.greenF())),
                            float(ch(a.blueF(), b.blueF())), 1.0f);
}

bool samePath(const QPainterPath& a, const QPainterPath& b)
{
    if (a.fillRule() != b.fillRule() || a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element e = a.elementAt(i), f = b.elementAt(i);
        if (e.type != f.type || e.x != f.x || e.y != f.y)
            return false;
    }
    return true;
}

} // namespace qv::kit
