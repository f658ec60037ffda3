#include "host/TileContentShadow.h"

#include "host/TileShapeClip.h"
#include "kit/Drawing.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

// Qt's own blur, the one its drop shadow uses, so the picture stays the same.
void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly, int transposed);

namespace qv {

namespace {

// Plain loops; where the processor has AVX2 the compiler's vectorised copy runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_EIGHT_LANES __attribute__((target_clones("avx2", "default")))
#else
#define QV_EIGHT_LANES
#endif

// Alphas on a plane of bytes, each written before it is read; a plane blurred has its lines padded to 16 bytes (the
// padding cleared, so that it never keeps the blur from passing over a clear step), and 32 more after the last.
struct AlphaPlane {
    std::unique_ptr<uchar[]> alpha;
    size_t room = 0;
    int width = 0, height = 0, stride = 0;
    void resize(int across, int down, bool padded = false)
    {
        width = across;
        height = down;
        stride = padded ? (across + 15) & ~15 : across;
        if (size_t(qsizetype(stride) * down) > room)
            alpha = std::make_unique_for_overwrite<uchar[]>((room = size_t(qsizetype(stride) * down)) + 32);
    }
    uchar* line(int y) { return alpha.get() + qsizetype(y) * stride; }
    const uchar* line(int y) const { return alpha.get() + qsizetype(y) * stride; }
    void clearPadding()
    {
        for (int y = 0; y < height && stride > width; ++y)
            std::memset(line(y) + width, 0, size_t(stride - width));
    }
};

// A blur's scratch, held once for every tile on this thread: no frame allocates it; a very large one is let go.
struct Scratch {
    AlphaPlane band, turn, strip;
    std::vector<uchar> lines;
    std::vector<char> crossed, columns;
    std::vector<std::pair<int, int>> differs;
    void trim()
    {
        for (AlphaPlane* plane : {&band, &turn, &strip})
            if (plane->room > (4u << 20))
                *plane = AlphaPlane();
    }
};

Scratch& scratch()
{
    thread_local Scratch held;
    return held;
}

QV_EIGHT_LANES void alphasOfLine(const QRgb* __restrict line, uchar* __restrict out, int count)
{
    for (int x = 0; x < count; ++x)
        out[x] = uchar(line[x] >> 24);
}

// The first and last of `count` bytes in which `now` differs from `was` (-1, -1: none), by words from either end.
std::pair<int, int> differingSpan(const uchar* now, const uchar* was, int count)
{
    static_assert(std::endian::native == std::endian::little);
    const auto word = [&](int at) {
        quint64 a, b;
        std::memcpy(&a, now + at, 8);
        std::memcpy(&b, was + at, 8);
        return a ^ b;
    };
    int first = 0;
    while (first + 8 <= count && word(first) == 0)
        first += 8;
    if (first + 8 <= count)
        first += std::countr_zero(word(first)) / 8;
    else
        while (first < count && now[first] == was[first])
            ++first;
    if (first == count)
        return {-1, -1};
    int end = count; // past the last
    while (end - 8 > first && word(end - 8) == 0)
        end -= 8;
    if (end - 8 > first)
        return {first, end - 1 - std::countl_zero(word(end - 8)) / 8};
    while (now[end - 1] == was[end - 1])
        --end;
    return {first, end - 1};
}

// Calls `each(first, last)` for every run of set `flags`, a run going on over gaps shorter than `within`.
template <typename Each>
void forRuns(const std::vector<char>& flags, int within, const Each& each)
{
    const int count = int(flags.size());
    for (int first = 0; first < count; ++first) {
        if (!flags[size_t(first)])
            continue;
        int last = first;
        for (int x = first + 1; x < count && x <= last + within; ++x)
            last = flags[size_t(x)] ? x : last;
        each(first, last);
        first = last;
    }
}

// Qt's blur (exponential, fixed point) there and back down `lanes` columns from `top`, lines `step` apart.
template <int lanes>
inline __attribute__((always_inline)) void blurDown(uchar* const top, qsizetype step, int height, int weight)
{
    int z[lanes] = {};
    // Under 4096 a state neither moves nor inks over a clear step, so such steps (most of a tile) are passed over.
    bool spent = true;
    const auto blurred = [&](uchar* __restrict p) {
        quint64 ink = 0;
        for (int x = 0; x < lanes; x += 8) {
            quint64 eight;
            std::memcpy(&eight, p + x, 8);
            ink |= eight;
        }
        if (spent && ink == 0)
            return;
        int high = 0;
#pragma GCC unroll 1 // else taken apart into single lanes
        for (int x = 0; x < lanes; ++x) {
            z[x] += weight * ((int(p[x]) << 10) - (z[x] >> 12));
            p[x] = uchar(z[x] >> 22);
            high |= z[x];
        }
        spent = high < 4096;
    };
    for (int y = 0; y < height - 1; ++y) // there, and back from the far line
        blurred(top + y * step);
    for (int y = height - 1; y >= 0; --y)
        blurred(top + y * step);
}

// The same down every column of `plane` and its padding, up first when `fromBottom`: 32 at a time, the last 16 alone.
QV_EIGHT_LANES void blurColumns(AlphaPlane& plane, int weight, bool fromBottom)
{
    const qsizetype stride = plane.stride, step = fromBottom ? -stride : stride;
    uchar* const first = plane.alpha.get() + (fromBottom ? (plane.height - 1) * stride : 0);
    qsizetype left = 0;
    for (; left + 32 <= stride; left += 32)
        blurDown<32>(first + left, step, plane.height, weight);
    if (left < stride)
        blurDown<16>(first + left, step, plane.height, weight);
}

// `plane` turned a quarter into `out` (padded for a blur where `padded`): eight by eight bytes at a time, read as
// eight words and turned inside them (their 4 × 4, 2 × 2 and 1 × 1 corners swapped in turn).
void turnInto(const AlphaPlane& plane, AlphaPlane& out, bool padded)
{
    static_assert(std::endian::native == std::endian::little);
    out.resize(plane.height, plane.width, padded);
    const qsizetype across = plane.width, down = plane.height, fromStride = plane.stride, toStride = out.stride;
    const uchar* __restrict const from = plane.alpha.get();
    uchar* __restrict const to = out.alpha.get();
    const auto swap = [](quint64& a, quint64& b, int shift, quint64 mask) {
        const quint64 t = ((a >> shift) ^ b) & mask;
        a ^= t << shift;
        b ^= t;
    };
    qsizetype y = 0;
    for (; y + 8 <= down; y += 8) {
        qsizetype x = 0;
        for (; x + 8 <= across; x += 8) {
            quint64 w[8];
            for (int i = 0; i < 8; ++i)
                std::memcpy(&w[i], from + (y + i) * fromStride + x, 8);
            for (int i = 0; i < 4; ++i)
                swap(w[i], w[i + 4], 32, 0xffffffffu);
            for (int i : {0, 1, 4, 5})
                swap(w[i], w[i + 2], 16, 0x0000ffff0000ffffu);
            for (int i : {0, 2, 4, 6})
                swap(w[i], w[i + 1], 8, 0x00ff00ff00ff00ffu);
            for (int i = 0; i < 8; ++i)
                std::memcpy(to + (x + i) * toStride + y, &w[i], 8);
        }
        for (; x < across; ++x)
            for (int i = 0; i < 8; ++i)
                to[x * toStride + y + i] = from[(y + i) * fromStride + x];
    }
    for (; y < down; ++y)
        for (qsizetype x = 0; x < across; ++x)
            to[x * toStride + y] = from[y * fromStride + x];
    if (padded)
        out.clearPadding();
}

// Two lines' alphas halved as Qt's blur halves them: 2 × 2 averaged in pairs, each average rounded down.
QV_EIGHT_LANES void halvedLine(const QRgb* __restrict top, const QRgb* __restrict bottom, uchar* __restrict out, int count)
{
    for (int x = 0; x < count; ++x)
        out[x] = uchar(((((top[2 * x] >> 24) + (top[2 * x + 1] >> 24)) >> 1) + (((bottom[2 * x] >> 24) + (bottom[2 * x + 1] >> 24)) >> 1)) >> 1);
}

// The alphas, whole or halved, inside `crop` of a shape (premultiplied or alpha alone, moved by `shift`, clear beyond).
void alphasOf(const QImage& image, QPoint shift, const QRect& crop, bool halved, AlphaPlane& plane)
{
    const int from = std::max(crop.left(), shift.x()), to = std::min(crop.right() + 1, image.width() + shift.x());
    // The alphas of line `y` of the crop, as pixels of their own.
    const auto lineOf = [&](int y, uchar* out) {
        const bool inside = from < to && y - shift.y() >= 0 && y - shift.y() < image.height();
        const int first = inside ? from : crop.right() + 1, last = inside ? to : crop.right() + 1;
        std::memset(out, 0, size_t(first - crop.left()));
        std::memset(out + last - crop.left(), 0, size_t(crop.right() + 1 - last));
        if (first == last)
            return;
        const uchar* bits = image.constScanLine(y - shift.y());
        if (image.depth() == 8)
            std::memcpy(out + first - crop.left(), bits + first - shift.x(), size_t(last - first));
        else
            alphasOfLine(reinterpret_cast<const QRgb*>(bits) + first - shift.x(), out + first - crop.left(), last - first);
    };
    const int width = halved ? crop.width() / 2 : crop.width(), height = halved ? crop.height() / 2 : crop.height();
    plane.resize(width, height);
    std::vector<uchar>& lines = scratch().lines;
    lines.resize(size_t(crop.width()) * 2);
    uchar* const top = lines.data();
    uchar* const bottom = top + crop.width();
    for (int y = 0; y < height; ++y) {
        uchar* const out = plane.line(y);
        if (!halved) {
            lineOf(crop.top() + y, out);
            continue;
        }
        const int above = crop.top() + 2 * y - shift.y();
        if (image.depth() == 32 && from == crop.left() && to == crop.right() + 1 && above >= 0 && above + 1 < image.height()) {
            halvedLine(reinterpret_cast<const QRgb*>(image.constScanLine(above)) + from - shift.x(),
                       reinterpret_cast<const QRgb*>(image.constScanLine(above + 1)) + from - shift.x(), out, width);
            continue;
        }
        lineOf(crop.top() + 2 * y, top);
        lineOf(crop.top() + 2 * y + 1, bottom);
        for (int x = 0; x < width; ++x)
            out[x] = uchar((((top[2 * x] + top[2 * x + 1]) >> 1) + ((bottom[2 * x] + bottom[2 * x + 1]) >> 1)) >> 1);
    }
}

// `color` at each alpha through Qt's fill in the source-in mode; where that is black, its alpha (else -1).
struct Tint {
    std::array<QRgb, 256> colours;
    int alphaOnly = -1;
    QImage::Format format() const { return alphaOnly >= 0 ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied; }
};

// `plane` laid, tinted, into `out` (alpha alone or premultiplied) inside `laid`: whole, or twice its size as Qt's
// smooth scaling draws it (each new pixel 65 and 63 of 256 of the way to its neighbours, the edges held).
QV_EIGHT_LANES void layPlane(const AlphaPlane& plane, bool doubled, QImage& out, const QRect& laid, const Tint& tint)
{
    const int scale = doubled ? 2 : 1;
    const QRect area = laid & QRect(0, 0, plane.width * scale, plane.height * scale);
    const int from = doubled ? std::max(area.left() / 2 - 1, 0) : area.left(); // doubled, neighbours are read too
    const int to = doubled ? std::min(area.right() / 2 + 1, plane.width - 1) : area.right();
    const int width = plane.width, left = area.left(), right = area.right();
    std::vector<uchar>& lines = scratch().lines;
    lines.resize(size_t(width) * 3 + 160);
    uchar* __restrict const mixed = lines.data() + 1;
    uchar* __restrict const across = mixed + width + 64;
    const quint16 factor = quint16(std::max(tint.alphaOnly, 0));
    const bool alone = out.depth() == 8, black = tint.alphaOnly >= 0;
    uchar* const bits = out.bits();
    // The scratch lines are worked out 32 at a time, past their last (the plane has room): the loops then run whole.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* __restrict a = plane.line(y / scale);
        if (doubled) {
            const uchar* __restrict const near = plane.line(y >> 1);
            const uchar* __restrict const far = plane.line(y & 1 ? std::min((y >> 1) + 1, plane.height - 1) : std::max((y >> 1) - 1, 0));
            const int farWeight = y & 1 ? 63 : 65, nearWeight = 256 - farWeight;
            for (int step = from; step <= to; step += 32)
                for (int m = step; m < step + 32; ++m)
                    mixed[m] = uchar(quint16(near[m] * nearWeight + far[m] * farWeight) >> 8);
            mixed[-1] = mixed[0]; // read only where `from` is the first
            mixed[width] = mixed[width - 1];
            for (int step = left / 2; step <= right / 2; step += 32)
                for (int c = step; c < step + 32; ++c) {
                    across[2 * c] = uchar(quint16(mixed[c] * 191 + mixed[c - 1] * 65) >> 8);
                    across[2 * c + 1] = uchar(quint16(mixed[c] * 193 + mixed[c + 1] * 63) >> 8);
                }
            a = across;
        }
        const auto tinted = [&](int x) { // each sum stays inside 16 bits: the compiler's lanes are twice as many
            const quint16 t = quint16(a[x] * factor);
            return unsigned(quint16(t + (t >> 8) + 128) >> 8);
        };
        uchar* __restrict const bytes = bits + qsizetype(y) * out.bytesPerLine();
        QRgb* __restrict const line = reinterpret_cast<QRgb*>(bytes);
        const auto lay = [&](const auto& pixel) { // a loop for each kind of picture
            int x = left;
            for (; x + 32 <= right + 1; x += 32)
                for (int i = x; i < x + 32; ++i)
                    pixel(i);
            for (; x <= right; ++x)
                pixel(x);
        };
        if (alone)
            lay([&](int x) { bytes[x] = uchar(tinted(x)); });
        else if (black)
            lay([&](int x) { line[x] = tinted(x) << 24; });
        else
            lay([&](int x) { line[x] = tint.colours[a[x]]; });
    }
}

// The tint of `color`, made by Qt's fill itself; a shadow keeps its colour, so the last one is kept.
const Tint& tintOf(const QColor& color)
{
    thread_local quint64 lastColor = 0;
    thread_local std::optional<Tint> last;
    if (last && lastColor == quint64(color.rgba64()))
        return *last;
    QImage alphas(256, 1, QImage::Format_ARGB32_Premultiplied);
    for (int a = 0; a < 256; ++a)
        alphas.setPixel(a, 0, qRgba(0, 0, 0, a));
    QPainter p(&alphas);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(alphas.rect(), color);
    p.end();
    last.emplace();
    lastColor = quint64(color.rgba64());
    std::memcpy(last->colours.data(), alphas.constScanLine(0), sizeof(last->colours));
    const int factor = int(last->colours[255] >> 24);
    bool alphaOnly = true;
    for (int a = 0; a < 256 && alphaOnly; ++a)
        alphaOnly = last->colours[size_t(a)] == QRgb((a * factor + ((a * factor) >> 8) + 128) >> 8) << 24;
    last->alphaOnly = alphaOnly ? factor : -1;
    return *last;
}

// Qt's blur's weight of a step: a pixel one radius away keeps 2/255.
int weightOf(qreal radius)
{
    return radius <= qreal(1e-5) ? (1 << 12) - 1 : qRound((1 << 12) * (1 - std::pow(2 / qreal(255), 1 / radius)));
}

bool halvedFor(const QImage& shape, qreal blurRadius) { return blurRadius >= 4 && shape.width() >= 2 && shape.height() >= 2; }

std::tuple<QSize, qreal, quint64, qreal> lookOf(const QImage& shape, const QColor& color, qreal blurRadius)
{
    return {shape.size(), shape.devicePixelRatio(), quint64(color.rgba64()), blurRadius};
}

// Whether the blur of `shape` lands on whole device pixels: Qt draws the blurred picture at its size in points.
bool landsOnPixels(const QImage& shape, qreal blurRadius)
{
    const qreal dpr = shape.devicePixelRatio();
    const int ratio = int(dpr);
    const QSize blurred = halvedFor(shape, blurRadius) ? shape.size() / 2 : shape.size();
    return ratio == dpr && ratio >= 1 && blurred.width() % ratio == 0 && blurred.height() % ratio == 0
        && (shape.format() == QImage::Format_ARGB32_Premultiplied || shape.format() == QImage::Format_Alpha8);
}

// Qt's own way where the blur does not land on whole pixels: blurred at half size, drawn back scaled in bands, tinted.
QImage qtShadow(const QImage& shape, const QColor& color, qreal blurRadius)
{
    QImage source = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal scale = halvedFor(shape, blurRadius) ? 2 : 1;
    qt_blurImage(nullptr, source, blurRadius, false, true, 0);
    QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(shape.devicePixelRatio());
    blurred.fill(0);
    QPainter p(&blurred);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    kit::paintInBands(p, QRegion(blurred.rect()),
                      [&] { p.drawImage(QRect(QPoint(0, 0), source.size() / source.devicePixelRatio()), source); });
    p.end();
    TileContentShadow::tint(blurred, color, blurred.rect());
    return blurred;
}

// Qt's blend of premultiplied `s` over `d`, in its rounding.
inline QRgb over(QRgb s, QRgb d)
{
    const unsigned a = 255 - (s >> 24);
    unsigned rb = (d & 0xff00ff) * a, ag = ((d >> 8) & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return s + (rb | ag);
}

// A black shadow's alphas and the content's pixels laid over `line` in one pass as Qt lays each, where not clear.
QV_EIGHT_LANES void layLine(QRgb* __restrict line, const uchar* __restrict alphas, const QRgb* __restrict content, int count)
{
    int x = 0;
    for (; x + 8 <= count; x += 8) { // eight in a loop of their own each time, so that the compiler lays them at once
        QRgb* __restrict const to = line + x;
        const uchar* __restrict const shade = alphas + x;
        const QRgb* __restrict const ink = content + x;
        static constexpr QRgb none[8] = {};
        if (std::memcmp(shade, none, 8) != 0)
            for (int i = 0; i < 8; ++i)
                to[i] = over(QRgb(shade[i]) << 24, to[i]);
        if (std::memcmp(ink, none, sizeof none) != 0)
            for (int i = 0; i < 8; ++i)
                to[i] = over(ink[i], to[i]);
    }
    for (; x < count; ++x) // the last few, each where it is not clear
        if (alphas[x] | content[x])
            line[x] = over(content[x], over(QRgb(alphas[x]) << 24, line[x]));
}

} // namespace

struct KeptShadow::Planes {
    AlphaPlane alphas; // the shape's alphas, halved where the blur is: a change of them alone changes the shadow
    AlphaPlane rows; // those after the pass along the rows (none where the blur is Qt's own)
    AlphaPlane blurred; // after the pass down the columns too
    std::tuple<QSize, qreal, quint64, qreal> look;
};

KeptShadow::KeptShadow() = default;
KeptShadow::~KeptShadow() = default;
void KeptShadow::letGo() { m_planes.reset(); }

bool KeptShadow::make(const QImage& shape, const QColor& color, qreal blurRadius, QImage& out, QPoint shift)
{
    const bool halved = halvedFor(shape, blurRadius);
    const int unit = halved ? 2 : 1, weight = weightOf(halved ? blurRadius / 2 : blurRadius);
    m_planes.reset(new Planes{{}, {}, {}, lookOf(shape, color, blurRadius)});
    Planes& kept = *m_planes;
    const QRect whole(0, 0, shape.width() / unit * unit, shape.height() / unit * unit);
    alphasOf(shape, shift, whole, halved, kept.alphas); // where the blur is Qt's own, they still tell of a change
    if (!landsOnPixels(shape, blurRadius))
        return false;
    const Tint& tint = tintOf(color);
    if (out.size() != shape.size() || (out.format() != tint.format() && out.format() != QImage::Format_ARGB32_Premultiplied))
        out = QImage(shape.size(), tint.format());
    out.setDevicePixelRatio(shape.devicePixelRatio());
    AlphaPlane& turn = scratch().turn;
    turnInto(kept.alphas, turn, true);
    blurColumns(turn, weight, false);
    turnInto(turn, kept.rows, true);
    kept.blurred.resize(kept.rows.width, kept.rows.height, true);
    std::memcpy(kept.blurred.line(0), kept.rows.line(0), size_t(kept.rows.stride) * kept.rows.height);
    blurColumns(kept.blurred, weight, true);
    if (whole != out.rect()) // a halved plane leaves out an odd last line or column
        out.fill(0);
    layPlane(kept.blurred, halved, out, whole, tint);
    scratch().trim();
    return true;
}

std::optional<QRect> KeptShadow::update(const QImage& shape, const QList<QRect>& changed, const QColor& color,
                                        qreal blurRadius, QImage& out, QPoint shift,
                                        const std::function<void(const QRect&)>& laying)
{
    if (!m_planes || m_planes->look != lookOf(shape, color, blurRadius) || out.size() != shape.size()
        || (out.format() != tintOf(color).format() && out.format() != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    Planes& kept = *m_planes;
    Scratch& s = scratch();
    const bool halved = halvedFor(shape, blurRadius);
    const int unit = halved ? 2 : 1, width = kept.alphas.width, height = kept.alphas.height;
    const int weight = weightOf(halved ? blurRadius / 2 : blurRadius);
    // Stores where `band`, lying at `left`, `top` of `plane`, differs from it, telling `stored(y, first, last)`.
    const auto settle = [](const AlphaPlane& band, AlphaPlane& plane, int left, int top, const auto& stored) {
        for (int y = 0; y < band.height; ++y) {
            const auto [first, last] = differingSpan(band.line(y), plane.line(top + y) + left, band.width);
            if (first >= 0) {
                std::memcpy(plane.line(top + y) + left + first, band.line(y) + first, size_t(last - first + 1));
                stored(top + y, left + first, left + last);
            }
        }
    };
    // 1. The alphas inside the change taken again (a halved plane leaves out an odd last line and column); the lines
    // they changed on. None: the shadow stays as it is; where the blur is Qt's own, any: it is made whole.
    s.crossed.assign(size_t(height), 0);
    bool differs = false;
    for (const QRect& part : changed) {
        const QRect r = part & shape.rect();
        const QRect inPlane(QPoint(r.left() / unit, r.top() / unit), QPoint(std::min(r.right() / unit, width - 1), std::min(r.bottom() / unit, height - 1)));
        if (r.isEmpty() || inPlane.isEmpty())
            continue;
        alphasOf(shape, shift, QRect(inPlane.topLeft() * unit, inPlane.size() * unit), halved, s.band);
        settle(s.band, kept.alphas, inPlane.left(), inPlane.top(), [&](int y, int, int) {
            s.crossed[size_t(y)] = 1;
            differs = true;
        });
    }
    if (!differs || kept.rows.width == 0) {
        s.trim();
        return differs ? std::nullopt : std::optional(QRect());
    }
    // 2. Each run of those lines blurred again along its rows (down its turned copy); the columns that come out otherwise.
    s.columns.assign(size_t(width), 0);
    forRuns(s.crossed, 1, [&](int top, int bottom) {
        s.band.resize(width, bottom - top + 1);
        std::memcpy(s.band.line(0), kept.alphas.line(top), size_t(width) * s.band.height);
        turnInto(s.band, s.turn, true);
        blurColumns(s.turn, weight, false);
        turnInto(s.turn, s.band, false);
        settle(s.band, kept.rows, 0, top, [&](int, int first, int last) {
            std::memset(s.columns.data() + first, 1, size_t(last - first + 1));
        });
    });
    // 3. Each run of those columns (up to 16 apart together) blurred again down its height; where each line changed.
    s.differs.assign(size_t(height), {width, -1});
    forRuns(s.columns, 16, [&](int left, int right) {
        s.strip.resize(right - left + 1, height, true);
        for (int y = 0; y < height; ++y) { // its padding cleared: the next line's copy writes over what runs on
            std::memcpy(s.strip.line(y), kept.rows.line(y) + left, size_t(s.strip.width));
            std::memset(s.strip.line(y) + s.strip.width, 0, 16);
        }
        blurColumns(s.strip, weight, true);
        settle(s.strip, kept.blurred, left, 0, [&](int y, int first, int last) {
            auto& [from, to] = s.differs[size_t(y)];
            from = std::min(from, first);
            to = std::max(to, last);
        });
    });
    // 4. Laid again in bands of lines wherever a pixel reads a changed one.
    const int near = halved ? 1 : 0, lines = 4;
    QRect laid;
    for (int from = 0; from < height; from += lines) {
        int first = width, last = -1;
        for (int y = std::max(from - near, 0); y <= std::min(from + lines - 1 + near, height - 1); ++y) {
            first = std::min(first, s.differs[size_t(y)].first);
            last = std::max(last, s.differs[size_t(y)].second);
        }
        if (last < 0)
            continue;
        const QRect part = QRect(QPoint(first - near, from) * unit, QPoint(last + near + 1, from + lines) * unit - QPoint(1, 1))
            & QRect(0, 0, width * unit, height * unit);
        if (laying)
            laying(part);
        layPlane(kept.blurred, halved, out, part, tintOf(color));
        laid |= part;
    }
    s.trim();
    return laid;
}

void TileContentShadow::updateContent(QWidget* content) { updateContentInside(content, content ? content->rect() : QRect()); }

void TileContentShadow::updateContent(QWidget* content, const QRect& part)
{
    if (!content)
        return;
    auto* effect = qobject_cast<TileContentShadow*>(content->graphicsEffect());
    const QRect inside = part & content->rect();
    // Seen only through pictures (a preview's hidden holder): Qt still tells of any other change by dropping the watch.
    bool unseen = effect && effect->isEnabled() && content->isVisible() && !inside.isEmpty()
        && content->window()->testAttribute(Qt::WA_DontShowOnScreen) && !effect->m_source.isNull()
        && !(effect->m_watch.isNull() ? effect->m_source : effect->m_watch).isDetached();
    for (QWidget* above = content->parentWidget(); unseen && above; above = above->parentWidget())
        unseen = !above->graphicsEffect(); // an effect there keeps a copy of its own
    if (unseen)
        effect->m_markedParts += inside;
    else
        content->update(part);
}

void TileContentShadow::updateContentInside(QWidget* content, const QRect& part)
{
    if (!content)
        return;
    auto* effect = qobject_cast<TileContentShadow*>(content->graphicsEffect());
    // Qt widens a widget's change to its effect's bounds as it marks it.
    if (effect && effect->isEnabled())
        effect->m_contentOnly = true;
    content->update(part);
    if (effect)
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

QImage TileContentShadow::shadowOf(const QImage& shape, const QColor& color, qreal blurRadius)
{
    QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
    return KeptShadow().make(shape, color, blurRadius, blurred) ? blurred : qtShadow(shape, color, blurRadius);
}

void TileContentShadow::tint(QImage& image, const QColor& color, const QRect& within)
{
    const std::array<QRgb, 256>& lookup = tintOf(color).colours;
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            line[x] = lookup[line[x] >> 24];
    }
}

std::optional<QRegion> TileContentShadow::renderPart(QPainter* painter, QPixmap& content, QPoint at, QRegion changed)
{
    // Where the kept pixels lie through the transform they were drawn with, at whole device pixels.
    const QTransform transform = painter->worldTransform();
    const qreal dpr = painter->device()->devicePixelRatio();
    const int scale = int(dpr);
    if (!m_widget->isVisible() || content.isNull() || transform != m_sourceTransform
        || transform.type() > QTransform::TxTranslate || dpr != content.devicePixelRatio() || scale < 1 || dpr != scale)
        return std::nullopt;
    const QRect placed = transform.mapRect(QRectF(m_widget->rect())).toAlignedRect();
    if (QGraphicsDropShadowEffect::boundingRectFor(QRectF(placed)).toAlignedRect() != QRect(at, content.size() / scale))
        return std::nullopt;
    const QRect widgetRect = m_widget->rect();
    if (changed.isEmpty()) { // what the painter repaints of the content
        for (const QRect& r : painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion())
            changed += QRectF(QPointF(r.topLeft()) / scale, QSizeF(r.size()) / scale).toAlignedRect();
        changed = changed.translated(-placed.topLeft()) & widgetRect;
        // Qt leaves out what an opaque widget above the content covers: changes under it would stay unseen.
        if (QWidget* parent = m_widget->parentWidget()) {
            const QObjectList& stack = parent->children();
            for (qsizetype i = stack.indexOf(m_widget) + 1; i > 0 && i < stack.size(); ++i) {
                auto* above = qobject_cast<QWidget*>(stack[i]);
                if (above && above->isVisible() && above->geometry().intersects(m_widget->geometry())
                    && (above->testAttribute(Qt::WA_OpaquePaintEvent) || above->autoFillBackground()))
                    return std::nullopt;
            }
        }
        // A change over most of the content is rendered whole (Qt then tells of its next change without a watch).
        qint64 area = 0;
        for (const QRect& r : changed)
            area += qint64(r.width()) * r.height();
        if (area * 4 > qint64(widgetRect.width()) * widgetRect.height() * 3)
            return std::nullopt;
    }
    changed &= widgetRect;
    if (changed.isEmpty())
        return std::nullopt;
    const QPoint inPixmap = placed.topLeft() - at;
    QPainter p(&content); // one painter to clear and render: a second set-up a part
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : changed)
        p.fillRect(r.translated(inPixmap), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Qt places the region's bounding rectangle, not the widget, at the offset.
    m_widget->render(&p, inPixmap + changed.boundingRect().topLeft(), changed, QWidget::DrawChildren);
    p.end();
    ++m_partRenders;
    QRegion rendered;
    for (const QRect& r : changed)
        rendered += QRect((r.topLeft() + inPixmap) * scale, r.size() * scale);
    return rendered;
}

void TileContentShadow::watchForChange()
{
    // Made in another mode than the content's pixels, so that a whole render never finds this blank one in Qt's cache.
    m_watch = QPixmap();
    auto* app = QCoreApplication::instance();
    if (!app || !m_widget)
        return;
    ++m_watches;
    // Only Qt's hold on it tells: a pixel is enough (Qt sizes the picture by the bounds this effect gives it).
    app->installEventFilter(this);
    m_watching = true;
    m_watch = sourcePixmap(Qt::LogicalCoordinates, nullptr, QGraphicsEffect::PadToEffectiveBoundingRect);
    m_watching = false;
    app->removeEventFilter(this);
}

bool TileContentShadow::eventFilter(QObject* watched, QEvent* event)
{
    // Set on the application only while a watch is made: the content paints nothing into it.
    auto* widget = event->type() == QEvent::Paint && m_widget ? qobject_cast<QWidget*>(watched) : nullptr;
    return (widget && (widget == m_widget || m_widget->isAncestorOf(widget))) || QGraphicsDropShadowEffect::eventFilter(watched, event);
}

QPixmap TileContentShadow::contentFor(QPainter* painter, bool onScreen, QPoint& at, std::optional<QRegion>& part, bool& watchAfter)
{
    // Qt's pixmap cache shares the last rendered content until it is marked changed. Brought up to date in parts, a
    // blank watch Qt keeps in its place tells of the next change; one dropped before this draw was for nothing.
    if (!m_watch.isNull())
        m_droppedWatches = m_watch.isDetached() ? m_droppedWatches + 1 : 0;
    const QPixmap& watch = m_watch.isNull() ? m_source : m_watch;
    bool kept = m_widget && m_widget->isVisible() && !m_source.isNull() && !watch.isDetached()
        && painter->worldTransform() == m_sourceTransform && painter->device()
        && painter->device()->devicePixelRatio() == m_source.devicePixelRatio();
    at = m_sourceAt;
    QPixmap content = std::exchange(m_source, QPixmap());
    const QRegion marked = std::exchange(m_markedParts, QRegion());
    if (kept && !marked.isEmpty() && (part = renderPart(painter, content, at, marked)))
        watchForChange();
    if (kept && (marked.isEmpty() || part)) // unchanged, or brought up to date where marked
        return content;
    // On the window's own backing store Qt repaints every change made since the last paint: that part alone.
    part = onScreen ? renderPart(painter, content, at, QRegion()) : std::nullopt;
    if (part) {
        watchAfter = true;
        return content;
    }
    // Device pixels: neither the content nor its shadow is scaled when drawn.
    m_watch = QPixmap();
    ++m_renders;
    return sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
}

bool TileContentShadow::blur(QPainter* painter, const QPixmap& content, QPoint at, const std::optional<QRegion>& changed)
{
    // The shape, the content moved by the offset: read in place by whole pixels, else drawn moved in short bands
    // (where it changed alone, and a pixel around, where the shadow can be brought up to date).
    const QPointF shiftBy = offset() * content.devicePixelRatio();
    QPoint shift = shiftBy.toPoint();
    QImage shape = content.toImage(); // at the content's scale
    const bool inPlace = shiftBy == QPointF(shift) && shape.format() == QImage::Format_ARGB32_Premultiplied
        && (shift == QPoint() || landsOnPixels(shape, blurRadius()));
    const auto drawMoved = [&](const QRegion& within) {
        QImage moved(content.size(), QImage::Format_ARGB32_Premultiplied);
        moved.setDevicePixelRatio(content.devicePixelRatio());
        moved.fill(0);
        QPainter p(&moved);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setWorldTransform(QTransform::fromScale(1 / moved.devicePixelRatio(), 1 / moved.devicePixelRatio()));
        p.setClipRegion(within); // device pixels
        p.resetTransform();
        kit::paintInBands(p, within, [&] { p.drawPixmap(offset(), content); }, 24);
        p.end();
        shape = moved;
    };
    // Where the content changed, moved as the shape is (a pixel more for an offset not whole).
    QList<QRect> parts;
    QRegion around;
    for (const QRect& r : changed ? *changed : QRegion()) {
        parts.append(r.translated(shiftBy.toPoint()).adjusted(-1, -1, 1, 1));
        around += parts.last().adjusted(-1, -1, 1, 1);
    }
    if (!inPlace) {
        shift = QPoint();
        drawMoved(changed ? around : QRegion(shape.rect()));
    }
    // Painted only inside the content (updateContentInside), or widened by less than the blur reaches, the old shadow
    // still shows around: where it changes, that ring is repainted, so its pixels outside the painted region are kept.
    const QRegion clip = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    QWidget* parent = m_widget ? m_widget->parentWidget() : nullptr;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1;
    const QPoint corner = (QPointF(at) * dpr).toPoint(); // on the device
    const QRegion painted = clip.translated(-corner);
    QList<std::pair<QRect, QImage>> was;
    const auto keep = [&](const QRect& laying) {
        for (const QRect& r : clip.isEmpty() || !parent ? QRegion() : QRegion(laying & shape.rect()) - painted)
            was.append({r, m_shadow.size() == shape.size() ? m_shadow.copy(r) : QImage()});
    };
    const std::optional<QRect> laid = changed ? m_kept.update(shape, parts, color(), blurRadius(), m_shadow, shift, keep) : std::nullopt;
    if (laid && laid->isEmpty())
        return false; // its coverage is as it was (new digits on a plate)
    if (!laid) {
        if (!inPlace && changed)
            drawMoved(shape.rect());
        keep(shape.rect());
        QImage made;
        m_shadow = m_kept.make(shape, color(), blurRadius(), made, shift) ? made : qtShadow(shape, color(), blurRadius());
    }
    ++m_blurs;
    QList<QRect> ring;
    const int reach = int(std::ceil(3 * blurRadius())) + 2; // of a change's ring, for one rectangle around it
    const QPoint origin = parent ? parent->mapTo(parent->window(), QPoint()) : QPoint();
    const int bytes = m_shadow.depth() / 8;
    for (const auto& [inShadow, before] : std::as_const(was)) {
        const bool same = before.format() == m_shadow.format(); // else all of it differs
        QRect differs = same ? QRect() : inShadow;
        for (int y = 0; same && y < inShadow.height(); ++y) {
            const uchar* line = m_shadow.constScanLine(inShadow.top() + y) + qsizetype(inShadow.left()) * bytes;
            const auto [first, last] = differingSpan(before.constScanLine(y), line, inShadow.width() * bytes);
            if (first >= 0)
                differs |= QRect(inShadow.left() + first / bytes, inShadow.top() + y, last / bytes - first / bytes + 1, 1);
        }
        if (differs.isEmpty())
            continue;
        const QRect onDevice = differs.translated(corner);
        const QRect r = QRectF(QPointF(onDevice.topLeft()) / dpr, QSizeF(onDevice.size()) / dpr).toAlignedRect().translated(-origin);
        // A rectangle around each change (changes apart kept apart): each one repainted is a put of its own to X.
        const auto near = std::find_if(ring.begin(), ring.end(), [&](const QRect& box) { return box.adjusted(-reach, -reach, reach, reach).intersects(r); });
        near == ring.end() ? ring.append(r) : void(*near |= r);
    }
    for (const QRect& box : std::as_const(ring))
        parent->update(box);
    return !ring.isEmpty();
}

void TileContentShadow::draw(QPainter* painter)
{
    // 1. The content's pixels: kept, brought up to date in part, or rendered whole.
    QBackingStore* store = m_widget ? m_widget->window()->backingStore() : nullptr;
    const bool onScreen = store && painter->device() && painter->device() == store->paintDevice();
    QPoint at;
    std::optional<QRegion> part;
    bool watchAfter = false;
    QPixmap content = contentFor(painter, onScreen, at, part, watchAfter);
    if (content.isNull())
        return;

    // 2. Blurred again where the content changed (rendered in part, only there), or whole for a new size or look.
    const Look look{content.size(), content.devicePixelRatio(), color().rgba(), blurRadius(), offset()};
    const bool whole = m_shadow.isNull() || look != m_look;
    bool ringAsked = false;
    if (whole || part || content.cacheKey() != m_sourceKey) {
        const QRegion changed = (part ? *part : QRegion(content.rect())) & content.rect();
        if (whole || !changed.isEmpty())
            ringAsked = blur(painter, content, at, whole ? std::nullopt : std::optional(changed));
        m_sourceKey = content.cacheKey();
        m_look = look;
    }
    if (watchAfter) {
        // Where the last watches were each dropped by the next change, the repaints tell of changes without one;
        // one in eight still watches (repaints may pass over the content again), and so does one that asked a ring.
        const bool skip = !ringAsked && m_droppedWatches >= 2 && m_skippedWatches < 7;
        m_skippedWatches = skip ? m_skippedWatches + 1 : 0;
        m_watch = QPixmap();
        if (!skip)
            watchForChange();
    }

    // 3. Laid down, the shadow and then the content, at device pixels: one to one onto a picture cut by the region
    // repainted alone, in one pass; else band by band, unsmoothed one to one (there Qt would fill instead of blit).
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    const QTransform device = painter->deviceTransform();
    const QPointF corner = device.map(QPointF(at));
    const qreal ratio = content.devicePixelRatio();
    const bool oneToOne = device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio
        && corner == QPointF(corner.toPoint());
    const QRegion clip = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    QPaintDevice* target = painter->device();
    auto* image = oneToOne && target && target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
    const QImage laid = image ? content.toImage() : QImage();
    if (image && !clip.isEmpty() && !painter->hasClipping() && painter->opacity() == 1
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver
        && (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32)
        && laid.format() == QImage::Format_ARGB32_Premultiplied && m_shadow.format() == QImage::Format_Alpha8) {
        const QPoint origin = corner.toPoint();
        // Read and written through their first lines: a line asked for alone costs a check of sharing each time.
        uchar* const bits = image->bits();
        const uchar* const shadow = m_shadow.constBits();
        const uchar* const pixels = laid.constBits();
        const qsizetype stride = image->bytesPerLine(), shadowStride = m_shadow.bytesPerLine(), pixelStride = laid.bytesPerLine();
        for (const QRect& r : clip) {
            const QRect area = r & QRect(origin, laid.size()) & image->rect();
            for (int y = area.top(), from = area.left() - origin.x(); y <= area.bottom(); ++y) {
                const qsizetype at = y - origin.y();
                layLine(reinterpret_cast<QRgb*>(bits + y * stride) + area.left(), shadow + at * shadowStride + from,
                        reinterpret_cast<const QRgb*>(pixels + at * pixelStride) + from, area.width());
            }
        }
    } else {
        const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
        if (oneToOne)
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        const auto lay = [&] {
            painter->drawImage(at, m_shadow);
            painter->drawPixmap(at, content);
        };
        if (!clip.isEmpty())
            kit::paintInBands(*painter, lay, oneToOne ? 0 : 24);
        else // a picture of the tile: cut over the pictures themselves
            kit::paintAreaInBands(*painter, QRectF(at, content.deviceIndependentSize()), lay, 24);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    }
    painter->setWorldTransform(restore);
    m_sourceAt = at;
    m_sourceTransform = restore;
    m_source = std::move(content); // the last copy outside the cache
}

void TileContentShadow::letGoAtRest()
{
    m_source = QPixmap();
    m_watch = QPixmap();
    m_shadow = QImage();
    m_kept.letGo();
    dropEffectCopy(m_widget);
}

void TileContentShadow::letGoOfContent()
{
    m_source = QPixmap();
    m_watch = QPixmap();
    dropEffectCopy(m_widget);
}

} // namespace qv
