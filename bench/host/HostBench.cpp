#include "host/GlassTileModifier.h"
#include "host/TileContentShadow.h"
#include "host/WidgetHostView.h"
#include "kit/Drawing.h"
#include "host/WidgetWallpaper.h"
#include "look/ThemeStore.h"
#include "../BenchThemes.h"

#include <QCoreApplication>
#include <QImage>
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

// A second's new digits (a 60 x 30 rectangle of a large tile's content)
// shadowed again as the tiles' content shadow does (radius 3 doubled, at 1x).
void BM_ReshadowNewDigits(benchmark::State& state)
{
    QImage shape = contentShape(300, QRect(40, 40, 220, 220), 90);
    const QColor color(0, 0, 0, 89);
    const QRect digits(120, 135, 60, 30);
    QImage shadow = TileContentShadow::shadowOf(shape, color, 6);
    bool lit = false;
    for (auto _ : state) {
        lit = !lit;
        QPainter p(&shape);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(digits, lit ? QColor(255, 255, 255) : QColor(255, 255, 255, 90));
        p.end();
        shadow = TileContentShadow::reshadow(std::move(shadow), shape, digits, color, 6);
        benchmark::DoNotOptimize(shadow.constBits());
    }
}

// A reading's two changes far apart on a large tile's content (a value at the
// top, a chart's newest point at the bottom right), shadowed again over the
// rectangle spanning both (arg 0) or each on its own (arg 1).
void BM_ReshadowFarApart(benchmark::State& state)
{
    QImage shape = contentShape(184, QRect(12, 40, 160, 120), 40);
    const QColor color(0, 0, 0, 89);
    const QList<QRect> parts{QRect(14, 12, 50, 20), QRect(150, 130, 20, 30)};
    const QRect spanning = parts[0] | parts[1];
    QImage shadow = TileContentShadow::shadowOf(shape, color, 6);
    bool lit = false;
    for (auto _ : state) {
        lit = !lit;
        QPainter p(&shape);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : parts)
            p.fillRect(r, lit ? QColor(255, 255, 255) : QColor(255, 255, 255, 90));
        p.end();
        shadow = state.range(0) == 0 ? TileContentShadow::reshadow(std::move(shadow), shape, spanning, color, 6)
                                     : TileContentShadow::reshadow(std::move(shadow), shape, parts, color, 6);
        benchmark::DoNotOptimize(shadow.constBits());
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

BENCHMARK(BM_ReshadowFarApart)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeTileNewSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReshadowNewDigits)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContentShadowWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
