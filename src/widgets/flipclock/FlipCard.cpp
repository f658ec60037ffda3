#include "widgets/flipclock/FlipCard.h"

#include "kit/Drawing.h"

#include "parts/InsettableShape.h"
#include "widgets/flipclock/FlipGeometry.h"

#include <QFont>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

namespace {

// The paths of a card's face for its size and value: a flip draws each face
// up to four times a frame, and they change only with the value.
struct FacePaths {
    double w = 0, h = 0, radius = 0, px = 0;
    QString value;
    QPainterPath shape, edge, digit, digitShadow;
};

// A digit's outline for a card's size, built once for every thread: the
// flip's frames are painted on the pool's threads, which come and go, and
// each would otherwise shape the text again with its own font engine. Each
// caller gets its own copy (a path drawn on two threads must not be shared).
QPainterPath digitPath(double w, double h, const QString& value)
{
    struct Glyph {
        double w = 0, h = 0;
        QString value;
        QPainterPath path;
    };
    static QMutex lock;
    static std::vector<Glyph> glyphs; // newest first
    const QMutexLocker locked(&lock);
    auto it = std::find_if(glyphs.begin(), glyphs.end(),
                           [&](const Glyph& g) { return g.w == w && g.h == h && g.value == value; });
    if (it == glyphs.end()) {
        // Drawn as a path so fractional sizes stay exact.
        const QFont font = FlipCard::digitFont();
        QPainterPath glyph;
        glyph.addText(QPointF(0, 0), font, value);
        const double k = 0.62 * h / 100;
        const QFontMetricsF fm(font);
        // Centre the line box (ascent over descent) on the card's middle.
        QTransform t;
        t.translate(w / 2, h / 2);
        t.scale(k, k);
        t.translate(-fm.horizontalAdvance(value) / 2, (fm.ascent() - fm.descent()) / 2);
        glyphs.insert(glyphs.begin(), Glyph{w, h, value, t.map(glyph)});
        if (glyphs.size() > 40) // ten digits at a few sizes
            glyphs.pop_back();
        it = glyphs.begin();
    }
    QPainterPath own;
    own.setFillRule(it->path.fillRule());
    own.addPath(it->path);
    return own;
}

const FacePaths& facePaths(double w, double h, double px, double radius, const QString& value)
{
    thread_local std::vector<FacePaths> kept; // newest first
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->w == w && it->h == h && it->px == px && it->radius == radius && it->value == value) {
            std::rotate(kept.begin(), it, it + 1);
            return kept.front();
        }
    }
    FacePaths f{w, h, radius, px, value, {}, {}, {}, {}};
    const QRectF card(0, 0, w, h);
    f.shape = InsettableShape::continuousRoundedRect(card, radius);
    const QRectF inner = card.adjusted(px / 2, px / 2, -px / 2, -px / 2);
    f.edge = InsettableShape::continuousRoundedRect(inner, std::max(0.0, radius - px / 2));
    if (!value.isEmpty() && h > 0)
        f.digit = digitPath(w, h, value);
    f.digitShadow = f.digit.translated(0, 1);
    // Six cards turning at once, each with its old and new value, and a few sizes.
    kept.insert(kept.begin(), std::move(f));
    if (kept.size() > 32)
        kept.pop_back();
    return kept.front();
}

void paintCardFace(QPainter& p, double w, double h, double px, double radius, const QString& value,
                   const FlipFaceColors& colors)
{
    const FacePaths& paths = facePaths(w, h, px, radius, value);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, colors.fillTop);
    fill.setColorAt(1, colors.fillBottom);
    p.fillPath(paths.shape, fill);

    QLinearGradient edge(0, 0, w, h);
    edge.setColorAt(0, QColor(255, 255, 255, int(0.31 * 255)));
    edge.setColorAt(0.5, QColor(255, 255, 255, int(0.07 * 255)));
    edge.setColorAt(1, QColor(0, 0, 0, int(0.27 * 255)));
    p.setPen(QPen(QBrush(edge), px));
    p.setBrush(Qt::NoBrush);
    p.drawPath(paths.edge);

    if (value.isEmpty() || !(h > 0))
        return;
    p.fillPath(paths.digitShadow, QColor(0, 0, 0, int(0.28 * 255)));
    p.fillPath(paths.digit, colors.digit);
}

// One half of a card through its window, with its seam shadow or lip and its tilt shade.
void paintHalf(QPainter& p, double w, double h, const FlipCardGeometry& g, const QString& value, bool top,
               double tilt, const FlipFaceColors& colors, bool banded)
{
    const double windowTop = top ? 0 : g.topHeight + g.seam;
    const double windowHeight = top ? g.topHeight : g.bottomHeight;
    if (!(windowHeight > 0))
        return;
    const QRectF window(0, windowTop, w, windowHeight);
    p.save();
    p.setClipRect(window, Qt::IntersectClip);
    // A card at rest, in bands: its soft corners and digit give a few spans a
    // line, and Qt hands a fill of many spans to its painting threads and
    // waits. While it flips, the frames cost more cut up than handed off.
    const auto draw = [&] {
        paintCardFace(p, w, h, g.pixel, g.radius, value, colors);
        if (top) {
            const double band = std::max(g.pixel, 0.055 * h);
            QLinearGradient shade(0, window.bottom() - band, 0, window.bottom());
            shade.setColorAt(0, QColor(0, 0, 0, 0));
            shade.setColorAt(1, QColor(0, 0, 0, int(0.22 * 255)));
            p.fillRect(QRectF(0, window.bottom() - band, w, band), shade);
        } else {
            p.fillRect(QRectF(0, window.top(), w, g.pixel), colors.lip);
        }
        if (tilt > 0.001)
            p.fillRect(window, QColor(0, 0, 0, int(std::lround(std::min(1.0, 0.32 * tilt) * 255))));
    };
    if (banded)
        kit::paintAreaInBands(p, window, draw, 24);
    else
        draw();
    p.restore();
}


// What `draw` paints over `area` (card points, which `local` takes to device
// pixels) as a picture at device pixels, drawn once in the pool; its top left
// in device pixels goes to `origin`. Null where it covers no pixel.
QImage atDevicePixels(const QTransform& local, const QRectF& area, QPainter::RenderHints hints, QPoint& origin,
                      const std::function<void(QPainter&)>& draw)
{
    const QRect pixels = local.mapRect(area).toAlignedRect();
    if (pixels.isEmpty())
        return {};
    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    origin = pixels.topLeft();
    QPainter p(&picture);
    p.setRenderHints(hints);
    p.setTransform(local * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
    kit::paintAsOnePicture(p, area, draw);
    p.end();
    return picture;
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Premultiplied pixels, as Qt's raster engine mixes them: `t` of 256 from a to b.
Q_ALWAYS_INLINE uint mixPixels(uint a, uint b, uint t)
{
    const uint u = 256 - t;
    const uint rb = (((a & 0xff00ff) * u + (b & 0xff00ff) * t) >> 8) & 0xff00ff;
    const uint ag = (((a >> 8) & 0xff00ff) * u + ((b >> 8) & 0xff00ff) * t) & 0xff00ff00;
    return rb | ag;
}

// A premultiplied pixel times `a` of 255.
Q_ALWAYS_INLINE uint scalePixel(uint x, uint a)
{
    uint rb = (x & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint ag = ((x >> 8) & 0xff00ff) * a;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return rb | ag;
}

#if defined(__SSE2__)
// Four premultiplied pixels' channels in 16-bit lanes, each times its weight
// of `by` over 255 and rounded, the sums of scalePixel.
Q_ALWAYS_INLINE __m128i scaleChannels(__m128i channels, __m128i by)
{
    const __m128i t = _mm_mullo_epi16(channels, by);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}
#endif

// A row of the half mixed with the next, `t` of 256 (each pixel as mixPixels
// mixes it), and the same row under the tilt's black at `shade` of 255, where
// `shaded` is given: four pixels a step, no lane past 255 x 256.
void mixRows(uint* out, uint* shaded, const uint* a, const uint* b, int n, uint t, uint shade)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i from = _mm_set1_epi16(short(256 - t)), to = _mm_set1_epi16(short(t));
    const __m128i keep = _mm_set1_epi16(short(255 - shade)), black = _mm_set1_epi32(int(shade << 24));
    for (; i + 4 <= n; i += 4) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        if (t) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const auto mix = [&](__m128i x, __m128i y) {
                return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, from), _mm_mullo_epi16(y, to)), 8);
            };
            c = _mm_packus_epi16(mix(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)),
                                 mix(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), c);
        if (shaded) {
            const __m128i s = _mm_packus_epi16(scaleChannels(_mm_unpacklo_epi8(c, zero), keep),
                                               scaleChannels(_mm_unpackhi_epi8(c, zero), keep));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(shaded + i), _mm_add_epi32(s, black));
        }
    }
#endif
    for (; i < n; ++i) {
        const uint c = t ? mixPixels(a[i], b[i], t) : a[i];
        out[i] = c;
        if (shaded)
            shaded[i] = (shade << 24) + scalePixel(c, 255 - shade);
    }
}

// Device pixels [x, end) of `line` sampled along a prepared row at 16.16 `fu`
// a step `dfu` and laid over: `from` holds the row with its first pixel before
// it and its last after it, so each sample mixes two neighbours whatever its
// place (the ends mix a pixel with itself, which gives it back).
void laySampled(uint* line, int x, int end, qint64 fu, qint64 dfu, const uint* from, int hw)
{
    const auto layOne = [&] {
        const int i = int(std::clamp<qint64>(fu >> 16, -1, hw - 1)) + 1;
        const uint c = mixPixels(from[i], from[i + 1], uint((fu & 0xffff) >> 8));
        const uint ca = qAlpha(c);
        line[x] = ca == 255 ? c : c + scalePixel(line[x], 255 - ca);
        ++x;
        fu += dfu;
    };
#if defined(__SSE2__)
    const qint64 right = qint64(hw) << 16;
    if (dfu > 0 && right < (qint64(1) << 30) && dfu < (qint64(1) << 26)) {
        // Samples before the row's first pixel take it: one by one, then the
        // samples within the row four at a time, in 32-bit lanes.
        while (x < end && fu < -65536)
            layOne();
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1), full = _mm_set1_epi32(256);
        const __m128i low8 = _mm_set1_epi32(0xff), step = _mm_set1_epi32(int(4 * dfu));
        __m128i fus = _mm_set_epi32(int(fu + 3 * dfu), int(fu + 2 * dfu), int(fu + dfu), int(fu));
        alignas(16) int at[4];
        for (; x + 4 <= end && fu + 3 * dfu < right; x += 4, fu += 4 * dfu, fus = _mm_add_epi32(fus, step)) {
            // Each pixel's two neighbours, channel by channel side by side,
            // times (256 - t, t): no sum passes 255 x 256.
            const __m128i tx = _mm_and_si128(_mm_srli_epi32(fus, 8), low8);
            const __m128i weights = _mm_or_si128(_mm_sub_epi32(full, tx), _mm_slli_epi32(tx, 16));
            _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(_mm_srai_epi32(fus, 16), one));
            const auto mixed = [&](int k, __m128i w) {
                const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + at[k]));
                const __m128i sides = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
                return _mm_srli_epi32(_mm_madd_epi16(sides, w), 8);
            };
            const __m128i c = _mm_packus_epi16(
                _mm_packs_epi32(mixed(0, _mm_shuffle_epi32(weights, 0x00)), mixed(1, _mm_shuffle_epi32(weights, 0x55))),
                _mm_packs_epi32(mixed(2, _mm_shuffle_epi32(weights, 0xaa)), mixed(3, _mm_shuffle_epi32(weights, 0xff))));
            auto* out = reinterpret_cast<__m128i*>(line + x);
            const __m128i alpha = _mm_srli_epi32(c, 24);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xffff) {
                _mm_storeu_si128(out, c);
                continue;
            }
            // Over what is there: each channel of it times 255 less the alpha.
            __m128i keep = _mm_sub_epi32(_mm_set1_epi32(255), alpha);
            keep = _mm_packs_epi32(keep, keep);
            keep = _mm_unpacklo_epi16(keep, keep);
            const __m128i there = _mm_loadu_si128(out);
            const __m128i under = _mm_packus_epi16(scaleChannels(_mm_unpacklo_epi8(there, zero), _mm_unpacklo_epi32(keep, keep)),
                                                   scaleChannels(_mm_unpackhi_epi8(there, zero), _mm_unpackhi_epi32(keep, keep)));
            _mm_storeu_si128(out, _mm_add_epi32(c, under));
        }
    }
#endif
    while (x < end)
        layOne();
}

// How much of device row [y, y + 1) lies between a and b.
inline double rowCover(int y, double a, double b)
{
    return std::clamp(std::min(std::max(a, b), y + 1.0) - std::max(std::min(a, b), double(y)), 0.0, 1.0);
}

// The flap's kept half laid on `out` turned, row by row. The turn about a
// horizontal hinge maps each row of the half to one row of the card, scaled
// about the middle, so each device row samples one place of the half
// (bilinear, as a smooth transformed image is) at a constant step: no
// perspective fill, no clip path. `toDevice` takes the half's pixels to the
// device; the flap covers rows `flapRows` and the tilt's shade `shadeRows`
// (device rows, either order), both cut to the card's outline `outline`
// (its alpha, at `outlineAt`). False where the turn is not of that form.
bool layTurnedRows(QImage& out, const QImage& half, const QTransform& toDevice, const QImage& outline,
                   QPoint outlineAt, QPointF flapRows, QPointF shadeRows, int shade)
{
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    if (!invertible || std::abs(back.m13()) > 1e-12 || std::abs(back.m12()) > 1e-12 || half.isNull()
        || half.format() != QImage::Format_ARGB32_Premultiplied || outline.format() != QImage::Format_ARGB32_Premultiplied
        || out.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const int hw = half.width(), hh = half.height();
    const double first = std::min({flapRows.x(), flapRows.y(), shadeRows.x(), shadeRows.y()});
    const double last = std::max({flapRows.x(), flapRows.y(), shadeRows.x(), shadeRows.y()});
    const int y0 = std::max({0, outlineAt.y(), int(std::floor(first))});
    const int y1 = std::min({out.height(), outlineAt.y() + outline.height(), int(std::ceil(last))});
    const int x0 = std::max(0, outlineAt.x());
    const int x1 = std::min(out.width(), outlineAt.x() + outline.width());
    // Each row with a pixel before it and after it, for laySampled.
    std::vector<uint> rowRoom(size_t(hw) + 2), shadedRoom(size_t(hw) + 2);
    uint* const row = rowRoom.data() + 1;
    uint* const shaded = shadedRoom.data() + 1;
    for (int y = y0; y < y1 && x0 < x1; ++y) {
        const uint flapCover = uint(std::lround(rowCover(y, flapRows.x(), flapRows.y()) * 255));
        const uint shadeCover = uint(std::lround(rowCover(y, shadeRows.x(), shadeRows.y()) * shade));
        if (!flapCover && !shadeCover)
            continue;
        const double cy = y + 0.5;
        const double w = back.m23() * cy + back.m33();
        if (!(std::abs(w) > 1e-12))
            continue;
        // The half's row, and its column for each device column, less half a pixel for the pixel centres.
        const double v = (back.m22() * cy + back.m32()) / w - 0.5;
        const double du = back.m11() / w;
        const double u0 = (back.m11() * (x0 + 0.5) + back.m21() * cy + back.m31()) / w - 0.5;
        const double vf = std::floor(v);
        const uint ty = uint(std::lround((v - vf) * 256));
        const int va = std::clamp(int(vf), 0, hh - 1), vb = std::clamp(int(vf) + 1, 0, hh - 1);
        // The half's row at v, mixed once, then sampled along. Where the
        // row is all flap and all shade, the shade is laid on the row once:
        // black over the flap then over the card is black over both.
        const bool whole = flapCover == 255 && shadeCover == uint(shade);
        const auto* ra = reinterpret_cast<const uint*>(half.constScanLine(va));
        const auto* rb = reinterpret_cast<const uint*>(half.constScanLine(vb));
        if (flapCover) {
            mixRows(row, whole && shade ? shaded : nullptr, ra, rb, hw, ty, uint(shade));
            row[-1] = row[0];
            row[hw] = row[hw - 1];
            if (whole && shade) {
                shaded[-1] = shaded[0];
                shaded[hw] = shaded[hw - 1];
            }
        }
        const auto* mask = reinterpret_cast<const uint*>(outline.constScanLine(y - outlineAt.y())) - outlineAt.x();
        auto* line = reinterpret_cast<uint*>(out.scanLine(y));
        // 16.16 fixed point along the row.
        const qint64 fu0 = qint64(std::llround(u0 * 65536));
        const qint64 dfu = qint64(std::llround(du * 65536));
        const auto sample = [&](const uint* from, int x) {
            const qint64 fu = fu0 + dfu * (x - x0);
            const int ui = int(std::clamp<qint64>(fu >> 16, -1, hw - 1));
            const uint tx = uint((fu & 0xffff) >> 8);
            return ui < 0 ? from[0] : tx ? mixPixels(from[ui], from[ui + 1], tx) : from[ui];
        };
        // The card's inside on this row, where its outline covers whole pixels.
        int xa = x0, xb = x1;
        if (whole) {
            while (xa < x1 && qAlpha(mask[xa]) != 255)
                ++xa;
            while (xb > xa && qAlpha(mask[xb - 1]) != 255)
                --xb;
            laySampled(line, xa, xb, fu0 + dfu * (xa - x0), dfu, (shade ? shaded : row) - 1, hw);
        } else {
            xa = xb = x1;
        }
        // The rest of the row, and its edges, pixel by pixel under the outline.
        for (int x = x0; x < x1; ++x) {
            if (x == xa)
                x = xb;
            if (x >= x1)
                break;
            const uint m = qAlpha(mask[x]);
            if (!m)
                continue;
            uint d = line[x];
            if (flapCover) {
                uint c = sample(row, x);
                const uint cover = m == 255 ? flapCover : (m * flapCover + 127) / 255;
                if (cover < 255)
                    c = scalePixel(c, cover);
                const uint ca = qAlpha(c);
                d = ca == 255 ? c : c + scalePixel(d, 255 - ca);
            }
            if (shadeCover) {
                const uint a = m == 255 ? shadeCover : (m * shadeCover + 127) / 255;
                d = (a << 24) + scalePixel(d, 255 - a); // black over it
            }
            line[x] = d;
        }
    }
    return true;
}

} // namespace

QFont FlipCard::digitFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

FlipCard::FlipCard(QObject* parent)
    : QObject(parent)
{
}

void FlipCard::setValue(const QString& value, bool animate)
{
    if (m_shown.isEmpty()) {
        m_shown = m_previous = value;
        m_progress = 1;
        return;
    }
    if (value == m_shown)
        return;
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    if (!animate) {
        m_shown = m_previous = value;
        m_progress = 1;
        emit changed();
        return;
    }
    m_previous = m_shown;
    m_shown = value;
    m_progress = 0;
    m_keptCurrent = false;
    const qint64 now = steadyMs();
    std::erase_if(m_kept, [&](const Kept& k) { return now - k.usedAt > keptForMs; });
    auto* a = new QVariantAnimation(this);
    a->setDuration(flipMs);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setEasingCurve(QEasingCurve::Linear);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toDouble();
        emit changed();
    });
    connect(a, &QVariantAnimation::finished, this, [this] {
        m_progress = 1;
        emit changed();
    });
    m_animation = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
    emit changed();
}

QString FlipCard::precedingDigit(const QString& value)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    const qlonglong base = ok ? n : 0;
    return QString::number(((base % 10) + 9 + 10) % 10);
}

void FlipCard::paint(QPainter& p, const QRectF& rect, FlipFace face, const QColor& accent, double scale,
                     std::optional<double> pinnedFold) const
{
    if (pinnedFold) {
        paintFaces(p, rect, *pinnedFold, precedingDigit(m_shown), m_shown, face, accent, scale);
        return;
    }
    const QString& from = m_previous.isEmpty() ? m_shown : m_previous;
    if (m_progress >= 1) {
        if (paintKeptRest(p, rect, face, accent, scale))
            return;
        // A card at rest is drawn again as its neighbours change (their
        // repaints and shadows reach its edge): kept once drawn twice.
        const QString key = QStringLiteral("flipcard %1 %2 %3 %4 %5 %6,%7,%8,%9")
                                .arg(from, m_shown)
                                .arg(int(face))
                                .arg(accent.rgba())
                                .arg(scale)
                                .arg(rect.x())
                                .arg(rect.y())
                                .arg(rect.width())
                                .arg(rect.height());
        kit::drawKept(p, key, rect, [&](QPainter& kp) {
            paintFaces(kp, rect, 1, from, m_shown, face, accent, scale);
        });
        return;
    }
    paintFaces(p, rect, m_progress, from, m_shown, face, accent, scale);
}

void FlipCard::paintFaces(QPainter& p, const QRectF& rect, double progress, const QString& from, const QString& to,
                          FlipFace face, const QColor& accent, double scale)
{
    paintLayers(p, rect, progress, from, to, face, accent, scale, true, true);
}

void FlipCard::paintTurning(QPainter& p, const QRectF& rect, FlipFace face, const QColor& accent, double scale) const
{
    const QString& from = m_previous.isEmpty() ? m_shown : m_previous;
    auto* picture = dynamic_cast<QImage*>(p.device());
    const QTransform device = p.deviceTransform();
    if (!picture || picture->format() != QImage::Format_ARGB32_Premultiplied || device.type() > QTransform::TxScale) {
        paintFaces(p, rect, m_progress, from, m_shown, face, accent, scale);
        return;
    }
    // The still layer (the new upper half, the seam, the old lower half) is
    // the same all through a flip: copied from the first frame's, exactly,
    // onto the picture still blank, then the flap drawn over it as before.
    const StillKey key{from, m_shown, rect, device, picture->size(), face, accent.rgba(), scale,
                       int(p.renderHints())};
    // On the GUI thread a fill of the card's height would go to Qt's thread
    // pool and be waited for: what is drawn once a flip is drawn as one
    // picture in the pool, and each frame's kept pictures are laid in bands.
    if (!keptFlip() || !(m_kept.front().key == key)) {
        const auto seen = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.key == key; });
        if (seen != m_kept.end())
            std::rotate(m_kept.begin(), seen, seen + 1);
        m_keptCurrent = seen != m_kept.end();
    }
    if (!m_keptCurrent) {
        // A digit new to this size is shaped here, where the font is loaded
        // once: a pool thread, new after each idle spell, would load it again.
        if (rect.height() > 0) {
            for (const QString* value : {&from, &m_shown})
                if (!value->isEmpty())
                    digitPath(rect.width(), rect.height(), *value);
        }
        kit::paintAsOnePicture(p, rect, [&](QPainter& pp) {
            paintLayers(pp, rect, m_progress, from, m_shown, face, accent, scale, true, false);
        });
        Kept made;
        made.key = key;
        made.still = picture->copy();
        made.still.setDevicePixelRatio(1); // laid down one to one
        made.usedAt = steadyMs();
        m_kept.insert(m_kept.begin(), std::move(made));
        if (m_kept.size() > keptFlips)
            m_kept.pop_back();
        m_keptCurrent = true;
    } else {
        m_kept.front().usedAt = steadyMs();
        bool invertible = false;
        const QTransform world = p.worldTransform().inverted(&invertible);
        const QTransform unscaled = invertible ? (world * device).inverted(&invertible) : QTransform();
        p.save();
        p.setClipping(false);
        p.setWorldTransform(unscaled);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), m_kept.front().still);
        p.restore();
    }
    if (!paintKeptFlap(p, rect, from, face, accent, scale))
        kit::paintAreaInBands(
            p, rect, [&] { paintLayers(p, rect, m_progress, from, m_shown, face, accent, scale, false, true); }, 24);
}

bool FlipCard::paintKeptRest(QPainter& p, const QRectF& rect, FlipFace face, const QColor& accent,
                             double scale) const
{
    // At rest the card is the still layer with the new lower half laid flat
    // over it, which the flip kept: laid down where they were drawn, up to
    // whole device pixels, they give the same card at its edges within a level.
    const Kept* kept = keptFlip();
    if (!kept || kept->still.isNull() || kept->halves[1].picture.isNull() || m_previous == m_shown || !p.device()
        || p.device()->devType() == QInternal::Picture)
        return false;
    const KeptHalf& lower = kept->halves[1];
    const StillKey& k = kept->key;
    const QTransform device = p.deviceTransform();
    if (k.from != m_previous || k.to != m_shown || k.rect != rect || k.face != face || k.accent != accent.rgba()
        || k.scale != scale || device.type() > QTransform::TxScale || device.m11() != k.device.m11()
        || device.m22() != k.device.m22())
        return false;
    const QPointF shift(device.dx() - k.device.dx(), device.dy() - k.device.dy());
    const QPoint whole = shift.toPoint();
    if (std::abs(shift.x() - whole.x()) > 1e-6 || std::abs(shift.y() - whole.y()) > 1e-6)
        return false;
    bool invertible = false;
    const QTransform world = p.worldTransform().inverted(&invertible);
    const QTransform unscaled = invertible ? (world * device).inverted(&invertible) : QTransform();
    if (!invertible)
        return false;
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(whole.x(), whole.y()) * unscaled);
    // Whole pictures at whole pixels: within each rectangle of the clip Qt
    // lays them down on this thread.
    kit::paintInBands(p, [&] {
        p.drawImage(QPointF(0, 0), kept->still);
        p.drawImage(QPointF(lower.origin), lower.picture);
    }, 0);
    p.restore();
    return true;
}

bool FlipCard::paintKeptFlap(QPainter& p, const QRectF& rect, const QString& from, FlipFace face,
                             const QColor& accent, double scale) const
{
    const double w = rect.width();
    const double h = rect.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return true;
    const FlipCardGeometry g = FlipCardGeometry::of(w, h, scale);
    const FlipFold fold = FlipFold::at(m_progress);
    const bool top = fold.showsTop;
    const QRectF window(0, top ? 0 : g.topHeight + g.seam, w, top ? g.topHeight : g.bottomHeight);
    if (!(window.height() > 0))
        return true;
    // Card points to device pixels, the flap flat.
    const QTransform local = QTransform::fromTranslate(rect.x(), rect.y()) * p.deviceTransform();
    Kept* kept = keptFlip();
    if (!kept)
        return false;
    KeptHalf& half = kept->halves[top ? 0 : 1];
    KeptHalf& outlineKept = kept->outline;
    if (half.picture.isNull()) {
        // The half as the flap shows it flat: drawn once a flip, its face,
        // shade and lip, without the tilt's shade, which each frame lays on.
        half.picture = atDevicePixels(local, window, p.renderHints(), half.origin, [&](QPainter& pp) {
            // Cut to the card as the card at rest is, which is then this half laid flat.
            pp.setClipPath(InsettableShape::continuousRoundedRect(QRectF(0, 0, w, h), g.radius), Qt::IntersectClip);
            paintHalf(pp, w, h, g, top ? from : m_shown, top, 0, FlipFaceColors::of(face, accent), false);
        });
        if (half.picture.isNull())
            return false;
    }
    const double angle = top ? fold.topAngle : fold.bottomAngle;
    const QTransform turn = FlipCardGeometry::turn(angle, top ? g.topHeight : g.topHeight + g.seam, w, h);
    const double tilt = std::abs(std::sin(angle * M_PI / 180));
    const int shade = tilt > 0.001 ? int(std::lround(std::min(1.0, 0.32 * tilt) * 255)) : 0;
    auto* out = dynamic_cast<QImage*>(p.device());
    if (out && out->isDetached() && !p.hasClipping() && p.opacity() == 1
        && p.compositionMode() == QPainter::CompositionMode_SourceOver) {
        // The outline is the card's at this placement whatever its digits.
        for (const Kept& other : m_kept) {
            const StillKey &a = other.key, &b = kept->key;
            if (!outlineKept.picture.isNull())
                break;
            if (!other.outline.picture.isNull() && a.rect == b.rect && a.device == b.device && a.size == b.size
                && a.scale == b.scale && a.hints == b.hints)
                outlineKept = other.outline;
        }
        if (outlineKept.picture.isNull()) {
            const QPainterPath outline = InsettableShape::continuousRoundedRect(QRectF(0, 0, w, h), g.radius);
            outlineKept.picture = atDevicePixels(local, QRectF(0, 0, w, h), p.renderHints(), outlineKept.origin,
                                                 [&](QPainter& pp) { pp.fillPath(outline, Qt::black); });
            if (outlineKept.picture.isNull())
                return true;
        }
        const QTransform turned = turn * local;
        const QTransform toDevice
            = QTransform::fromTranslate(half.origin.x(), half.origin.y()) * local.inverted() * turned;
        const QPointF flapRows(toDevice.map(QPointF(0, 0)).y(), toDevice.map(QPointF(0, half.picture.height())).y());
        const QPointF shadeRows(turned.map(QPointF(0, window.top())).y(), turned.map(QPointF(0, window.bottom())).y());
        if (layTurnedRows(*out, half.picture, toDevice, outlineKept.picture, outlineKept.origin, flapRows, shadeRows,
                          shade))
            return true;
    }
    bool invertible = false;
    const QTransform flat = local.inverted(&invertible);
    const QTransform toDevice = p.worldTransform().inverted(&invertible) * p.deviceTransform();
    const QTransform deviceToWorld = toDevice.inverted(&invertible);
    if (!invertible)
        return false;
    p.save();
    p.translate(rect.topLeft());
    // The card's outline clipped once; the bands, rectangles, cut it cheaply.
    p.setClipPath(InsettableShape::continuousRoundedRect(QRectF(0, 0, w, h), g.radius), Qt::IntersectClip);
    const QTransform turned = turn * p.worldTransform();
    // Kept pixels to the device, turned about the seam.
    const QTransform laid = QTransform::fromTranslate(half.origin.x(), half.origin.y()) * flat * turn * local
        * deviceToWorld;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    kit::paintAreaInBands(p, QRectF(0, 0, w, h), [&] {
        p.setWorldTransform(laid);
        p.drawImage(QPointF(0, 0), half.picture);
        p.setWorldTransform(turned);
        if (tilt > 0.001)
            p.fillRect(window, QColor(0, 0, 0, int(std::lround(std::min(1.0, 0.32 * tilt) * 255))));
    }, 24);
    p.restore();
    return true;
}

void FlipCard::paintLayers(QPainter& p, const QRectF& rect, double progress, const QString& from, const QString& to,
                           FlipFace face, const QColor& accent, double scale, bool still, bool flap)
{
    const double w = rect.width();
    const double h = rect.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const FlipCardGeometry g = FlipCardGeometry::of(w, h, scale);
    const FlipFold fold = FlipFold::at(progress);
    const FlipFaceColors colors = FlipFaceColors::of(face, accent);
    const bool resting = !(progress > 0 && progress < 1);

    p.save();
    p.translate(rect.topLeft());
    p.setClipPath(InsettableShape::continuousRoundedRect(QRectF(0, 0, w, h), g.radius), Qt::IntersectClip);
    // The still layer: the new upper half, the seam, the old lower half.
    if (still) {
        paintHalf(p, w, h, g, to, true, 0, colors, resting);
        p.fillRect(QRectF(0, g.topHeight, w, g.seam), colors.seam);
        paintHalf(p, w, h, g, from, false, 0, colors, resting);
    }
    if (!flap) {
        p.restore();
        return;
    }
    // The moving flap, turned about the seam.
    p.save();
    if (fold.showsTop) {
        p.setTransform(FlipCardGeometry::turn(fold.topAngle, g.topHeight, w, h), true);
        paintHalf(p, w, h, g, from, true, std::abs(std::sin(fold.topAngle * M_PI / 180)), colors, resting);
    } else {
        const double hinge = g.topHeight + g.seam;
        p.setTransform(FlipCardGeometry::turn(fold.bottomAngle, hinge, w, h), true);
        paintHalf(p, w, h, g, to, false, std::abs(std::sin(fold.bottomAngle * M_PI / 180)), colors, resting);
    }
    p.restore();
    p.restore();
}

} // namespace qv
