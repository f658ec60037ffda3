#include "HostTestEnv.h"

#include "host/LiquidGlassTileBackground.h"
#include "host/LiquidPreviewBackdrop.h"
#include "host/MissingWidgetView.h"
#include "host/TileShapeClip.h"
#include "host/WidgetHostView.h"
#include "kit/Drawing.h"
#include "liquid/LiquidCache.h"
#include "look/PreviewWallpaper.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"
#include "support/PaintWithoutPool.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

using namespace qv;
using qv::test::make;

namespace {

// A widget view that records what its host told it.
class RecordingView : public TileView {
    Q_OBJECT
public:
    explicit RecordingView(const ViewEnvironment& env)
        : seen(env)
    {
    }
    ViewEnvironment seen;
    int updates = 0;

    void setEnvironment(const ViewEnvironment& env) override
    {
        seen = env;
        ++updates;
    }
};

// A widget that paints its own full background, as full-bleed kinds do.
class OpaqueView : public TileView {
public:
    void setEnvironment(const ViewEnvironment&) override {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// A view whose one child fills it with a colour that can change, as a
// clock's face or a terminal's lines change.
class SwatchView : public TileView {
public:
    SwatchView()
        : swatch(new Swatch(this))
    {
    }
    void setEnvironment(const ViewEnvironment&) override {}
    void setColour(QColor c)
    {
        swatch->colour = c;
        swatch->update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { swatch->setGeometry(rect()); }

private:
    struct Swatch : QWidget {
        using QWidget::QWidget;
        QColor colour = Qt::red;
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
    };
    Swatch* swatch;
};

} // namespace

using HostView = qv::test::HostTest;

TEST_F(HostView, HandsTheEnvironmentToTheViewAndKeepsItCurrent)
{
    RecordingView* made = nullptr;
    WidgetRegistry::installViews("clock", [&made](WidgetSize, const ViewEnvironment& env) -> TileView* {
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

TEST_F(HostView, ConfiguresTheViewOnceAndNotOnMovesOrResizes)
{
    QList<RecordingView*> made;
    WidgetRegistry::installViews("clock", [&made](WidgetSize, const ViewEnvironment& env) -> TileView* {
        made << new RecordingView(env);
        return made.last();
    });
    ViewEnvironment env;
    env.themeStore = store.get();
    WidgetHostView host(make("clock"), false, env);
    host.resize(host.sizeHint());
    host.show();
    host.resize(host.sizeHint() + QSize(20, 20));
    host.move(40, 40);
    host.setFocused(true);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->updates, 0); // the factory's environment is the whole story so far

    store->setTileCorner(30);
    EXPECT_EQ(made[0]->updates, 1);

    // A new size makes a new view, shown like the one it replaces.
    WidgetInstance larger = host.instance();
    larger.size = WidgetSize::wide;
    host.setInstance(larger);
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(host.contentView(), made[1]);
    EXPECT_TRUE(made[1]->isVisible());
    EXPECT_EQ(made[1]->updates, 0);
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
        // A known kind is named as the catalogue names it in the interface language; an unknown one by its id.
        const QString name = kind == "clock" ? L("widget.clock.name", "Clock") : kind;
        host.resize(host.sizeHint());
        host.show();
        QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        host.render(&image);
        EXPECT_EQ(missing->shownName(), QStringList{name});
    }
}

TEST_F(HostView, GlassFollowsTheHandedStoreNotTheProcess)
{
    // A store that writes nothing, set to corner 30 with an outline: its host
    // draws 30 and the outline, while a host of the default look draws 18.
    ThemeStore preview(ThemeStore::Illustration{}, Theme::defaultTheme());
    preview.setTileCorner(30);
    preview.setOutlineWidth(3);
    preview.setOutlineColor(QStringLiteral("white"));
    ASSERT_FALSE(preview.persistsPreferences());
    ViewEnvironment env;
    env.themeStore = &preview;
    WidgetHostView host(make("clock", {}, WidgetSize::large), false, env);
    EXPECT_EQ(host.modifier().corner, 30);
    EXPECT_EQ(host.modifier().outlineWidth, 3);
    EXPECT_EQ(host.modifier().outlineColorName, QLatin1String("white"));

    env.themeStore = store.get();
    WidgetHostView plain(make("clock", {}, WidgetSize::large), false, env);
    EXPECT_EQ(plain.modifier().corner, 18);
    EXPECT_EQ(plain.modifier().outlineWidth, 0);

    // In pixels: 7 points in from the corner lies outside a 30-point curve
    // and inside an 18-point one.
    auto cornerAlpha = [](WidgetHostView& view) {
        view.resize(view.sizeHint());
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        return qAlpha(image.pixel(7, 7));
    };
    EXPECT_LT(cornerAlpha(host), cornerAlpha(plain));

    // A host handed no store draws the default look with one of its own.
    WidgetHostView bare(make("clock"));
    EXPECT_EQ(bare.modifier().corner, 18);
    ASSERT_TRUE(bare.widgetEnvironment().themeStore);
    EXPECT_FALSE(bare.widgetEnvironment().themeStore->persistsPreferences());
}

TEST_F(HostView, FullBleedContentTakesSmoothRoundedCorners)
{
    WidgetRegistry::installViews("photos", [](WidgetSize, const ViewEnvironment&) -> TileView* { return new OpaqueView; });
    ViewEnvironment env;
    env.themeStore = store.get();
    WidgetHostView host(make("photos"), false, env);
    host.resize(host.sizeHint());
    host.show();
    ASSERT_TRUE(host.modifier().fullBleed);
    EXPECT_TRUE(host.contentView()->mask().isEmpty()); // a mask cuts whole pixels only
    EXPECT_TRUE(qobject_cast<TileShapeClip*>(host.contentView()->graphicsEffect()));

    QImage image(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    host.render(&image);
    // Along the diagonal into the top-left corner the red content fades in over
    // partly covered pixels, rather than stepping from none to full.
    const QPointF corner = host.tileRect().topLeft() * 2;
    int partial = 0;
    for (int i = 0; i < 40; ++i) {
        const int red = qRed(image.pixel((corner + QPointF(i, i)).toPoint()));
        partial += red > 60 && red < 200;
    }
    EXPECT_GT(partial, 0);

    // At one device pixel a point the content fills the shape in place and
    // nothing beyond its corner.
    QImage one(host.size(), QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    host.render(&one);
    const QPoint topLeft = host.tileRect().topLeft().toPoint();
    EXPECT_GT(qRed(one.pixel(host.tileRect().center().toPoint())), 240);
    EXPECT_GT(qRed(one.pixel(topLeft + QPoint(20, 3))), 240);
    EXPECT_LT(qRed(one.pixel(topLeft + QPoint(1, 1))), 60);
    WidgetRegistry::installViews("photos", {});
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

    // A tile in a space of its own (or below one) keeps the picture made for that space.
    QImage own(40, 20, QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::red);
    env.liquidBackdrop = LiquidBackdropSource::fromImage(own, 2, QStringLiteral("ownShot"));
    auto* named = new WidgetHostView(make("clock", {{"glass", "liquid"}}), false, env, &area);
    named->setProperty("qvCoordinateSpace", QStringLiteral("ownShot"));
    auto* holder = new QWidget(&area);
    holder->setProperty("qvCoordinateSpace", QStringLiteral("ownShot"));
    auto* below = new WidgetHostView(make("clock", {{"glass", "liquid"}}), false, env, holder);
    QCoreApplication::sendPostedEvents();
    area.resize(420, 260);
    area.applyToHosts();
    for (WidgetHostView* kept : {named, below}) {
        ASSERT_TRUE(kept->environment().liquidBackdrop);
        EXPECT_EQ(kept->environment().liquidBackdrop->image.cacheKey(), own.cacheKey());
    }
    EXPECT_EQ(host->environment().liquidBackdrop->image.cacheKey(), area.source()->image.cacheKey());
}

// Run again on the X server the suite starts (see CMakeLists.txt): a window's
// store has an alpha channel only there.
TEST_F(HostView, GlassLaidStraightOntoItsWindowsStoreIsWhatAPictureOfTheWindowShows)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "a see-through window's store needs the X server";
    // A desktop tile's see-through window, the tile at an odd place in it:
    // its glass is laid onto the window's store without a painter, whole and
    // under a repaint of parts. A picture of the window, painted through a
    // painter, must show the same.
    for (const bool liquid : {false, true}) {
        SCOPED_TRACE(liquid ? "liquid" : "frosted");
        ViewEnvironment env;
        env.themeStore = store.get();
        env.glassLiquidOverride = liquid;
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
        WidgetHostView host(make("clock"), false, env, &window);
        host.setGeometry(QRect(QPoint(13, 7), host.sizeHint()));
        window.resize(host.geometry().bottomRight().x() + 9, host.geometry().bottomRight().y() + 12);
        ASSERT_TRUE(host.contentView());
        host.contentView()->hide(); // the glass alone
        window.show();
        ASSERT_EQ(host.choice().chrome, TileGlassChoice::Chrome::glass);
        const auto* shown = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
        const QPoint middle = host.geometry().center();
        QElapsedTimer waited;
        waited.start();
        while ((!shown || shown->isNull() || qAlpha(shown->pixel(middle)) == 0) && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            shown = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
        }
        ASSERT_TRUE(shown && !shown->isNull());
        ASSERT_EQ(shown->format(), QImage::Format_ARGB32_Premultiplied);
        for (const QRegion& part : {QRegion(), QRegion(20, 31, 90, 47) | QRegion(60, 100, 41, 9)}) {
            if (part.isEmpty())
                host.update();
            else
                host.update(part);
            QCoreApplication::processEvents();
            const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage laid = shown->copy(window.rect());
            EXPECT_GT(qAlpha(laid.pixel(middle)), 0); // the glass is there
            EXPECT_EQ(laid, picture);
        }
    }
}

// Also run on the X server. A tile keeps of its glass only the part its
// repaints lay: what is laid from that part, and what is drawn again for a
// repaint beyond it, is what a picture of the window shows.
TEST_F(HostView, GlassLaidStraightOntoItsWindowsStoreFromTheKeptPartIsWhatAPictureShows)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "a see-through window's store needs the X server";
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "what lies behind drawn in" : "see-through");
        ViewEnvironment env;
        env.themeStore = store.get();
        env.glassLiquidOverride = false;
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
        WidgetHostView host(make("clock"), false, env, &window);
        if (behind)
            host.setBehind({[](QPainter& p, const QRectF& r) {
                                QLinearGradient g(r.topLeft(), r.bottomRight());
                                g.setColorAt(0, QColor(30, 90, 160));
                                g.setColorAt(1, QColor(200, 150, 60));
                                p.fillRect(r, g);
                                return true;
                            },
                            [] { return qint64(1); }});
        host.setGeometry(QRect(QPoint(13, 7), host.sizeHint()));
        window.resize(host.geometry().bottomRight().x() + 9, host.geometry().bottomRight().y() + 12);
        ASSERT_TRUE(host.contentView());
        host.contentView()->hide(); // the glass alone
        window.show();
        const auto* shown = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
        const QPoint middle = host.geometry().center();
        QElapsedTimer waited;
        waited.start();
        while ((!shown || shown->isNull() || qAlpha(shown->pixel(middle)) == 0) && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            shown = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
        }
        ASSERT_TRUE(shown && !shown->isNull());
        const qsizetype whole = host.keptGlassBytes();
        ASSERT_GT(whole, 0);
        // Shown whole and not repainted since: nothing of it is needed.
        host.trimKeptGlass();
        EXPECT_EQ(host.keptGlassBytes(), 0);
        // A repaint of one place draws it again; then only that place is kept.
        const QRect place(40, 50, 30, 20);
        host.update(place);
        QCoreApplication::processEvents();
        host.trimKeptGlass();
        EXPECT_GT(host.keptGlassBytes(), 0);
        EXPECT_LT(host.keptGlassBytes(), whole / 10);
        // A whole repaint (a minute's tile after a quiet while) draws the
        // glass for itself: once it is sent, what stays kept is the part.
        host.update();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown->copy(window.rect()),
                  window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
        host.letGoAfterWholeRepaint();
        EXPECT_GT(host.keptGlassBytes(), 0);
        EXPECT_LT(host.keptGlassBytes(), whole / 10);
        host.update(place);
        QCoreApplication::processEvents();
        const QImage fromPart = shown->copy(window.rect());
        EXPECT_LT(host.keptGlassBytes(), whole / 10); // laid from the part, not drawn again
        host.update(QRect(20, 110, 60, 15)); // beyond it: the part kept grows
        QCoreApplication::processEvents();
        EXPECT_LT(host.keptGlassBytes(), whole / 4);
        const QImage laid = shown->copy(window.rect());
        const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(fromPart, picture);
        EXPECT_EQ(laid, picture);
    }
}

TEST_F(HostView, APictureForAPreviewLaysItsGlassDownOnThisThread)
{
    // A preview draws its tile into a picture at the scale it is shown at,
    // one device pixel a point or more. The kept glass must be laid down on
    // this thread: in one piece Qt hands it to its painting threads and waits
    // for them, in every frame after the first.
    ViewEnvironment env;
    env.themeStore = store.get();
    WidgetHostView host(make("clock"), false, env);
    host.resize(host.sizeHint());
    host.show();
    ASSERT_EQ(host.choice().chrome, TileGlassChoice::Chrome::glass);
    ASSERT_TRUE(host.contentView());
    host.contentView()->hide(); // the glass alone, with room for its shadow: taller than 96 lines
    for (const double ratio : {1.0, 1.46}) {
        SCOPED_TRACE(ratio);
        host.picture(ratio); // the glass is drawn and kept

        QImage picture;
        EXPECT_TRUE(test::runsWithoutPool([&] { picture = host.picture(ratio); }));
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 0); // the glass is there
    }
}

// A card or gallery shows a tile smaller than one pixel a point: its content
// scales with its glass, it is not drawn at full size and cut by the glass.
TEST_F(HostView, APictureBelowOnePixelAPointScalesTheContentWithTheGlass)
{
    WidgetRegistry::installViews("clock", [](WidgetSize, const ViewEnvironment&) -> TileView* { return new SwatchView; });
    ViewEnvironment env;
    env.themeStore = store.get();
    WidgetHostView host(make("clock"), false, env);
    host.resize(host.sizeHint());
    host.show();
    ASSERT_TRUE(host.contentView());
    const QRectF content = host.contentTransform().mapRect(QRectF(host.contentView()->rect()));
    for (const double ratio : {0.52, 1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage picture = host.picture(ratio);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), int(std::ceil(host.width() * ratio)));
        const int y = int(content.center().y() * ratio);
        const auto red = [&](double x) {
            const QColor c = picture.pixelColor(int(x * ratio), y);
            return c.red() > 200 && c.green() < 60 && c.alpha() > 200;
        };
        // The content's last column is red, the glass's padding beyond it is not.
        EXPECT_TRUE(red(content.right() - 3));
        EXPECT_TRUE(red(content.left() + 3));
        EXPECT_FALSE(red(content.right() + 4));
    }
    WidgetRegistry::installViews("clock", {});
}

namespace {

// A content that lays a picture of its own as it is.
class PictureView : public QWidget {
public:
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture); }
};

// Premultiplied noise, some of it clear and some opaque; all opaque for RGB32.
QImage speckled(QSize size, QImage::Format format, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const quint32 v = random.generate();
            int a = int(v & 0xff);
            if (format == QImage::Format_RGB32 || (v >> 8) % 5 == 0)
                a = 255;
            else if ((v >> 8) % 5 == 1)
                a = 0;
            const auto channel = [&](int shift) { return a ? int((v >> shift) & 0xff) % (a + 1) : 0; };
            image.setPixel(x, y, qRgba(channel(8), channel(16), channel(24), a));
        }
    return image;
}

} // namespace

TEST(TileShapeClip, LaysTheContentThroughItsShapeAsQtsAntialiasedFillDoes)
{
    // The content's picture filled through the tile's shape, as Qt fills a
    // path with it: over every alpha, onto a window with pixels of its own,
    // repainted whole or in part, moved, and where the shape reaches past the
    // content (there the picture repeats, as Qt's brush repeats it).
    struct Case {
        const char* name;
        QRectF shape;
        double corner;
        QRegion repainted; // in the window; none is the whole window
        QImage::Format format;
    };
    const QRegion parts = QRegion(30, 40, 90, 30) | QRegion(10, 100, 150, 9) | QRegion(0, 0, 200, 3);
    const Case cases[] = {
        {"a tile's shape", QRectF(0, 0, 150, 120), 18, {}, QImage::Format_ARGB32_Premultiplied},
        {"repainted in parts", QRectF(0, 0, 150, 120), 18, parts, QImage::Format_ARGB32_Premultiplied},
        {"onto an opaque window", QRectF(0, 0, 150, 120), 30, parts, QImage::Format_RGB32},
        {"between pixels", QRectF(0.3, 0.6, 148.9, 118.25), 12.5, {}, QImage::Format_ARGB32_Premultiplied},
        {"past the content", QRectF(-4, -3, 160, 130), 18, {}, QImage::Format_ARGB32_Premultiplied},
        {"far inside a large window", QRectF(0, 0, 150, 120), 18, {}, QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 160);
        auto* content = new PictureView;
        content->setParent(&window);
        content->setGeometry(QRect(QPoint(7, 5), QSize(150, 120)));
        content->picture = speckled(content->size(), QImage::Format_ARGB32_Premultiplied, 7);
        auto* clip = new TileShapeClip;
        const QPainterPath shape = kit::continuousRoundedRect(c.shape, c.corner);
        clip->setShape(shape);
        content->setGraphicsEffect(clip);
        // Far inside a large window the shape's coverage is too large to keep.
        const bool far = c.repainted.isEmpty() && c.format == QImage::Format_RGB32;
        const QImage below = speckled(far ? QSize(2500, 2100) : QSize(220, 180), c.format, 11);
        const std::vector<QPoint> places = far ? std::vector<QPoint>{QPoint(2280, 1900), QPoint(0, 0)}
                                               : std::vector<QPoint>{QPoint(0, 0), QPoint(9, 13), QPoint(9, 13), QPoint(3, 1)};
        for (const QPoint at : places) {
            QImage shown = below;
            window.render(&shown, at, c.repainted, QWidget::DrawChildren);

            QImage filled = below;
            QPainter p(&filled);
            if (!c.repainted.isEmpty())
                p.setClipRegion(c.repainted.translated(at));
            p.setClipRect(QRect(at, window.size()), Qt::IntersectClip);
            p.setClipRect(content->geometry().translated(at), Qt::IntersectClip);
            p.translate(at + content->pos());
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(shape, QBrush(QPixmap::fromImage(content->picture)));
            p.end();
            EXPECT_EQ(shown, filled) << at.x() << "," << at.y();
        }
    }
}

#include "WidgetHostViewTest.moc"

// What lies behind a tile, handed by its window, is drawn into its glass: the
// glass then shows it as it shows the desktop through a compositor, the
// tile says where it lays it opaque, picks its writing for it, and a new
// revision is drawn afresh.
TEST_F(HostView, WhatLiesBehindIsDrawnIntoTheGlassAndFollowsItsRevision)
{
    ViewEnvironment env;
    env.themeStore = store.get();
    env.glassStrengthOverride = 0;
    env.glassLiquidOverride = false;
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    auto* host = new WidgetHostView(make("nosuchwidget"), false, env, &window);
    host->setGeometry(QRect(QPoint(22, 22), host->sizeHint()));
    window.resize(host->sizeHint() + QSize(44, 44));
    QColor behind(40, 120, 200);
    qint64 revision = 1;
    host->setBehind({[&](QPainter& p, const QRectF& r) {
                         p.fillRect(r, behind);
                         return true;
                     },
                     [&] { return revision; }});
    window.show();
    const auto centre = [&] {
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        window.render(&image);
        return image.pixelColor(host->geometry().center() + QPoint(0, host->height() / 3));
    };
    const QColor first = centre();
    EXPECT_EQ(first.alpha(), 255);
    EXPECT_NEAR(first.blue(), 200, 24);
    EXPECT_GT(first.blue(), first.red());
    EXPECT_TRUE(host->opaqueBehind().contains(host->rect().center()));

    EXPECT_FALSE(host->ink().useDarkInk); // a dark blue behind: light writing

    behind = QColor(230, 220, 120);
    ++revision;
    host->behindChanged();
    EXPECT_TRUE(host->ink().useDarkInk); // a light picture behind: dark writing
    EXPECT_TRUE(host->opaqueBehind().isEmpty()); // kept for the old revision
    const QColor second = centre();
    EXPECT_GT(second.red(), second.blue() + 40);
    EXPECT_TRUE(host->opaqueBehind().contains(host->rect().center()));

    // Nothing behind: see-through glass again, and nothing said to be laid.
    revision = -1;
    EXPECT_LT(centre().alpha(), 128);
    EXPECT_TRUE(host->opaqueBehind().isEmpty());
}

TEST_F(HostView, AScaledTileShowsItsContentsChangesOnItsWindow)
{
    SwatchView* made = nullptr;
    WidgetRegistry::installViews("clock", [&made](WidgetSize, const ViewEnvironment&) -> TileView* {
        made = new SwatchView;
        return made;
    });
    ViewEnvironment env;
    env.themeStore = store.get();
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    WidgetHostView host(make("clock", {{"tileScale", "2"}}), false, env, &window);
    host.setGeometry(QRect(QPoint(0, 0), host.sizeHint()));
    window.resize(host.size());
    ASSERT_TRUE(made);
    window.show();
    // A point the content reaches only through the scale: four fifths across the tile.
    const QRectF tile = host.tileRect();
    const QPoint far = (tile.topLeft() + QPointF(tile.width() * 0.8, tile.height() * 0.8)).toPoint();
    const QPoint near = (tile.topLeft() + QPointF(tile.width() * 0.3, tile.height() * 0.3)).toPoint();
    const auto shownAt = [&](const QPoint& at) -> QRgb {
        const auto* shown = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
        return shown && !shown->isNull() ? shown->pixel(at * shown->devicePixelRatio()) : 0;
    };
    const auto waitFor = [&](QRgb colour) {
        QElapsedTimer waited;
        waited.start();
        while ((shownAt(far) != colour || shownAt(near) != colour) && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    waitFor(qRgb(255, 0, 0));
    ASSERT_EQ(shownAt(far), qRgb(255, 0, 0));
    // The child repaints itself alone: the window shows it, through the scale, at once.
    for (const QColor c : {QColor(Qt::blue), QColor(Qt::green)}) {
        made->setColour(c);
        waitFor(c.rgb());
        EXPECT_EQ(shownAt(far), c.rgb()) << c.name().toStdString();
        EXPECT_EQ(shownAt(near), c.rgb()) << c.name().toStdString();
    }
    // A press the content ignores climbs back to the host and stops there,
    // not round and round until the stack runs out.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(far), host.mapToGlobal(QPointF(far)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &press);
    EXPECT_FALSE(press.isAccepted());
    WidgetRegistry::installViews("clock", {});
}
