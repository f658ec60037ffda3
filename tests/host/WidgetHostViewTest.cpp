#include "HostTestEnv.h"

#include "host/LiquidGlassTileBackground.h"
#include "host/LiquidPreviewBackdrop.h"
#include "host/MissingWidgetView.h"
#include "host/WidgetHostView.h"
#include "liquid/LiquidCache.h"
#include "look/PreviewWallpaper.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"

#include <QPainter>

using namespace qv;
using qv::test::make;

namespace {

// A widget view that records what its host told it.
class RecordingView : public QWidget {
    Q_OBJECT
public:
    explicit RecordingView(const ViewEnvironment& env)
        : seen(env)
    {
    }
    ViewEnvironment seen;
    int updates = 0;

public slots:
    void setEnvironment(const qv::ViewEnvironment& env)
    {
        seen = env;
        ++updates;
    }
};

} // namespace

using HostView = qv::test::HostTest;

TEST_F(HostView, HandsTheEnvironmentToTheViewAndKeepsItCurrent)
{
    RecordingView* made = nullptr;
    WidgetRegistry::installViews("clock", [&made](WidgetSize, const ViewEnvironment& env) -> QWidget* {
        made = new RecordingView(env);
        return made;
    });
    ViewEnvironment env;
    env.themeStore = store.get();
    env.previewMotionHeld = true;
    env.animationPace = AnimationPace::smooth();
    WidgetHostView host(make("clock", {{"font", "serif"}}), false, env);
    ASSERT_TRUE(made);
    EXPECT_EQ(host.contentView(), made);
    EXPECT_EQ(made->seen.animationPace, AnimationPace::paused());
    ASSERT_TRUE(made->seen.widgetInstance);
    EXPECT_EQ(made->seen.widgetInstance->kind, "clock");
    EXPECT_EQ(made->seen.fontDesign, kit::Design::Serif);
    EXPECT_FALSE(made->seen.tint);

    store->setUniformColors(true); // the host follows the store
    EXPECT_GT(made->updates, 0);
    ASSERT_TRUE(made->seen.tint);
    EXPECT_EQ(*made->seen.tint, store->themed().accent.toQColor());

    env.previewMotionHeld = false;
    host.setEnvironment(env);
    EXPECT_EQ(made->seen.animationPace, AnimationPace::smooth());
    WidgetRegistry::installViews("clock", {});
}

TEST_F(HostView, KindsWithoutViewsDrawTheMissingViewInGlass)
{
    ViewEnvironment env;
    env.themeStore = store.get();
    for (const QString kind : {"nosuchwidget", "clock"}) {
        WidgetHostView host(make(kind), false, env);
        EXPECT_TRUE(host.showsMissingView());
        auto* missing = qobject_cast<MissingWidgetView*>(host.contentView());
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->kind(), kind);
        EXPECT_EQ(host.choice().chrome, TileGlassChoice::Chrome::glass);
    }
}

TEST_F(HostView, SizeHintIsTheScaledTilePlusMargins)
{
    ViewEnvironment env;
    env.themeStore = store.get();
    WidgetHostView wide(make("clock", {}, WidgetSize::wide), false, env);
    EXPECT_EQ(wide.sizeHint(), QSize(204, 96));
    wide.setContentsMargins(22, 22, 22, 22);
    EXPECT_EQ(wide.sizeHint(), QSize(248, 140));
    WidgetHostView scaled(make("clock", {{"tileScale", "2"}}), false, env);
    EXPECT_EQ(scaled.sizeHint(), QSize(192, 192));
    WidgetHostView xl(make("weather", {}, WidgetSize::extraLarge), false, env);
    EXPECT_EQ(xl.sizeHint(), QSize(588, 437));
}

TEST_F(HostView, BrightPreviewBackdropGivesDarkInk)
{
    // A white picture behind a liquid light tile: dark writing, no lens shade.
    QImage white(400, 300, QImage::Format_RGBA8888_Premultiplied);
    white.fill(Qt::white);
    QWidget space;
    space.setProperty("qvCoordinateSpace", "white");
    space.resize(200, 150);
    ViewEnvironment env;
    env.themeStore = store.get();
    env.snapshotMode = true;
    env.liquidBackdrop = LiquidBackdropSource::fromImage(white, 2, "white");
    WidgetHostView host(make("clock", {{"glass", "liquid"}}), false, env, &space);
    host.setGeometry(10, 10, 96, 96);
    EXPECT_TRUE(host.ink().useDarkInk);
    EXPECT_TRUE(host.widgetEnvironment().solidWhiteTile);
    ASSERT_TRUE(host.widgetEnvironment().widgetTheme);
    EXPECT_EQ(host.widgetEnvironment().widgetTheme->textPrimary, ThemeColor(0.09, 0.10, 0.12, 1));

    // Dark liquid glass over the same picture: light writing under a lens shade.
    host.setInstance(make("clock", {{"glass", "liquidDark"}}));
    EXPECT_FALSE(host.ink().useDarkInk);
    EXPECT_NEAR(host.ink().lensShade, TileGlassChoice::lensShade(1.0), 1e-9);
}

TEST(LiquidTileBackground, RendersOnceInTheBackgroundAndKeepsItsImage)
{
    QImage picture(600, 400, QImage::Format_RGBA8888_Premultiplied);
    {
        QPainter p(&picture);
        PreviewWallpaper::paint(p, QSizeF(600, 400));
    }
    LiquidGlassParams params;
    params.size = QSizeF(96, 96);
    params.frost = 0.123; // a fresh cache key for this test
    LiquidRequest request;
    request.backdrop = picture;
    request.identity = LiquidGlassTileBackground::identityOf(picture);
    request.source = QRectF(100, 100, 192, 192);
    request.params = params;

    LiquidGlassTileBackground background;
    QImage canvas(192, 192, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    int changes = 0;
    QObject::connect(&background, &LiquidGlassTileBackground::changed, [&] { ++changes; });

    background.paint(painter, QRectF(0, 0, 96, 96), {request, false, false});
    EXPECT_TRUE(background.isRendering());
    EXPECT_FALSE(background.shownFor());
    ASSERT_TRUE(qv::test::waitUntil([&] { return background.shownFor().has_value(); }));
    EXPECT_EQ(*background.shownFor(), request);
    EXPECT_FALSE(LiquidCache::shared().cached(request).isNull());

    // Less than half a picture pixel is no move: nothing new to render.
    LiquidRequest nudged = request;
    nudged.source.translate(0.2, 0);
    background.paint(painter, QRectF(0, 0, 96, 96), {nudged, false, false});
    EXPECT_FALSE(background.isRendering());

    // While held (dragging) nothing renders, whatever the request.
    LiquidRequest moved = request;
    moved.source.translate(40, 0);
    background.paint(painter, QRectF(0, 0, 96, 96), {moved, false, true});
    EXPECT_FALSE(background.isRendering());
    // Dropped: one render for the new place.
    background.paint(painter, QRectF(0, 0, 96, 96), {moved, false, false});
    EXPECT_TRUE(background.isRendering());
    ASSERT_TRUE(qv::test::waitUntil([&] { return background.shownFor() && *background.shownFor() == moved; }));
    EXPECT_GT(changes, 0);
}

TEST(LiquidTileBackground, WithoutSourceTheBareGlassRendersOnTheSpot)
{
    LiquidGlassParams params;
    params.size = QSizeF(50, 40);
    const auto placement = LiquidGlassTileBackground::place(std::nullopt, nullptr, QRectF(0, 0, 50, 40), params, false);
    EXPECT_TRUE(placement.synchronous);
    EXPECT_EQ(placement.request.identity, "none");
    EXPECT_EQ(placement.request.params.scale, 2);
    LiquidGlassTileBackground background;
    QImage canvas(100, 80, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    background.paint(painter, QRectF(0, 0, 50, 40), placement);
    painter.end();
    EXPECT_FALSE(background.isRendering());
    EXPECT_GT(qAlpha(canvas.pixel(25, 20)), 0);
}

TEST_F(HostView, PreviewAreaHandsItsPictureToItsTiles)
{
    LiquidPreviewBackdrop area("previewStrip", QSizeF(300, 200));
    ASSERT_TRUE(area.source());
    EXPECT_EQ(area.source()->space, "previewStrip");
    ViewEnvironment env;
    env.themeStore = store.get();
    auto* host = new WidgetHostView(make("clock", {{"glass", "liquid"}}), false, env, &area);
    area.applyToHosts();
    ASSERT_TRUE(host->environment().liquidBackdrop);
    EXPECT_EQ(host->environment().liquidBackdrop->image.cacheKey(), area.source()->image.cacheKey());
    area.resize(400, 250); // a new size brings a new picture
    area.show();
    EXPECT_EQ(host->environment().liquidBackdrop->image.size(), QSize(800, 500));
}

#include "WidgetHostViewTest.moc"
