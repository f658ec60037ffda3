#include "kit/Font.h"

#include "kit/Lanes.h"
#include "kit/SymbolLibrary.h"

#include <QtCore/QThreadPool>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QRgba64>
#include <QtGui/QTextLayout>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qv::kit {

namespace {

constexpr qreal kMaxFontSize = 2048;
constexpr size_t kCacheLimit = 256;

qreal cleanSize(qreal s)
{
    if (!std::isfinite(s))
        return s > 0 ? kMaxFontSize : 0;
    return std::clamp(s, 0.0, kMaxFontSize);
}

QFont::Weight qtWeight(Weight w)
{
    switch (w) {
    case Weight::UltraLight: return QFont::ExtraLight;
    case Weight::Thin: return QFont::Thin;
    case Weight::Light: return QFont::Light;
    case Weight::Regular: return QFont::Normal;
    case Weight::Medium: return QFont::Medium;
    case Weight::Semibold: return QFont::DemiBold;
    case Weight::Bold: return QFont::Bold;
    case Weight::Heavy: return QFont::ExtraBold;
    case Weight::Black: return QFont::Black;
    }
    return QFont::Normal;
}

QString family(Design d)
{
    // DejaVu is the system face here; there is no rounded face, so rounded
    // falls back to the sans, which every tile reads well in.
    switch (d) {
    case Design::Monospaced: return QStringLiteral("DejaVu Sans Mono");
    case Design::Serif: return QStringLiteral("DejaVu Serif");
    case Design::Default:
    case Design::Rounded: break;
    }
    return QStringLiteral("DejaVu Sans");
}

struct Entry {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    ResolvedFont rf;
    qreal digits[10] = {};
};

struct Key {
    int pixel;
    quint8 weight, design;
    qint32 tracking; // 1/64 font pixel
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const
    {
        return size_t(k.pixel) * 1000003u ^ size_t(k.weight) << 20 ^ size_t(k.design) << 24 ^ size_t(quint32(k.tracking)) * 31u;
    }
};

using Cache = std::unordered_map<Key, std::unique_ptr<Entry>, KeyHash>;

struct Fonts {
    Cache map;
    // Layouts ask for one font many times running: the last answer is kept.
    Font lastFont;
    const Entry* last = nullptr;
    ResolvedFont lastResolved;
};

Fonts& fonts()
{
    thread_local Fonts f;
    return f;
}

} // namespace

namespace {

// Shaping a string is the costliest step of layout, and tiles measure the same
// strings on every paint, so advances are remembered per font (bounded).
struct AdvanceKey {
    const QFontMetricsF* metrics;
    QString text;
};

// Looked up by a view, so a piece of a line is copied only when it is new.
struct AdvanceView {
    const QFontMetricsF* metrics;
    QStringView text;
};

struct AdvanceKeyHash {
    using is_transparent = void;
    size_t operator()(const AdvanceView& k) const { return qHash(k.text) ^ (size_t(quintptr(k.metrics)) >> 4); }
    size_t operator()(const AdvanceKey& k) const { return (*this)(AdvanceView{k.metrics, k.text}); }
};

struct AdvanceKeyEqual {
    using is_transparent = void;
    static AdvanceView view(const AdvanceKey& k) { return {k.metrics, k.text}; }
    static AdvanceView view(const AdvanceView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        const AdvanceView x = view(a), y = view(b);
        return x.metrics == y.metrics && x.text == y.text;
    }
};

using AdvanceCache = std::unordered_map<AdvanceKey, qreal, AdvanceKeyHash, AdvanceKeyEqual>;
constexpr size_t kAdvanceLimit = 4096;

AdvanceCache& advanceCache()
{
    thread_local AdvanceCache c;
    return c;
}

qreal shapedAdvance(const QFontMetricsF* metrics, QStringView text)
{
    AdvanceCache& c = advanceCache();
    auto it = c.find(AdvanceView{metrics, text});
    if (it != c.end())
        return it->second;
    if (c.size() >= kAdvanceLimit)
        c.clear();
    AdvanceKey key{metrics, text.toString()};
    const qreal w = metrics->horizontalAdvance(key.text);
    c.emplace(std::move(key), w);
    return w;
}

// Shaping a line again at every paint costs more than drawing it: the laid
// lines are kept per font, text and direction (bounded, per thread, since Qt's
// font engines are).
struct ShapedKey {
    const QFont* font;
    Qt::LayoutDirection direction;
    QString text;
    bool operator==(const ShapedKey&) const = default;
};

struct ShapedKeyHash {
    size_t operator()(const ShapedKey& k) const
    {
        return qHash(k.text) ^ (size_t(quintptr(k.font)) >> 4) ^ size_t(k.direction) << 29;
    }
};

// A line's glyph coverage where it was drawn twice at one device placement:
// Qt blends each glyph's coverage c of the pen's colour s as s*c + d*(1 - a),
// so a line whose glyphs share no pixel blends the same from its coverage.
struct Placement {
    qreal at[10] = {}; // the device transform's six terms, the line's origin and the image's size
    enum class State : quint8 { Seen, Kept, Refused } state = State::Seen;
    QRect box; // device pixels the coverage covers
    std::vector<uchar> coverage; // box.width() by box.height()
    std::vector<std::pair<int, int>> rows; // each row's first and past-last inked column, in the box
};

constexpr size_t kPlacementLimit = 4;

struct Shaped {
    std::unique_ptr<QTextLayout> laid;
    qreal ascent = 0; // its one line's, asked once
    std::vector<Placement> placements; // newest last
};

using ShapedCache = std::unordered_map<ShapedKey, Shaped, ShapedKeyHash>;
constexpr size_t kShapedLimit = 256;

ShapedCache& shapedCache()
{
    thread_local ShapedCache c;
    return c;
}

// QTextLayout breaks lines at separators and lays tabs at stops, which a
// single drawn line does not.
bool drawsAsOneLine(const QString& text)
{
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0xfffc)
            return false;
    }
    return true;
}

// Well below the size past which Qt fills glyphs as outlines rather than
// blending them from its glyph cache (device pixels).
constexpr qreal kKeptGlyphLimit = 48;

// The picture a line's coverage can be laid on in place of Qt's drawing: a
// detached premultiplied image under Qt's raster engine, an upright painter
// without opacity blending over with a plain pen, glyphs Qt blends from its
// cache.
QImage* keepsInk(QPainter& painter, const ResolvedFont& rf)
{
    QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (!device || device->devType() != QInternal::Image || !engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached() ||
        !engine->systemClip().isEmpty() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1 ||
        painter.pen().brush().style() != Qt::SolidPattern)
        return nullptr;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0) || !(t.m22() > 0) ||
        !(rf.font->pixelSize() * std::max(t.m11(), t.m22()) < kKeptGlyphLimit))
        return nullptr;
    return image;
}

// Whether the painter's clip leaves every pixel of `box` (device pixels) to
// be drawn: one rectangle holding it with room to spare, so that however Qt
// rounds the clip's edges it cuts nothing of the line; or one holding the
// whole image (a picture clipped to itself), whose edges cut as the image's do.
bool clipHolds(const QPainter& painter, const QRect& box, const QImage& image)
{
    if (!painter.hasClipping() || box.isEmpty())
        return true;
    const QRegion clip = painter.clipRegion();
    if (clip.rectCount() != 1)
        return false;
    const QTransform t = painter.deviceTransform();
    const qreal room = std::max(t.m11(), t.m22()) + 1;
    if (t.mapRect(QRectF(clip.boundingRect())).adjusted(room, room, -room, -room).contains(QRectF(box)))
        return true;
    constexpr qreal trace = 1e-6;
    return t.mapRect(painter.clipBoundingRect()).adjusted(-trace, -trace, trace, trace).contains(QRectF(image.rect()));
}

// The line's placement at this device transform and origin, exactly: laid
// anywhere else its glyphs may land on other sub-pixel positions. None when
// it is seen here for the first time (most lines seen once are not seen again).
Placement* placementOf(Shaped& shaped, const QPainter& painter, const QPointF& origin, const QImage& image)
{
    const QTransform t = painter.deviceTransform();
    const qreal at[10] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy(), origin.x(), origin.y(),
                          qreal(image.width()), qreal(image.height())};
    for (Placement& p : shaped.placements) {
        if (std::memcmp(p.at, at, sizeof at) == 0)
            return &p;
    }
    if (shaped.placements.size() >= kPlacementLimit)
        shaped.placements.erase(shaped.placements.begin());
    Placement& added = shaped.placements.emplace_back();
    std::memcpy(added.at, at, sizeof at);
    return nullptr;
}

// Takes the line's coverage from Qt's own drawing of it in white over clear
// pixels of `image` (put back after), and each glyph's alone: kept only where
// no two glyphs cover one pixel (Qt blends those in turn) and the glyphs
// alone make up the line. Anything else leaves the line to Qt.
void capture(Placement& placed, QPainter& painter, QImage& image, const QTextLine& line, const QPointF& origin,
             const ResolvedFont& rf)
{
    placed.state = Placement::State::Refused;
    const QTransform t = painter.deviceTransform();
    // Glyphs reach a little past the line's advance and height; the capture
    // is refused below if any ink touches the pixels looked at's edge.
    const qreal reach = rf.font->pixelSize() * std::max(t.m11(), t.m22()) / 4 + 2;
    const QRect wanted =
        t.mapRect(line.naturalTextRect().translated(origin)).adjusted(-reach, -reach, reach, reach).toAlignedRect();
    const QRect box = wanted & image.rect();
    if (box.isEmpty())
        return;
    const int w = box.width(), h = box.height();
    // The image is detached: written as its painter writes it.
    uchar* bits = const_cast<uchar*>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    const auto row = [&](int y) { return reinterpret_cast<quint32*>(bits + qsizetype(box.y() + y) * stride) + box.x(); };
    std::vector<quint32> under(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&under[size_t(y) * size_t(w)], row(y), size_t(w) * 4);
    const auto clear = [&](int x0, int x1) {
        for (int y = 0; y < h; ++y)
            std::memset(row(y) + x0, 0, size_t(x1 - x0) * 4);
    };
    // White over clear pixels leaves the coverage in every channel. Each
    // glyph is looked at where it can reach, from a little before its
    // origin to two ems after; one reaching further makes the glyphs
    // alone differ from the line, and the line is left to Qt.
    const size_t n = size_t(w) * size_t(h);
    std::vector<uchar> whole(n), single(n, 0);
    const auto take = [&](int x0, int x1, bool alone) {
        for (int y = 0; y < h; ++y) {
            const quint32* r = row(y);
            uchar* out = (alone ? single.data() : whole.data()) + size_t(y) * size_t(w);
            for (int x = x0; x < x1; ++x) {
                const quint32 a = r[x] >> 24;
                if (r[x] != a * 0x01010101u || (alone && a && out[x]))
                    return false;
                if (a)
                    out[x] = uchar(a);
            }
        }
        return true;
    };
    painter.save();
    painter.setClipping(false);
    painter.setPen(QColor(255, 255, 255));
    clear(0, w);
    line.draw(&painter, origin);
    bool ok = take(0, w, false);
    clear(0, w);
    const qreal em = rf.font->pixelSize() * t.m11();
    const QList<QGlyphRun> runs = ok ? line.glyphRuns() : QList<QGlyphRun>();
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; ok && i < glyphs.size() && i < at.size(); ++i) {
            QGlyphRun one;
            one.setRawFont(run.rawFont());
            one.setGlyphIndexes({glyphs[i]});
            one.setPositions({at[i]});
            painter.drawGlyphRun(origin, one);
            const qreal gx = t.map(origin + at[i]).x() - box.x();
            const int x0 = std::clamp(int(std::floor(gx - reach)), 0, w);
            const int x1 = std::clamp(int(std::ceil(gx + 2 * em + reach)), x0, w);
            ok = take(x0, x1, true);
            clear(x0, x1);
        }
        if (!ok)
            break;
    }
    ok = ok && single == whole;
    for (int y = 0; y < h; ++y)
        std::memcpy(row(y), &under[size_t(y) * size_t(w)], size_t(w) * 4);
    painter.restore();
    if (!ok)
        return;
    // The inked part, which must lie inside the pixels looked at.
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (whole[size_t(y) * size_t(w) + size_t(x)]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    placed.rows.clear();
    placed.coverage.clear();
    if (x1 < 0) {
        placed.box = QRect();
        placed.state = Placement::State::Kept;
        return;
    }
    // The image's own edges cut Qt's drawing as they cut this.
    if ((x0 == 0 && box.left() > 0) || (y0 == 0 && box.top() > 0) || (x1 == w - 1 && box.right() < image.width() - 1) ||
        (y1 == h - 1 && box.bottom() < image.height() - 1))
        return;
    placed.box = QRect(box.x() + x0, box.y() + y0, x1 - x0 + 1, y1 - y0 + 1);
    const int bw = placed.box.width();
    placed.coverage.resize(size_t(bw) * size_t(placed.box.height()));
    for (int y = y0; y <= y1; ++y) {
        const uchar* from = &whole[size_t(y) * size_t(w) + size_t(x0)];
        std::memcpy(&placed.coverage[size_t(y - y0) * size_t(bw)], from, size_t(bw));
        int a = 0, b = bw;
        while (a < b && !from[a])
            ++a;
        while (b > a && !from[b - 1])
            --b;
        placed.rows.emplace_back(a, b);
    }
    placed.state = Placement::State::Kept;
}

// Blends the kept coverage of `colour` as Qt blends a glyph's: each covered
// pixel takes s*c + d*(1 - its alpha), s the colour premultiplied at Qt's
// sixteen bits a channel and then cut to eight.
thread_local int t_keptLines = 0;

void layCoverage(const Placement& placed, QImage& image, const QColor& colour)
{
    ++t_keptLines;
    const quint32 s = colour.rgba64().premultiplied().toArgb32();
    if (s == 0 || placed.box.isEmpty())
        return;
    const int bw = placed.box.width();
    uchar* bits = const_cast<uchar*>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), full = _mm_set1_epi32(255);
    const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(s)), zero);
    const auto times = [&](__m128i v, __m128i by) {
        v = _mm_mullo_epi16(v, by);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half), 8);
    };
#endif
    for (int y = 0; y < placed.box.height(); ++y) {
        auto* d = reinterpret_cast<quint32*>(bits + qsizetype(placed.box.y() + y) * stride) + placed.box.x();
        const uchar* c = &placed.coverage[size_t(y) * size_t(bw)];
        const auto [a, b] = placed.rows[size_t(y)];
        int x = a;
#ifdef __SSE2__
        // Four pixels at a time, each channel rounded as byteMul rounds it;
        // a pixel of no coverage keeps its value (s * 0 is 0, d * 255/255 is d).
        for (; x + 4 <= b; x += 4) {
            quint32 four;
            std::memcpy(&four, c + x, 4);
            if (!four)
                continue;
            // Each pixel's coverage in its four sixteen-bit lanes.
            __m128i cover = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
            cover = _mm_unpacklo_epi16(cover, cover);
            const __m128i t = _mm_packus_epi16(times(colour16, _mm_unpacklo_epi32(cover, cover)),
                                               times(colour16, _mm_unpackhi_epi32(cover, cover)));
            const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            // Over clear pixels (most of a tile's picture) the blend is the tinted coverage.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(under, zero)) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), t);
                continue;
            }
            __m128i room = _mm_sub_epi32(full, _mm_srli_epi32(t, 24));
            room = _mm_or_si128(room, _mm_slli_epi32(room, 16));
            const __m128i lo = times(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi32(room, room));
            const __m128i hi = times(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi32(room, room));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_add_epi32(t, _mm_packus_epi16(lo, hi)));
        }
#endif
        for (; x < b; ++x) {
            if (!c[x])
                continue;
            const quint32 t = byteMul(s, c[x]);
            d[x] = t + byteMul(d[x], 255 - (t >> 24));
        }
    }
}

const Entry* entryFor(const Font& font)
{
    const qreal size = font.size();
    const int pixel = std::max(1, int(std::lround(size)));
    const qreal scale = size / pixel;
    const Key key{pixel, quint8(font.weight()), quint8(font.design()),
                  qint32(std::lround(font.tracking() / scale * 64))};
    Fonts& f = fonts();
    Cache& c = f.map;
    auto it = c.find(key);
    if (it == c.end()) {
        if (c.size() >= kCacheLimit) {
            c.clear();
            f.last = nullptr;
            advanceCache().clear();
            shapedCache().clear();
        }
        auto e = std::make_unique<Entry>();
        e->font = QFont(family(font.design()));
        e->font.setPixelSize(pixel);
        e->font.setWeight(qtWeight(font.weight()));
        e->font.setHintingPreference(QFont::PreferNoHinting);
        e->font.setStyleStrategy(QFont::PreferAntialias);
        if (key.tracking != 0)
            e->font.setLetterSpacing(QFont::AbsoluteSpacing, key.tracking / 64.0);
        e->metrics = std::make_unique<QFontMetricsF>(e->font);
        ResolvedFont& rf = e->rf;
        rf.font = &e->font;
        rf.metrics = e->metrics.get();
        qreal lo = 1e9, hi = 0;
        for (char d = '0'; d <= '9'; ++d) {
            const qreal a = e->metrics->horizontalAdvance(QChar(d));
            e->digits[d - '0'] = a;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        rf.digits = e->digits;
        rf.maxDigit = hi;
        rf.ellipsis = e->metrics->horizontalAdvance(QChar(0x2026));
        rf.digitsUniform = hi - lo < 0.01;
        rf.ascentPx = e->metrics->ascent();
        rf.descentPx = e->metrics->descent();
        rf.leadingPx = e->metrics->leading();
        rf.valid = true;
        it = c.emplace(key, std::move(e)).first;
    }
    return it->second.get();
}

} // namespace

Font Font::system(qreal size, Weight weight, Design design)
{
    Font f;
    f.m_size = cleanSize(size);
    f.m_weight = weight;
    f.m_design = design;
    return f;
}

Font Font::size(qreal points) const
{
    Font f = *this;
    f.m_size = cleanSize(points);
    return f;
}

Font Font::weight(Weight w) const
{
    Font f = *this;
    f.m_weight = w;
    return f;
}

Font Font::design(Design d) const
{
    Font f = *this;
    f.m_design = d;
    return f;
}

Font Font::monospacedDigit(bool on) const
{
    Font f = *this;
    f.m_monoDigits = on;
    return f;
}

Font Font::tracking(qreal points) const
{
    Font f = *this;
    f.m_tracking = std::isfinite(points) ? std::clamp(points, -100.0, 100.0) : 0.0;
    return f;
}

ResolvedFont resolveFont(const Font& font)
{
    const qreal size = font.size();
    if (!(size > 0))
        return {};
    Fonts& f = fonts();
    if (f.last && f.lastFont == font)
        return f.lastResolved;
    const Entry* e = entryFor(font);
    const qreal scale = size / std::max(1, int(std::lround(size)));
    ResolvedFont rf = e->rf;
    rf.scale = scale;
    rf.ascent = rf.ascentPx * scale;
    rf.descent = rf.descentPx * scale;
    rf.leading = std::max(0.0, rf.leadingPx * scale);
    f.lastFont = font;
    f.last = e;
    f.lastResolved = rf;
    return rf;
}

qreal viewAdvance(const ResolvedFont& rf, QStringView text, bool monoDigits)
{
    if (!rf.valid || text.isEmpty())
        return 0;
    qreal w = shapedAdvance(rf.metrics, text);
    if (monoDigits && !rf.digitsUniform) {
        for (QChar ch : text) {
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                w += rf.maxDigit - rf.digits[ch.unicode() - '0'];
        }
    }
    return w * rf.scale;
}

qreal textAdvance(const ResolvedFont& rf, const QString& text, bool monoDigits)
{
    return viewAdvance(rf, text, monoDigits);
}

namespace {

void letGoOfThisThreadsTexts()
{
    // Laid lines and symbols hold the engines and glyphs they were shaped
    // and drawn with: they go, with Qt's font cache of this thread.
    shapedCache().clear();
    letGoOfLaidSymbols();
    QFont::cleanup();
    // The kept fonts load their engines anew now, between two paints: left
    // to their next drawing, those drawn only at a new minute would be
    // made again then.
    for (const auto& [key, entry] : fonts().map)
        entry->metrics->ascent();
    loadSymbolFontsAgain();
}

} // namespace

void letGoOfTexts()
{
    letGoOfThisThreadsTexts();
    // The paint pool's thread keeps fonts and engines of its own; it takes
    // this between two pictures.
    QThreadPool::globalInstance()->start(letGoOfThisThreadsTexts);
}

int keptTextLines()
{
    return t_keptLines;
}

namespace {

// The pens last given to texts on this thread, held so that their data
// stays alive and a painter given one again shares it.
struct PainterKeep {
    // A tile's texts take turns among a few colours: pens of each, by colour.
    std::array<QPen, 8> pens;
    std::array<quint64, 8> colours{};
    quint8 penCount = 0, nextPen = 0;
};

PainterKeep& painterKeep()
{
    thread_local PainterKeep k;
    return k;
}

} // namespace

void setPainterPen(QPainter& painter, const QColor& colour)
{
    // Made as QPainter::setPen(QColor) makes it; a pen sharing the
    // painter's data is one Qt leaves as it is.
    const QColor c = colour.isValid() ? colour : QColor(Qt::black);
    if (c.spec() != QColor::Rgb) {
        painter.setPen(c);
        return;
    }
    PainterKeep& k = painterKeep();
    const quint64 key = c.rgba64();
    for (quint8 i = 0; i < k.penCount; ++i) {
        if (k.colours[i] == key) {
            painter.setPen(k.pens[i]);
            return;
        }
    }
    const quint8 i = k.nextPen;
    k.pens[i] = QPen(c);
    k.colours[i] = key;
    k.nextPen = quint8((i + 1) % k.pens.size());
    k.penCount = quint8(std::min<size_t>(k.penCount + 1, k.pens.size()));
    painter.setPen(k.pens[i]);
}

void drawTextLine(QPainter& painter, const ResolvedFont& rf, const QString& text, const QPointF& baseline)
{
    if (!rf.valid || text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    // A laid line puts its top at whole 64ths of a pixel, where drawText keeps
    // the baseline as given: only baselines on that grid come out the same.
    const qreal y64 = baseline.y() * 64;
    if (std::floor(y64) != y64 || !drawsAsOneLine(text)) {
        painter.setFont(*rf.font);
        painter.drawText(baseline, text);
        return;
    }
    ShapedCache& c = shapedCache();
    ShapedKey key{rf.font, painter.layoutDirection(), text};
    auto it = c.find(key);
    if (it == c.end()) {
        if (c.size() >= kShapedLimit)
            c.clear();
        auto laid = std::make_unique<QTextLayout>(text, *rf.font);
        QTextOption option;
        option.setTextDirection(key.direction);
        laid->setTextOption(option);
        laid->setCacheEnabled(true);
        laid->beginLayout();
        const QTextLine line = laid->createLine();
        laid->endLayout();
        if (!line.isValid() || line.textLength() != text.size() || laid->lineCount() != 1) {
            painter.setFont(*rf.font);
            painter.drawText(baseline, text);
            return;
        }
        const qreal ascent = line.ascent();
        it = c.emplace(std::move(key), Shaped{std::move(laid), ascent, {}}).first;
    }
    // The line itself, as QTextLayout::draw draws it without its walk over
    // selections and clip.
    Shaped& shaped = it->second;
    const QPointF origin(baseline.x(), baseline.y() - shaped.ascent);
    const QTextLine line = shaped.laid->lineAt(0);
    if (QImage* image = keepsInk(painter, rf)) {
        if (Placement* placed = placementOf(shaped, painter, origin, *image)) {
            if (placed->state == Placement::State::Seen)
                capture(*placed, painter, *image, line, origin, rf);
            if (placed->state == Placement::State::Kept && image->rect().contains(placed->box) &&
                clipHolds(painter, placed->box, *image)) {
                layCoverage(*placed, *image, painter.pen().color());
                return;
            }
        }
    }
    line.draw(&painter, origin);
}

} // namespace qv::kit
