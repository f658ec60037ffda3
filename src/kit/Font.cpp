#include "kit/Font.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <cmath>
#include <memory>
#include <unordered_map>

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

struct Shaped {
    std::unique_ptr<QTextLayout> laid;
    qreal ascent = 0; // its one line's, asked once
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
        it = c.emplace(std::move(key), Shaped{std::move(laid), ascent}).first;
    }
    // The line itself, as QTextLayout::draw draws it without its walk over
    // selections and clip.
    const Shaped& shaped = it->second;
    shaped.laid->lineAt(0).draw(&painter, QPointF(baseline.x(), baseline.y() - shaped.ascent));
}

} // namespace qv::kit
