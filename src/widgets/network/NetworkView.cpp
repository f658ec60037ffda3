#include "widgets/network/NetworkView.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/Lanes.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/KeptLayers.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "time/TickCoordinator.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/network/NetworkOptions.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace qv {

using namespace kit;

namespace {

const QString kNetChart = QStringLiteral("chart");

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// Whether the `n` pixels at `row` (thirty-two or more) are all clear, where
// the processor has AVX2: thirty-two a step, the last step ending at the end.
__attribute__((target("avx2"))) bool clearEight(const QRgb* row, int n)
{
    const auto at = [row](int x) __attribute__((target("avx2"))) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    };
    __m256i ink = _mm256_or_si256(_mm256_or_si256(at(n - 32), at(n - 24)), _mm256_or_si256(at(n - 16), at(n - 8)));
    for (int x = 0; x + 32 <= n; x += 32)
        ink = _mm256_or_si256(ink, _mm256_or_si256(_mm256_or_si256(at(x), at(x + 8)), _mm256_or_si256(at(x + 16), at(x + 24))));
    return _mm256_testz_si256(ink, ink);
}
#endif

// The device pixels `bounds` covers, as far as `p` paints them (its picture
// and clip), where it paints raster pixels of a picture of 32 bits one to one,
// blending over at full opacity.
std::optional<QRect> pixelsPaintedUnder(const QPainter& p, const QRectF& bounds)
{
    QPaintDevice* device = p.device();
    const QPaintEngine* engine = p.paintEngine();
    if (!device || device->devType() != QInternal::Image || !engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    const auto* image = static_cast<const QImage*>(device);
    const QTransform toDevice = p.deviceTransform();
    if (image->format() != QImage::Format_ARGB32_Premultiplied || toDevice.type() > QTransform::TxScale
        || !toDevice.isInvertible() || !p.worldTransform().isInvertible() || p.opacity() != 1
        || p.compositionMode() != QPainter::CompositionMode_SourceOver || !std::isfinite(bounds.x())
        || !std::isfinite(bounds.y()) || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return std::nullopt;
    // A pixel round it: antialiasing reaches into the pixels the bounds touch.
    QRect pixels = toDevice.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1) & image->rect();
    if (const QRegion system = engine->systemClip(); !system.isEmpty()) {
        if (system.rectCount() != 1)
            return std::nullopt;
        pixels &= system.boundingRect();
    }
    if (p.hasClipping()) {
        // One rectangle at whole pixels: it only cuts whole pixels off.
        const QPainterPath clip = toDevice.map(p.clipPath());
        const QRectF b = clip.boundingRect();
        const QRect whole = b.toAlignedRect();
        const int n = clip.elementCount();
        if (n < 4 || n > 5 || QRectF(whole) != b)
            return std::nullopt;
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element e = clip.elementAt(i);
            if ((i == 0) != e.isMoveTo() || !(e.isMoveTo() || e.isLineTo()) || !(e.x == b.left() || e.x == b.right())
                || !(e.y == b.top() || e.y == b.bottom()))
                return std::nullopt;
        }
        pixels &= whole;
    }
    if (pixels.isEmpty())
        return std::nullopt;
    return pixels;
}

// pixelsPaintedUnder where they are all clear: there a picture copied in
// place of a drawing leaves the very pixels the drawing would.
std::optional<QRect> clearPixelsUnder(const QPainter& p, const QRectF& bounds)
{
    const std::optional<QRect> painted = pixelsPaintedUnder(p, bounds);
    if (!painted)
        return std::nullopt;
    const QRect pixels = *painted;
    const auto* image = static_cast<const QImage*>(p.device());
    const uchar* bits = image->constBits();
    const qsizetype stride = image->bytesPerLine();
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    if (pixels.width() >= 32 && kit::hasEightLanes()) {
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            if (!clearEight(reinterpret_cast<const QRgb*>(bits + y * stride) + pixels.left(), pixels.width()))
                return std::nullopt;
        return pixels;
    }
#endif
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(bits + y * stride) + pixels.left();
        int x = 0;
#if defined(__SSE2__)
        __m128i ink = _mm_setzero_si128();
        for (; x + 8 <= pixels.width(); x += 8)
            ink = _mm_or_si128(ink, _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4))));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(ink, _mm_setzero_si128())) != 0xffff)
            return std::nullopt;
#endif
        QRgb any = 0;
        for (; x < pixels.width(); ++x)
            any |= row[x];
        if (any)
            return std::nullopt;
    }
    return pixels;
}

} // namespace

// The chart's well and dashed grid, and the icons beside the title and the
// rates, are the same reading after reading: what each left on clear pixels
// is kept, and laid again as one copy where it is drawn onto clear pixels
// (the tile's picture, its shadow's mask), in place of its fills one by one.
// Painted in the pool: one paint of a tile at a time, but on any thread.
struct NetworkStills {
    struct Still {
        QString key;
        QTransform toPicture; // the device transform less the picture's whole-pixel place
        QPainter::RenderHints hints;
        QImage picture;
    };
    static constexpr size_t kStills = 8; // the well and a few icons
    std::mutex lock;
    std::vector<Still> kept; // the newest first
    // The newest pair's dots (received, sent): the two places each was last
    // drawn at (a shadow's mask and the content paint it in turn), with its
    // picture once it stood at one of them again.
    struct Dot {
        QRgb colour = 0;
        QTransform toPicture; // as a still's
        QPainter::RenderHints hints;
        QImage picture;
    };
    std::array<std::array<Dot, 2>, 2> dots;
    std::atomic<int> wellLays = 0, iconLays = 0, dotLays = 0; // how many times a picture was laid (tests)

    // Draws `draw` inside `bounds` (all it paints lies there), or lays what
    // it last left there under the key `drawn`. `copies`: the kept layers
    // `draw` paints, where it is kept only once it copied them all.
    void paint(QPainter& p, const QRectF& bounds, const QString& drawn, std::optional<int> copies,
               const std::function<void(QPainter&)>& draw)
    {
        const std::optional<QRect> pixels = clearPixelsUnder(p, bounds);
        if (!pixels) {
            draw(p);
            return;
        }
        const QTransform wanted = p.deviceTransform() * QTransform::fromTranslate(-pixels->x(), -pixels->y());
        const std::lock_guard<std::mutex> held(lock);
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const Still& s) { return s.key == drawn; });
        if (found != kept.end() && found->picture.size() == pixels->size() && found->toPicture == wanted
            && found->hints == p.renderHints()) {
            // The pixels below are clear: a copy of them is the blend. Written
            // where the painter writes (its picture, within its clips), as
            // Qt's copy one to one in the source mode would write them.
            const auto* image = static_cast<const QImage*>(p.device());
            auto* bits = const_cast<uchar*>(image->constBits());
            const qsizetype stride = image->bytesPerLine();
            for (int y = 0; y < pixels->height(); ++y)
                std::memcpy(bits + (pixels->y() + y) * stride + qsizetype(pixels->x()) * 4, found->picture.constScanLine(y),
                            size_t(pixels->width()) * 4);
            ++(copies ? wellLays : iconLays);
            return;
        }
        if (found != kept.end())
            kept.erase(found);
        const int before = keptLayerCopies();
        p.save();
        draw(p);
        p.restore();
        // Kept only as the layers' copies left it: a first paint in place
        // rounds a level apart here and there.
        if (!copies || keptLayerCopies() - before == *copies) {
            kept.insert(kept.begin(), Still{drawn, wanted, p.renderHints(),
                                            static_cast<const QImage*>(p.device())->copy(*pixels)});
            if (kept.size() > kStills)
                kept.pop_back();
        }
    }

    // Draws the dot `draw` paints round the painter's origin, within `reach`
    // of it, over whatever lies below. Where it stands where it stood before,
    // its picture drawn onto clear pixels is blended there as Qt's
    // source-over blends its fill: one fill, each pixel blended once.
    void paintDot(QPainter& p, int slot, qreal reach, QRgb colour, const std::function<void(QPainter&)>& draw)
    {
        const QTransform device = p.deviceTransform();
        const QRectF bounds(-reach, -reach, 2 * reach, 2 * reach);
        // A pixel round it: antialiasing reaches into the pixels the bounds touch.
        const QRect pixels = device.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
        const QTransform wanted = device * QTransform::fromTranslate(-pixels.x(), -pixels.y());
        std::unique_lock<std::mutex> held(lock);
        auto& places = dots[size_t(slot)]; // the newest first
        const auto here = [&](const Dot& d) { return d.colour == colour && d.toPicture == wanted && d.hints == p.renderHints(); };
        if (!here(places[0]) && here(places[1]))
            std::swap(places[0], places[1]);
        if (!here(places[0])) {
            // Moved (a busy second): drawn in place, its place kept in mind.
            places[1] = std::move(places[0]);
            places[0] = Dot{colour, wanted, p.renderHints(), QImage()};
            held.unlock();
            draw(p);
            return;
        }
        Dot& dot = places[0];
        const std::optional<QRect> onto = pixelsPaintedUnder(p, bounds);
        if (!onto) {
            held.unlock();
            draw(p);
            return;
        }
        if (dot.picture.size() != pixels.size()) {
            dot.picture = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            dot.picture.fill(Qt::transparent);
            QPainter cp(&dot.picture);
            cp.setRenderHints(p.renderHints());
            cp.setTransform(wanted);
            draw(cp);
        }
        const auto* image = static_cast<const QImage*>(p.device());
        auto* bits = const_cast<uchar*>(image->constBits());
        const qsizetype stride = image->bytesPerLine();
        const QRect laid = *onto & pixels;
        for (int y = laid.top(); y <= laid.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
            const auto* from = reinterpret_cast<const QRgb*>(dot.picture.constScanLine(y - pixels.y())) - pixels.x();
            for (int x = laid.left(); x <= laid.right(); ++x) {
                const QRgb s = from[x];
                if (s == 0)
                    continue;
                const uint a = qAlpha(s);
                row[x] = a == 255 ? s : s + kit::byteMul(row[x], 255 - a);
            }
        }
        ++dotLays;
    }
};

namespace {

// Draws `draw` through `stills` where the layout has them (a live tile's), else in place.
void paintStill(const std::shared_ptr<NetworkStills>& stills, QPainter& p, const QRectF& bounds, const QString& key,
                const std::function<void(QPainter&)>& draw)
{
    if (stills)
        stills->paint(p, bounds, key, std::nullopt, draw);
    else
        draw(p);
}

struct NetLayout {
    WidgetSize size;
    Theme theme;
    bool keepPicked = false;
    QColor downTint, upTint;
    bool bits = false;
    NetworkWidget::Pair rates;
    QVector<NetworkWidget::Pair> history;
    std::optional<QString> address; // drawn when set
    std::optional<int> ago;
    double scale = 2;
    // The pairs the chart draws, read as it paints: a tick that changes only
    // them sets them without laying the body out again.
    std::shared_ptr<QVector<NetworkWidget::Pair>> series;
    std::shared_ptr<NetworkStills> stills;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor ink(const QColor& tint) const
    {
        return theme.labelInk(ThemeColor::fromQColor(tint), keepPicked).toQColor();
    }

    View rate(bool down, bool big) const
    {
        const auto [number, unit] = NetworkWidget::format(down ? rates.d : rates.u, bits);
        const QColor tint = down ? downTint : upTint;
        const QColor glyphInk = ink(tint);
        const double plate = big ? 20 : 16, glyph = big ? 10 : 8;
        const QString symbol = down ? QStringLiteral("arrow.down") : QStringLiteral("arrow.up");
        const double dpr = scale;
        const auto kept = stills;
        View icon = Canvas([=](QPainter& p, const QRectF& r) {
                        const double g = glyph * SymbolLibrary::kBoxPerPoint;
                        const QRectF box(r.center().x() - g / 2, r.center().y() - g / 2, g, g);
                        const auto draw = [&](QPainter& q) {
                            PlateMaterial{InsettableShape::circle(), QBrush(TileTheme::withOpacity(tint, 0.18)), true, 1, 1, dpr, true}
                                .paint(q, r.size());
                            Symbol3DPictures::paint(q, symbol, glyph, box, QBrush(glyphInk));
                        };
                        const QString key = kit::keptKey(QLatin1StringView("netrate|"), down, dpr, tint.rgba(), glyphInk.rgba(), g,
                                                         r.x(), r.y(), r.width(), r.height());
                        // The plate's rim and depth reach a little past its frame.
                        paintStill(kept, p, (r | box).adjusted(-3, -3, 3, 3), key, draw);
                    }).frame(plate, plate);
        const QString id = down ? QStringLiteral("down") : QStringLiteral("up");
        return HStack({icon,
                       Text(number)
                           .font(Font::system(big ? 24 : 16, Weight::Semibold, Design::Rounded))
                           .foreground(primary())
                           .id(id + QStringLiteral(".number")),
                       Text(unit)
                           .font(Font::system(big ? 10 : 8.5, Weight::Semibold))
                           .foreground(secondary())
                           .padding(Edge::Leading, -1)
                           .id(id + QStringLiteral(".unit"))})
            .spacing(big ? 6 : 5)
            .lineLimit(1)
            // A narrow tile shrinks the texts rather than cutting the unit off.
            .minimumScaleFactor(0.6)
            .id(id);
    }

    View addressText(double pointSize) const
    {
        return Text(*address)
            .font(Font::system(pointSize, Weight::Medium, Design::Monospaced))
            .foreground(secondary())
            .lineLimit(1)
            .fixedSize()
            .id(QStringLiteral("ip"));
    }

    View header(double labelSize, double addressSize) const
    {
        const QColor sec = secondary();
        const double g = labelSize * SymbolLibrary::kBoxPerPoint;
        const auto kept = stills;
        Views row{Canvas([=](QPainter& p, const QRectF& r) {
                      const QRectF box(r.center().x() - g / 2, r.center().y() - g / 2, g, g);
                      const QString key = kit::keptKey(QLatin1StringView("nettitle|"), sec.rgba(), g, r.x(), r.y(), r.width(), r.height());
                      paintStill(kept, p, (r | box).adjusted(-3, -3, 3, 3), key, [&](QPainter& q) {
                          SymbolLibrary::instance().draw(q, QStringLiteral("network"), box, QBrush(sec));
                      });
                  }).frame(labelSize + 2, labelSize + 2),
                  Text(L(QStringLiteral("network.title"), QStringLiteral("Network")))
                      .font(Font::system(labelSize, Weight::Semibold))
                      .foreground(sec)
                      .lineLimit(1)
                      .id(QStringLiteral("title")),
                  Spacer(6)};
        if (address)
            row.push_back(addressText(addressSize));
        return HStack(row).spacing(6);
    }

    View peakLabel(bool down) const
    {
        const NetworkWidget::Pair peak = NetworkWidget::peaks(history);
        const QColor tint = down ? downTint : upTint;
        const double g = 8 * SymbolLibrary::kBoxPerPoint;
        const QString symbol = down ? QStringLiteral("arrow.down") : QStringLiteral("arrow.up");
        const auto kept = stills;
        return HStack({Canvas([=](QPainter& p, const QRectF& r) {
                           const QRectF box(r.center().x() - g / 2, r.center().y() - g / 2, g, g);
                           const QString key =
                               kit::keptKey(QLatin1StringView("netpeak|"), down, tint.rgba(), g, r.x(), r.y(), r.width(), r.height());
                           paintStill(kept, p, (r | box).adjusted(-3, -3, 3, 3), key,
                                      [&](QPainter& q) { SymbolLibrary::instance().draw(q, symbol, box, QBrush(tint)); });
                       }).frame(9, 9),
                       Text(L(QStringLiteral("network.peak"), QStringLiteral("peak")))
                           .font(Font::system(8.5))
                           .foreground(TileTheme::quietInk(theme, secondary(), 0.85, keepPicked)),
                       Text(NetworkWidget::formatJoined(down ? peak.d : peak.u, bits))
                           .font(Font::system(9.5, Weight::Semibold, Design::Monospaced))
                           .foreground(primary())
                           .id(down ? QStringLiteral("peak.down") : QStringLiteral("peak.up"))})
            .spacing(4)
            .lineLimit(1);
    }

    View chart(double corner) const
    {
        const auto pairs = series ? series : std::make_shared<QVector<NetworkWidget::Pair>>(history);
        const QColor sec = secondary(), prim = primary();
        const QColor dTint = downTint, uTint = upTint;
        const QColor dLine = TileTheme::mix(ink(downTint), downTint, 0.65);
        const QColor uLine = TileTheme::mix(ink(upTint), upTint, 0.65);
        const auto hover = ago;
        const bool inBits = bits;
        const double dpr = scale;
        const auto kept = stills ? stills : std::make_shared<NetworkStills>();
        // Inset by the well's outset, so that the well stays inside the tile's content.
        return Canvas([=](QPainter& p, const QRectF& frame) {
                   const auto draw = [&](QPainter& q) {
                       const QRectF well = ChartWell::wellRect(frame);
                       const bool grid = NetworkChart::drawsSeries(*pairs);
                       const QString key = kit::keptKey(QLatin1StringView("netwell|"), corner, dpr, grid, frame.x(), frame.y(),
                                                        frame.width(), frame.height(), sec.rgba());
                       kept->paint(q, well, key, grid ? 2 : 1, [&](QPainter& b) {
                           ChartWell{corner, dpr}.paint(b, well);
                           if (grid)
                               NetworkChart::paintGrid(b, frame, sec);
                       });
                       NetworkChart::paintSeries(q, frame, *pairs, {sec, prim, dTint, uTint, dLine, uLine}, hover, inBits, kept.get());
                   };
                   // The body's shadow paints the chart into its mask first: there
                   // through 32-bit pixels, where the kept well and strokes copy.
                   // The readout's text keeps to the mask's own blends.
                   if (hover)
                       draw(p);
                   else
                       kit::drawOntoClearMask(p, ChartWell::wellRect(frame), draw);
               })
            .id(kNetChart)
            .padding(ChartWell::outset);
    }

    View body() const
    {
        using S = WidgetSize;
        const QColor shade = QColor::fromRgbF(0, 0, 0, 1);
        switch (size) {
        case S::small:
            return VStack({rate(true, false), rate(false, false),
                           chart(6).padding(Edge::Top, 3).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
                .alignment(HAlign::Leading)
                .spacing(5)
                .padding(Edge::Top, 2)
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
        case S::banner: {
            Views row{VStack({rate(true, false), rate(false, false)}).alignment(HAlign::Leading).spacing(5),
                      chart(8).frame({.maxWidth = kInfinity, .minHeight = 50 + 2 * ChartWell::outset, .maxHeight = 50 + 2 * ChartWell::outset})};
            if (address)
                row.push_back(addressText(9));
            return HStack(row).spacing(14).shadow(TileTheme::withOpacity(shade, 0.25), 2, 0, 1);
        }
        case S::large:
            return VStack({header(11, 9), HStack({rate(true, false), rate(false, false), Spacer(0)}).spacing(10),
                           chart(8).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
                .alignment(HAlign::Leading)
                .spacing(8)
                .shadow(TileTheme::withOpacity(shade, 0.22), 2, 0, 1);
        case S::wideTall:
        case S::huge:
        case S::panorama:
        case S::grand:
        case S::extraLarge:
            return VStack({header(11.5, 9.5), HStack({rate(true, true), rate(false, true), Spacer(0)}).spacing(20),
                           chart(8).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                           HStack({peakLabel(true), peakLabel(false), Spacer(0)}).spacing(14)})
                .alignment(HAlign::Leading)
                .spacing(9)
                .shadow(TileTheme::withOpacity(shade, 0.22), 2, 0, 1);
        default:
            return HStack({VStack({rate(true, false), rate(false, false)}).alignment(HAlign::Leading).spacing(6), Spacer(0),
                           chart(8).frame(78 + 2 * ChartWell::outset, 46 + 2 * ChartWell::outset)})
                .spacing(12)
                .shadow(TileTheme::withOpacity(shade, 0.25), 2, 0, 1);
        }
    }
};

} // namespace

NetworkView::NetworkView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setMouseTracking(true);
    setPaintsInPool(true);
    readOptions();
    restartSampling();
    followClock();
    relayout();
}

NetworkView::~NetworkView() = default;

int NetworkView::backdropCopies() const
{
    return m_stills ? m_stills->wellLays.load() : 0;
}

int NetworkView::iconCopies() const
{
    return m_stills ? m_stills->iconLays.load() : 0;
}

int NetworkView::dotCopies() const
{
    return m_stills ? m_stills->dotLays.load() : 0;
}

void NetworkView::setEnvironment(const ViewEnvironment& environment)
{
    const bool clockChanged = environment.tickerReference != m_env.tickerReference;
    m_env = environment;
    m_joined = {}; // a new language writes numbers its own way
    readOptions();
    restartSampling();
    if (clockChanged)
        followClock();
    relayout();
}

void NetworkView::readOptions()
{
    const WidgetInstance* i = instance();
    m_choice = NetworkWidget::interfaceChoice(NetworkOptions::interface().stored(i));
    m_bits = NetworkOptions::unit().stored(i) == QStringLiteral("bits");
    m_showsIP = NetworkOptions::ip().stored(i) != QStringLiteral("hide");
    m_seed = NetworkOptions::hoverAgo().wholeNumber(i);
}

void NetworkView::restartSampling()
{
    const std::optional<QString> identity = live() ? std::optional<QString>(m_choice.identity()) : std::nullopt;
    if (identity == m_identity && (m_rates.last || !identity))
        return;
    m_identity = identity;
    m_rates.reset();
    m_ip.reset();
    m_hoverAgo.reset();
    if (!identity || m_choice.kind == NetworkWidget::Choice::Kind::refused)
        return;
    m_rates.take(NetworkReader::sharedSample(m_choice.readerArgument()));
    m_ip = NetworkReader::sharedLocalIPv4(m_choice.readerArgument());
}

void NetworkView::followClock()
{
    disconnect(m_tick);
    m_tick = TickCoordinator::orDetached(m_env.tickerReference).subscribe(this, [this](const QDateTime&) { tick(); });
}

void NetworkView::tick()
{
    if (!live() || m_choice.kind == NetworkWidget::Choice::Kind::refused)
        return;
    tick(NetworkReader::sharedSample(m_choice.readerArgument()));
}

void NetworkView::tick(const NetSample& sample)
{
    if (!live() || m_choice.kind == NetworkWidget::Choice::Kind::refused)
        return;
    ++m_samples;
    const Shown before = m_shown ? *m_shown : shown();
    std::array<QRect, kTickParts> was;
    for (int i = 0; i < kTickParts; ++i)
        was[size_t(i)] = partArea(i);
    m_rates.take(sample);
    m_ip = NetworkReader::sharedLocalIPv4(m_choice.readerArgument());
    const Shown now = shown();
    // A quiet second (no traffic, the same peaks) lays out and repaints nothing.
    if (now == before) {
        m_tickArea = QRect();
        m_shown = now;
        return;
    }
    if (before.address == now.address && before.rates == now.rates && before.peaks == now.peaks && before.ago == now.ago) {
        // Only the chart moved on: its frame stays, so it is drawn from the
        // new pairs without laying the body out.
        *m_chartSeries = shownHistory();
        m_shown = now;
        m_tickArea = partArea(1);
        if (!m_tickArea.isEmpty())
            update(m_tickArea);
        return;
    }
    // New numbers (the same address and readout) change the kept body's texts in place.
    if (before.address != now.address || before.ago != now.ago || !retextRates())
        relayout();
    m_shown = now;
    // Only the parts whose texts, chart or place changed.
    QRegion changed;
    if (before.address != now.address) {
        changed = rect(); // the header's texts may take other widths
    } else {
        const bool differs[kTickParts] = {before.rates != now.rates, before.chart != now.chart || before.ago != now.ago,
                                          false, before.peaks != now.peaks};
        for (int i = 0; i < kTickParts; ++i) {
            const QRect area = partArea(i);
            if (differs[i] || area != was[size_t(i)])
                changed += area | was[size_t(i)];
        }
    }
    m_tickArea = changed.boundingRect();
    if (!changed.isEmpty())
        update(changed.boundingRect());
}

bool NetworkView::retextRates()
{
    if (!m_chartSeries)
        return false;
    const NetworkWidget::Pair rates = shownRates(), peaks = NetworkWidget::peaks(shownHistory());
    const auto [downNumber, downUnit] = NetworkWidget::format(rates.d, m_bits);
    const auto [upNumber, upUnit] = NetworkWidget::format(rates.u, m_bits);
    std::vector<kit::Layout::TextEdit> edits{{QStringLiteral("down.number"), downNumber},
                                             {QStringLiteral("down.unit"), downUnit},
                                             {QStringLiteral("up.number"), upNumber},
                                             {QStringLiteral("up.unit"), upUnit},
                                             {QStringLiteral("peak.down"), joined(2, peaks.d)},
                                             {QStringLiteral("peak.up"), joined(3, peaks.u)}};
    if (!m_layout.setTexts(edits))
        return false;
    // The layout may keep a text's old lines where it takes the new one for
    // the old (a rate falling back to what the other reads): then laid out anew.
    for (const auto& [id, text] : edits)
        if (m_layout.frame(id) && m_layout.textLines(id).join(QString()) != text)
            return false;
    *m_chartSeries = shownHistory();
    return true;
}

NetworkView::Shown NetworkView::shown() const
{
    const NetworkWidget::Pair rates = shownRates(), peaks = NetworkWidget::peaks(shownHistory());
    const auto& history = shownHistory();
    const std::optional<int> ago = readoutAgo();
    // Fewer than two pairs draw no chart, and a quiet minute (every pair
    // zero) the same flat lines however many pairs it has, unless a readout
    // stands over one of them.
    QVector<NetworkWidget::Pair> chart;
    if (history.size() < 2)
        chart = {};
    else if (!ago && std::all_of(history.begin(), history.end(), [](const auto& p) { return p.d == 0 && p.u == 0; }))
        chart = {NetworkWidget::Pair{}, NetworkWidget::Pair{}};
    else
        chart = history;
    return {{joined(0, rates.d), joined(1, rates.u)}, chart, ago, shownAddress(), {joined(2, peaks.d), joined(3, peaks.u)}};
}

QString NetworkView::joined(int slot, double bytesPerSecond) const
{
    Joined& j = m_joined[size_t(slot)];
    if (j.text.isNull() || j.value != bytesPerSecond || j.bits != m_bits)
        j = {bytesPerSecond, m_bits, NetworkWidget::formatJoined(bytesPerSecond, m_bits)};
    return j.text;
}

const QVector<NetworkWidget::Pair>& NetworkView::shownHistory() const
{
    return live() ? m_rates.history : NetworkWidget::exampleHistory();
}

NetworkWidget::Pair NetworkView::shownRates() const
{
    if (live())
        return {m_rates.down, m_rates.up};
    const auto& example = NetworkWidget::exampleHistory();
    return example.isEmpty() ? NetworkWidget::Pair{} : example.last();
}

std::optional<QString> NetworkView::shownAddress() const
{
    if (!m_showsIP)
        return std::nullopt;
    return live() ? m_ip : std::optional<QString>(QStringLiteral("192.0.2.42"));
}

std::optional<int> NetworkView::readoutAgo() const
{
    const int n = int(shownHistory().size());
    if (n < 2)
        return std::nullopt;
    if (m_hoverAgo)
        return *m_hoverAgo <= n - 1 ? m_hoverAgo : std::nullopt;
    return m_env.snapshotMode ? NetworkWidget::seededAgo(m_seed, n) : std::nullopt;
}

void NetworkView::hoverAt(std::optional<double> chartX)
{
    const auto chart = m_layout.frame(kNetChart);
    std::optional<int> ago;
    if (chartX && chart)
        ago = NetworkWidget::agoAt(*chartX, chart->width(), int(shownHistory().size()));
    if (ago == m_hoverAgo)
        return;
    m_hoverAgo = ago;
    relayout();
    if (chart)
        update(chart->adjusted(-4, -4, 4, 4).toAlignedRect());
}

void NetworkView::mouseMoveEvent(QMouseEvent* event)
{
    const auto chart = m_layout.frame(kNetChart);
    if (chart && chart->contains(event->position()))
        hoverAt(event->position().x() - chart->left());
    else
        hoverAt(std::nullopt);
    TileView::mouseMoveEvent(event);
}

void NetworkView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    hoverAt(std::nullopt);
}

void NetworkView::resizeEvent(QResizeEvent* event)
{
    TileView::resizeEvent(event);
    relayout();
}

QRect NetworkView::partArea(int part) const
{
    static const QStringList ids[kTickParts] = {{QStringLiteral("down"), QStringLiteral("up")},
                                                {kNetChart},
                                                {QStringLiteral("ip")},
                                                {QStringLiteral("peak.down"), QStringLiteral("peak.up")}};
    QRectF area;
    for (const QString& id : ids[part])
        if (const auto f = m_layout.frame(id))
            area |= *f;
    if (area.isEmpty())
        return {};
    // The chart's well and the text shadows reach a little past their frames.
    return area.adjusted(-ChartWell::outset - 3, -ChartWell::outset - 3, ChartWell::outset + 3, ChartWell::outset + 3)
        .toAlignedRect();
}

void NetworkView::relayout()
{
    m_shown.reset();
    NetLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    const std::optional<Theme> widgetTheme = m_env.widgetTheme;
    l.downTint = m_env.themeStore ? m_env.themeStore->tint(NetworkWidget::downColor(), 0, widgetTheme ? &*widgetTheme : nullptr)
                                  : NetworkWidget::downColor();
    l.upTint = m_env.themeStore ? m_env.themeStore->tint(NetworkWidget::upColor(), 2, widgetTheme ? &*widgetTheme : nullptr)
                                : NetworkWidget::upColor();
    l.bits = m_bits;
    l.rates = shownRates();
    l.history = shownHistory();
    l.address = shownAddress();
    l.ago = readoutAgo();
    l.scale = devicePixelRatioF();
    // A new one: a body laid out before (a picture of it) keeps its own.
    m_chartSeries = std::make_shared<QVector<NetworkWidget::Pair>>(l.history);
    l.series = m_chartSeries;
    if (!m_stills)
        m_stills = std::make_shared<NetworkStills>();
    l.stills = m_stills;
    ++m_layouts;
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    m_layout.run(l.body().frame(w, h), size());
}

// The chart: two filled series on a dashed grid, with the readout bubble.
void NetworkChart::paint(QPainter& p, const QRectF& frame, const QVector<NetworkWidget::Pair>& series, const Colors& c,
                         std::optional<int> ago, bool bits)
{
    if (!drawsSeries(series))
        return;
    paintGrid(p, frame, c.secondary);
    paintSeries(p, frame, series, c, ago, bits);
}

void NetworkChart::paintGrid(QPainter& p, const QRectF& frame, const QColor& secondary)
{
    const double w = frame.width(), h = frame.height();
    p.save();
    p.translate(frame.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    QPen grid(TileTheme::withOpacity(secondary, 0.24), 0.6, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    grid.setDashPattern({2 / 0.6, 3 / 0.6});
    // The dashes never overlap: copied from a kept picture they give the
    // levels they give stroked in place, reading after reading.
    const QColor gridColour = grid.color();
    paintKeptLayers(p, kit::keptKey(QLatin1StringView("netgrid|"), w, h, gridColour.rgba()), QRectF(0, 0, w, h).adjusted(-1, -1, 1, 1),
                    {{[&](QPainter& layer) {
                        kit::drawAsOnMask(layer, [&](QPainter& q) {
                            q.setPen(grid);
                            for (double f : {0.25, 0.5, 0.75})
                                q.drawLine(QPointF(0, f * h), QPointF(w, f * h));
                        });
                    }}});
    p.restore();
}

void NetworkChart::paintSeries(QPainter& p, const QRectF& frame, const QVector<NetworkWidget::Pair>& series, const Colors& c,
                               std::optional<int> ago, bool bits, NetworkStills* stills)
{
    const int n = int(series.size());
    if (!drawsSeries(series))
        return;
    const double w = frame.width(), h = frame.height();
    double top = 1;
    for (const auto& s : series)
        top = std::max({top, s.d, s.u});
    p.save();
    p.translate(frame.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    const auto drawSeries = [&](bool down) {
        QPainterPath line;
        line.reserve(n);
        for (int j = 0; j < n; ++j) {
            const QPointF pt(NetworkWidget::pointX(j, n, w), NetworkWidget::pointY(down ? series[j].d : series[j].u, top, h));
            j == 0 ? line.moveTo(pt) : line.lineTo(pt);
        }
        QPainterPath area = line;
        area.lineTo(NetworkWidget::pointX(n - 1, n, w), h);
        area.lineTo(NetworkWidget::pointX(0, n, w), h);
        area.closeSubpath();
        const QColor tint = down ? c.downTint : c.upTint;
        QLinearGradient fade(0, 0, 0, h);
        fade.setColorAt(0, TileTheme::withOpacity(tint, down ? 0.38 : 0.14));
        fade.setColorAt(1, TileTheme::withOpacity(tint, 0));
        kit::fillKept(p, area, fade);
        QPen pen(down ? c.downLine : c.upLine, down ? 1.8 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (!down)
            pen.setDashPattern({4 / 1.5, 3 / 1.5});
        // The body's shadow paints the chart into its mask first: the line is
        // stroked once for both.
        kit::strokeKept(p, line, pen);
        const QColor dot = c.primary;
        const auto drawDot = [down, dot](QPainter& q) {
            if (down) {
                q.setPen(Qt::NoPen);
                q.setBrush(dot);
            } else {
                q.setPen(QPen(dot, 1.2));
                q.setBrush(Qt::NoBrush);
            }
            q.drawEllipse(QPointF(), 2, 2);
        };
        // Drawn round its place: after a burst a quiet tail leaves it at
        // the foot, second after second.
        const QTransform chart = p.transform();
        p.translate(line.currentPosition());
        if (stills)
            stills->paintDot(p, down ? 0 : 1, 3, dot.rgba(), drawDot);
        else
            drawDot(p);
        p.setTransform(chart);
    };
    drawSeries(true);
    drawSeries(false);
    if (ago && *ago >= 0 && *ago <= n - 1) {
        const int index = n - 1 - *ago;
        const double x = NetworkWidget::pointX(index, n, w);
        p.fillRect(QRectF(x - 0.5, 0, 1, h), TileTheme::withOpacity(c.primary, 0.5));
        const auto texts = NetworkChart::readout(series[index], *ago, bits);
        const QFont font = drawnFont(8.5, QFont::Bold);
        const QFontMetricsF fm(font);
        const double gap = 4;
        double width = 10 + 2 * gap;
        for (const QString& t : texts)
            width += fm.horizontalAdvance(t);
        const double height = fm.height() + 3;
        // Kept inside the chart where it fits.
        double centre = NetworkWidget::bubbleX(x, w);
        if (width <= w)
            centre = std::clamp(centre, width / 2, w - width / 2);
        const QRectF bubble(centre - width / 2, 8 - height / 2, width, height);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.6f));
        p.drawRoundedRect(bubble, height / 2, height / 2);
        p.setFont(font);
        double at = bubble.left() + 5;
        const QColor colors[] = {c.downTint, c.upTint, QColor::fromRgbF(1, 1, 1, 0.75f)};
        for (int i = 0; i < 3; ++i) {
            p.setPen(colors[i]);
            const double tw = fm.horizontalAdvance(texts[i]);
            p.drawText(QRectF(at, bubble.top(), tw + 1, bubble.height()), Qt::AlignVCenter | Qt::AlignLeft, texts[i]);
            at += tw + gap;
        }
    }
    p.restore();
}

QStringList NetworkChart::readout(const NetworkWidget::Pair& pair, int ago, bool bits)
{
    const QString age = ago == 0 ? L(QStringLiteral("network.now"), QStringLiteral("now"))
                                 : L(QStringLiteral("network.ago"), QStringLiteral("%d s ago"), ago);
    return {QStringLiteral("\u2193 ") + NetworkWidget::formatJoined(pair.d, bits),
            QStringLiteral("\u2191 ") + NetworkWidget::formatJoined(pair.u, bits), age};
}

} // namespace qv
