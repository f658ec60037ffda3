#include "host/GlassPaint.h"
#include "host/GlassTileBackground.h"
#include "host/GlassTileModifier.h"
#include "host/TileContentShadow.h"
#include "host/WidgetHostView.h"
#include "kit/Drawing.h"
#include "host/WidgetWallpaper.h"
#include "model/WidgetRegistry.h"
#include "look/ThemeStore.h"
#include "../BenchThemes.h"

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace qv;

// Qt's own blur, the one its drop shadow uses.
void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly, int transposed);

namespace {

// One tile drawn into an image at scale 2, the way captures draw it.
void drawTile(benchmark::State& state, WidgetSize size, bool liquid, double strength = 0.5)
{
    class Space : public QWidget {
    public:
        Space() { setProperty("qvCoordinateSpace", QStringLiteral("bench")); }
    } space;
    space.resize(900, 700);
    ViewEnvironment env;
    env.snapshotMode = true;
    env.themeStore = &bench::themes();
    env.glassStrengthOverride = strength;
    env.glassLiquidOverride = liquid;
    env.liquidBackdrop = WidgetWallpaper::liquidSource(QSizeF(900, 700), QStringLiteral("bench"), false);
    WidgetInstance instance(QUuid::createUuid(), QStringLiteral("nosuchwidget"), size);
    WidgetHostView host(instance, false, env, &space);
    host.setGeometry(QRect(QPoint(40, 40), host.sizeHint()));
    QImage image(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    host.render(&image); // warms the liquid cache and the shadow masks
    for (auto _ : state) {
        image.fill(Qt::transparent);
        host.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_SmallTileFrosted(benchmark::State& s) { drawTile(s, WidgetSize::small, false); }
void BM_SmallTileLiquid(benchmark::State& s) { drawTile(s, WidgetSize::small, true); }
void BM_LargeTileFrosted(benchmark::State& s) { drawTile(s, WidgetSize::huge, false); }
void BM_LargeTileLiquid(benchmark::State& s) { drawTile(s, WidgetSize::huge, true); }
// Opaque glass casts no content shadow: the cost of the glass alone.
void BM_LargeTileSolid(benchmark::State& s) { drawTile(s, WidgetSize::huge, false, 1.0); }

// The tile shadow comes from a cached mask: repeated paints blur nothing.
void BM_TileShadowCachedMask(benchmark::State& state)
{
    QImage image(500, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QRectF rect(40, 40, 204, 204);
    const QPainterPath shape = kit::continuousRoundedRect(rect, 18);
    kit::drawShapeShadow(painter, shape, QColor(0, 0, 0, 50), 6, QPointF(0, 3), 42);
    const int before = kit::shadowCacheSize();
    for (auto _ : state)
        kit::drawShapeShadow(painter, shape, QColor(0, 0, 0, 50), 6, QPointF(0, 3), 42);
    state.counters["masks"] = kit::shadowCacheSize() - before;
}

} // namespace

BENCHMARK(BM_SmallTileFrosted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallTileLiquid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeTileFrosted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeTileLiquid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeTileSolid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileShadowCachedMask)->Unit(benchmark::kMicrosecond);

namespace {

// A shown large frosted tile whose content marks a part changed each frame,
// as a second's new digits do (a 60 × 30 point rectangle), or all of itself
// (range 1), and the window repaints: what one new second costs the tile.
void BM_LargeTileNewSecond(benchmark::State& state)
{
    class Space : public QWidget {
    public:
        Space() { setProperty("qvCoordinateSpace", QStringLiteral("bench")); }
    } space;
    space.resize(900, 700);
    ViewEnvironment env;
    env.themeStore = &bench::themes();
    env.glassStrengthOverride = 0.5;
    env.glassLiquidOverride = false;
    env.liquidBackdrop = WidgetWallpaper::liquidSource(QSizeF(900, 700), QStringLiteral("bench"), false);
    WidgetInstance instance(QUuid::createUuid(), QStringLiteral("nosuchwidget"), WidgetSize::huge);
    WidgetHostView host(instance, false, env, &space);
    host.setGeometry(QRect(QPoint(40, 40), host.sizeHint()));
    space.show();
    QCoreApplication::processEvents();
    QWidget* content = host.contentView();
    auto* shadow = content ? qobject_cast<TileContentShadow*>(content->graphicsEffect()) : nullptr;
    if (!shadow) {
        state.SkipWithError("no content shadow");
        return;
    }
    const int renders = shadow->renders(), parts = shadow->partRenders();
    const QRect digits(content->width() / 2 - 30, content->height() / 2 - 15, 60, 30);
    for (auto _ : state) {
        if (state.range(0))
            content->update();
        else
            content->update(digits);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    state.counters["whole_renders"] = double(shadow->renders() - renders) / double(state.iterations());
    state.counters["part_renders"] = double(shadow->partRenders() - parts) / double(state.iterations());
}

// A content's coverage: a square picture, clear but for a white fill of `alpha`.
QImage contentShape(int side, const QRect& filled, int alpha)
{
    QImage shape(side, side, QImage::Format_ARGB32_Premultiplied);
    shape.fill(0);
    QPainter(&shape).fillRect(filled, QColor(255, 255, 255, alpha));
    return shape;
}

// A second's new digits (a 60 x 30 rectangle of a large tile's content, its
// shadow radius 3 doubled, at 1x) brought up to date in a kept shadow's
// planes, as a tile's shadow on screen is: blurred again along their lines and down the columns
// those change in, laid only where the blur came out otherwise.
void BM_KeptShadowNewDigits(benchmark::State& state)
{
    QImage shape = contentShape(300, QRect(40, 40, 220, 220), 90);
    const QColor color(0, 0, 0, 89);
    const QRect digits(120, 135, 60, 30);
    KeptShadow kept;
    QImage shadow;
    if (!kept.make(shape, color, 6, shadow)) {
        state.SkipWithError("The shadow's planes were not kept.");
        return;
    }
    bool lit = false;
    for (auto _ : state) {
        lit = !lit;
        QPainter p(&shape);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(digits, lit ? QColor(255, 255, 255) : QColor(255, 255, 255, 90));
        p.end();
        benchmark::DoNotOptimize(kept.update(shape, {digits}, color, 6, shadow));
    }
}

// A large tile's chart shadowed whole at 1x (radius 3 doubled), as a scrolled
// chart is: through Qt's blur, its scaled copy and a tint (arg 0), or the
// content shadow's own blur of the same bytes (arg 1).
void BM_ContentShadowWhole(benchmark::State& state)
{
    QImage shape = contentShape(360, QRect(14, 16, 330, 320), 60);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        for (int x = 20; x < 340; x += 6)
            p.drawLine(QPointF(x, 200 + 60 * std::sin(x / 17.0)), QPointF(x + 6, 200 + 60 * std::sin((x + 6) / 17.0)));
    }
    const QColor color(0, 0, 0, 89);
    for (auto _ : state) {
        QImage shadow;
        if (state.range(0) == 0) {
            QImage source = shape;
            shadow = QImage(shape.size(), QImage::Format_ARGB32_Premultiplied);
            shadow.fill(0);
            QPainter p(&shadow);
            qt_blurImage(&p, source, 6, false, true, 0);
            p.end();
            TileContentShadow::tint(shadow, color, shadow.rect());
        } else {
            shadow = TileContentShadow::shadowOf(shape, color, 6);
        }
        benchmark::DoNotOptimize(shadow.constBits());
    }
}

} // namespace

BENCHMARK(BM_LargeTileNewSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeptShadowNewDigits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContentShadowWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

namespace {

// A full-bleed tile's content: a picture of its own edge to edge.
class BleedContent : public TileView {
public:
    void setEnvironment(const ViewEnvironment&) override {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(40, 120, 200));
        g.setColorAt(1, QColor(230, 160, 60));
        p.fillRect(rect(), g);
    }
};

// A shown large tile in its own window whose content marks a part of itself
// changed each frame (`range(1)` 0: a 180 x 110 point part, as the busy
// desktop's readings and hands repaint on average; 1: all of it) and the
// window repaints: the host's glass under it (`range(0)` 0: frosted glass,
// 1: a full-bleed content cut to the tile's shape) and the content above.
void BM_TileRepaintsAPart(benchmark::State& state)
{
    const bool bleed = state.range(0) == 1;
    static const bool installed = [] {
        WidgetMetadata meta;
        meta.kind = QStringLiteral("benchbleed");
        meta.displayName = meta.kind;
        meta.allowedSizes = {WidgetSize::large};
        meta.defaultSize = WidgetSize::large;
        meta.fullBleed = true;
        WidgetRegistry::install(meta, {});
        return WidgetRegistry::installViews(meta.kind,
                                            [](WidgetSize, const ViewEnvironment&) -> TileView* { return new BleedContent; });
    }();
    (void)installed;
    // Frameless and see-through, as a desktop panel's window is.
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(420, 420);
    ViewEnvironment env;
    env.themeStore = &bench::themes();
    env.glassStrengthOverride = 0.5;
    env.glassLiquidOverride = false;
    WidgetInstance instance(QUuid::createUuid(), bleed ? QStringLiteral("benchbleed") : QStringLiteral("nosuchwidget"),
                            WidgetSize::large);
    WidgetHostView host(instance, false, env, &window);
    host.setContentsMargins(22, 22, 22, 22);
    host.setGeometry(QRect(QPoint(10, 10), host.sizeHint()));
    window.show();
    QCoreApplication::processEvents();
    QWidget* content = host.contentView();
    const QRect part(20, 30, std::min(180, content->width() - 20), std::min(110, content->height() - 30));
    for (auto _ : state) {
        if (state.range(1))
            content->update();
        else
            content->update(part);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    if (bleed != host.modifier().fullBleed)
        state.SkipWithError("not the glass asked for");
}

} // namespace

BENCHMARK(BM_TileRepaintsAPart)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(100)->Unit(benchmark::kMicrosecond);

namespace {

// A tile's kept glass laid into a window Qt cleared for a repaint of a part
// (180 x 115 pixels, as the busy desktop's repaints are on average): the
// region is looked at and copied. The part is cleared again between laps.
// `range(0)` 0: a glass of one colour; 1: a frosted tile's glass with its
// shadow; 2: one of 24 such glasses in turn, as the busy desktop's tiles each
// repaint out of cache.
void BM_LayGlassOntoClear(benchmark::State& state)
{
    QImage window(420, 420, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::transparent);
    const int kind = int(state.range(0));
    std::vector<QImage> glasses(kind == 2 ? 24 : 1);
    for (size_t i = 0; i < glasses.size(); ++i) {
        QImage& glass = glasses[i];
        glass = QImage(340, 360, QImage::Format_ARGB32_Premultiplied);
        if (kind == 0) {
            glass.fill(QColor(200, 210, 220, 120));
            continue;
        }
        glass.fill(Qt::transparent);
        GlassTileBackground frost;
        frost.strength = 0.5 + 0.01 * double(i);
        QPainter p(&glass);
        frost.paint(p, QRectF(32, 32, 276, 296), 1);
    }
    const QRect part(70, 90, 180, 115);
    QPainter painter(&window);
    painter.paintEngine()->setSystemClip(QRegion(part));
    bool laid = true;
    size_t next = 0;
    for (auto _ : state) {
        const size_t i = next++ % glasses.size();
        laid = GlassPaint::layOntoClear(painter, glasses[i], QPoint(40, 30)) && laid;
        state.PauseTiming();
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::fill_n(reinterpret_cast<quint32*>(window.bits() + y * window.bytesPerLine()) + part.left(), part.width(), 0u);
        state.ResumeTiming();
    }
    if (!laid)
        state.SkipWithError("not laid");
}

} // namespace

BENCHMARK(BM_LayGlassOntoClear)->DenseRange(0, 2)->Iterations(2400)->Unit(benchmark::kMicrosecond);
