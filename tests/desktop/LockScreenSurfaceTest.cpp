/*
 * Checks how the lock screen surface places, scales and paints its tiles. Positions are stored as
 * fractions of a design screen, 1440 by 900 in most tests; the surface fits that design into the
 * view and derives each tile's centre and factor k from it. Some tests read these numbers from
 * placements(), others render the widget into an image and look at single pixels. The fixture
 * supplies the theme, a snapshot environment and a context whose one screen matches the design.
 * Much of the rest feeds in empty, huge or unreadable values and expects finite places and a
 * picture all the same.
 */
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "desktop/LockScreenSurface.h"
#include "model/LockScreenSystemUI.h"
#include "host/TileView.h"
#include "host/WidgetHostView.h"
#include "liquid/DesktopWallpaper.h"
#include "settings/Preferences.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

using namespace qv;

namespace {

LockScreenContext context(bool keepClear = true)
{
    LockScreenContext c;
    c.screens = {QRectF(0, 0, 1440, 900)};
    // Snapping would shift the tiles, and the expected centres below are exact products of
    // fraction and screen size.
    c.snapToGrid = false;
    c.keepSystemAreasClear = keepClear;
    return c;
}

WidgetInstance placed(const QString& kind, WidgetSize size, double ux, double uy)
{
    WidgetInstance i(QUuid::createUuid(), kind, size);
    // Seventeen significant digits bring a double back unchanged from its text; the default of six
    // could move a centre by more than the 1e-9 the tests allow.
    i.setSetting(LockScreenLayout::xKey, QString::number(ux, 'g', 17));
    i.setSetting(LockScreenLayout::yKey, QString::number(uy, 'g', 17));
    return i;
}

// A tile body painted solid red, so that a test can find it in the picture.
class RedView : public TileView {
public:
    void setEnvironment(const ViewEnvironment&) override {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// theme has to outlive the surfaces made in a test, because the environment they get holds a plain
// pointer to it.
class Surface : public ::testing::Test {
protected:
    qv::test::ScopedDataHome home;
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};

    ViewEnvironment environment()
    {
        ViewEnvironment env;
        env.snapshotMode = true;
        env.themeStore = &theme;
        return env;
    }

    std::unique_ptr<LockScreenSurface> make(QList<WidgetInstance> instances, LockScreenSurface::Config config = {},
                                            bool keepClear = true)
    {
        return std::make_unique<LockScreenSurface>(std::move(instances), config, environment(), context(keepClear));
    }

    static QImage picture(QWidget& view, QSize size)
    {
        view.resize(size);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        // DrawChildren without DrawWindowBackground leaves the widget's background out, so what
        // nothing paints stays black.
        view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

} // namespace

TEST_F(Surface, SideTilesKeepTheirDistanceToTheNearerEdgeOnAWideView)
{
    const auto a = placed("clock", WidgetSize::small, 0.1, 0.5);
    const auto b = placed("clock", WidgetSize::small, 0.9, 0.5);
    const auto c = placed("clock", WidgetSize::small, 0.52, 0.5);
    auto surface = make({a, b, c});

    EXPECT_EQ(LockScreenSurface::stage(QSizeF(2880, 900), QSizeF(1440, 900)), QRectF(720, 0, 1440, 900));
    const auto list = surface->placements(QSizeF(2880, 900));
    ASSERT_EQ(list.size(), 3);
    // The view is twice as wide as the design at the same height, so k is 1 and there are 720
    // spare points on each side. The tile at 0.1 stays 144 from the left edge, the one at 0.9
    // stays 144 from the right, 2880 - 144 = 2736. The one at 0.52 is near the middle and moves
    // with the centred stage: 720 + 0.52 * 1440 = 1468.8.
    const double expected[] = {144, 2736, 1468.8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(list[i].centre.x(), expected[i], 1e-9) << i;
        EXPECT_NEAR(list[i].centre.y(), 450, 1e-9) << i;
        EXPECT_DOUBLE_EQ(list[i].k, 1);
    }

    const auto half = surface->placements(QSizeF(720, 450));
    ASSERT_EQ(half.size(), 3);
    // Half the design in both directions halves everything: 144 becomes 72, and the shadow shrinks
    // with the tile.
    EXPECT_DOUBLE_EQ(half[0].k, 0.5);
    EXPECT_DOUBLE_EQ(half[0].shadowRadius(), 7);
    EXPECT_EQ(half[0].shadowOffset(), QPointF(0, 2.5));
    EXPECT_NEAR(half[0].centre.x(), 72, 1e-9);
}

TEST_F(Surface, StageAndScaleFallBackForEmptySizes)
{
    // The scale is the smaller of the two ratios and the stage is centred: 1440 by 1000 gives
    // min(1, 1.11) = 1 with 50 points left above and below. If a side of either size is zero or
    // negative, the stage is the whole view and the scale 1.
    struct Case {
        QSizeF available, design;
        QRectF stage;
        double scale;
    } cases[] = {
        {{720, 450}, {1440, 900}, {0, 0, 720, 450}, 0.5},
        {{1440, 1000}, {1440, 900}, {0, 50, 1440, 900}, 1},
        {{0, 900}, {1440, 900}, {0, 0, 0, 900}, 1},
        {{1440, 900}, {0, 0}, {0, 0, 1440, 900}, 1},
        {{1440, 900}, {-5, 900}, {0, 0, 1440, 900}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LockScreenSurface::stage(c.available, c.design), c.stage) << c.available.width();
        EXPECT_DOUBLE_EQ(LockScreenSurface::scale(c.available, c.design), c.scale) << c.available.width();
    }
    EXPECT_DOUBLE_EQ(LockScreenSurface::scale(QSizeF(2880, 1800)), 2);
    EXPECT_DOUBLE_EQ(LockScreenSurface::scale(QSizeF(0, 1800)), 1);

    // A zero design still draws, without tiles at impossible places.
    LockScreenSurface::Config config;
    config.design = QSizeF(0, 0);
    auto surface = make({placed("clock", WidgetSize::small, 0.5, 0.5)}, config);
    for (const auto& p : surface->placements(QSizeF(800, 600))) {
        EXPECT_TRUE(std::isfinite(p.centre.x()) && std::isfinite(p.centre.y()));
        EXPECT_TRUE(std::isfinite(p.k));
    }
    EXPECT_FALSE(picture(*surface, QSize(800, 600)).isNull());

    // A tiny design on a large view scales the tiles up without asking for
    // a picture of gigabytes.
    config.design = QSizeF(2, 2);
    // The scale is min(800 / 2, 600 / 2) = 300, so a tile of 96 points would be 28800 pixels a
    // side, over 3 GB at four bytes a pixel.
    auto tiny = make({placed("clock", WidgetSize::small, 0.5, 0.5)}, config);
    EXPECT_FALSE(picture(*tiny, QSize(800, 600)).isNull());
}

TEST_F(Surface, DrawsAtMostTwentyFourTilesAtTheirLockSize)
{
    QList<WidgetInstance> many;
    // Six columns and five rows, 172.8 by 108 points apart, so tiles of 96 points do not overlap.
    // The first and last rows reach into the system areas, hence keepClear is false. What remains
    // has to be the first 24 in list order.
    for (int i = 0; i < 30; ++i)
        many.append(placed("clock", WidgetSize::small, 0.08 + (i % 6) * 0.12, 0.3 + (i / 6) * 0.12));
    auto surface = make(many, {}, false);
    ASSERT_EQ(surface->tiles().size(), LockScreenSurface::maxWidgets);
    for (int i = 0; i < LockScreenSurface::maxWidgets; ++i)
        EXPECT_EQ(surface->tiles()[i]->instance().id, many[i].id);

    // An extraLarge tile without a tile scale is drawn at its default 1.4.
    auto large = make({placed("weather", WidgetSize::extraLarge, 0.5, 0.5)}, {}, false);
    const auto list = large->placements(QSizeF(1440, 900));
    ASSERT_EQ(list.size(), 1);
    // The unscaled size is 420 by 312: 420 * 1.4 = 588 and 312 * 1.4 = 436.8.
    EXPECT_NEAR(list[0].designSize.width(), 588, 1e-9);
    EXPECT_NEAR(list[0].designSize.height(), 436.8, 1e-9);

    // "lockSize" picks the lock size where the kind allows it.
    auto withSize = placed("clock", WidgetSize::small, 0.5, 0.5);
    withSize.setSetting(LockScreenLayout::sizeKey, QStringLiteral("wide"));
    LockScreenContext c = context(false);
    // The context decides which sizes a kind may take; wide has to be in this list for the setting
    // to count.
    c.allowedSizes = [](const QString&) { return std::optional<QList<WidgetSize>>(QList<WidgetSize>{WidgetSize::small, WidgetSize::wide}); };
    LockScreenSurface sized({withSize}, {}, environment(), c);
    ASSERT_EQ(sized.tiles().size(), 1);
    EXPECT_EQ(sized.tiles()[0]->instance().size, WidgetSize::wide);
}

TEST_F(Surface, MotionFollowsTheFrameRate)
{
    // A rate that is zero, negative or NaN means standstill: the pace is paused and transitions
    // are off too, so no tile is caught halfway through one.
    struct Case {
        double fps;
        AnimationPace pace;
        bool transitions;
    } cases[] = {
        {15, AnimationPace::capped(15), true},
        {0, AnimationPace::paused(), false},
        {-3, AnimationPace::paused(), false},
        {std::nan(""), AnimationPace::paused(), false},
    };
    for (const Case& c : cases) {
        const ViewEnvironment env = LockScreenSurface::paced(ViewEnvironment{}, c.fps);
        EXPECT_EQ(env.animationPace, c.pace) << c.fps;
        EXPECT_EQ(env.allowsTransitions, c.transitions) << c.fps;
        EXPECT_FALSE(env.isLiveSurface);
    }
    LockScreenSurface::Config config;
    config.fps = 15;
    auto surface = make({placed("clock", WidgetSize::small, 0.5, 0.5)}, config);
    ASSERT_EQ(surface->tiles().size(), 1);
    // The surface has to pass its own rate on to the tiles; the environment it was given says
    // nothing of 15.
    EXPECT_EQ(surface->tiles()[0]->environment().animationPace, AnimationPace::capped(15));
}

TEST_F(Surface, MagnificationIsTheLargestTileScale)
{
    auto scaled = placed("clock", WidgetSize::small, 0.5, 0.5);
    scaled.setSetting(QStringLiteral("tileScale"), QStringLiteral("2"));
    // With no tiles the result is 1, so a caller can multiply by it without asking first.
    EXPECT_DOUBLE_EQ(LockScreenSurface::magnification({}), 1);
    EXPECT_DOUBLE_EQ(LockScreenSurface::magnification({placed("clock", WidgetSize::small, 0.5, 0.5), scaled}), 2);
    // A finite but absurd scale is cut to maxScale; the magnification cannot run away with an
    // imported setting.
    scaled.setSetting(QStringLiteral("tileScale"), QStringLiteral("1e308"));
    EXPECT_DOUBLE_EQ(LockScreenSurface::magnification({scaled}), WidgetInstance::maxScale);
}

TEST_F(Surface, PaintsTheTileBodiesScaledToTheView)
{
    // Installed before the surface is made, so that the stopwatch tile gets this body. The factory
    // hands over a new view and keeps no pointer to it.
    ASSERT_TRUE(WidgetRegistry::installViews("stopwatch", [](WidgetSize, const ViewEnvironment&) -> TileView* {
        return new RedView;
    }));
    LockScreenSurface::Config config;
    config.showsBackdrop = false;
    auto surface = make({placed("stopwatch", WidgetSize::small, 0.25, 0.5)}, config, false);
    const QImage full = picture(*surface, QSize(1440, 900));
    // The tile's centre: 0.25 * 1440 = 360 and 0.5 * 900 = 450.
    const QColor centre = full.pixelColor(360, 450);
    EXPECT_GT(centre.red(), 150);
    EXPECT_LT(centre.green(), 90);

    const QImage half = picture(*surface, QSize(720, 450));
    EXPECT_GT(half.pixelColor(180, 225).red(), 150);
    // Half of 48 is 24, so 40 to the right of the centre lies 16 points outside the tile. Red here
    // would mean the body was drawn at full size.
    EXPECT_LT(half.pixelColor(180 + 40, 225).red(), 60); // the tile is 48 points wide here
}

TEST_F(Surface, OutlinesTheSystemAreasOnlyWhenTheyAreKeptClear)
{
    LockScreenSurface::Config plain;
    plain.showsSystemUI = true;
    // Copied from plain, so that the outlines are the one difference between the two pictures.
    LockScreenSurface::Config outlined = plain;
    outlined.showsSystemRegions = true;

    const QSize size(1440, 900);
    const QImage without = picture(*make({}, plain), size);
    const QImage with = picture(*make({}, outlined), size);
    const QImage notKept = picture(*make({}, outlined, false), size);
    for (const LockScreenRegion& r : LockScreenSystemUI::allRegions(QSizeF(size))) {
        // Just inside the corner, past the rounding.
        const QPoint p(int(r.rect.left() * 1440 + 6), int(r.rect.top() * 900 + 6));
        const QColor a = without.pixelColor(p);
        const QColor b = with.pixelColor(p);
        // The outlines are found by their warm tint, red gaining on blue, and not by an exact
        // colour, since the backdrop shows through.
        EXPECT_GT(b.red() - b.blue(), a.red() - a.blue()) << r.name.toStdString();
        EXPECT_EQ(notKept.pixelColor(p), a) << r.name.toStdString();
    }
}

TEST_F(Surface, ImportedLockSettingsNeverBreakTheDrawing)
{
    // drawn is the number of tiles that have to survive. An unreadable coordinate drops the tile,
    // whereas a zero size, an excessive scale or an unknown kind still gives one.
    struct Case {
        const char* kind;
        QList<std::pair<const char*, const char*>> settings;
        int drawn;
    } cases[] = {
        {"clock", {{"lockX", "abc"}, {"lockY", "0.5"}}, 0},    // no stored and nothing to inherit
        {"clock", {{"lockX", "NaN"}, {"lockY", "0.5"}}, 0},
        {"clock", {{"lockX", "0.3"}, {"lockY", "0.5"}, {"lockDW", "0"}, {"lockDH", "0"}}, 1},
        {"clock", {{"lockX", "0.3"}, {"lockY", "0.5"}, {"tileScale", "1e308"}}, 1},
        {"nosuchkind", {{"lockX", "0.3"}, {"lockY", "0.5"}}, 1},
    };
    for (const Case& c : cases) {
        WidgetInstance i(QUuid::createUuid(), QString::fromLatin1(c.kind), WidgetSize::small);
        for (const auto& [k, v] : c.settings)
            i.setSetting(QString::fromLatin1(k), QString::fromLatin1(v));
        auto surface = make({i}, {}, false);
        EXPECT_EQ(surface->tiles().size(), c.drawn) << c.settings.first().second;
        for (const auto& p : surface->placements(QSizeF(1440, 900))) {
            EXPECT_TRUE(std::isfinite(p.centre.x()) && std::isfinite(p.centre.y()));
            // A small tile is 96 points wide, so this fails if the scale of 1e308 gets through
            // uncut.
            EXPECT_LE(p.designSize.width(), 96 * WidgetInstance::maxScale);
        }
        EXPECT_FALSE(picture(*surface, QSize(720, 450)).isNull());
    }
}

// The desktop's picture behind the surface, dimmed, only when the surface asks
// for it; the application's own picture otherwise, or when there is none.
TEST_F(Surface, ShowsTheDesktopPictureDimmedWhenAskedTo)
{
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    // Keeps the desktop of the machine running the test out of it, so that the file set in the
    // preferences below is the picture found.
    qputenv("XDG_CURRENT_DESKTOP", "none");
    Preferences::resetStandard();
    DesktopWallpaper::dropCaches();
    QImage green(320, 200, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    const QString file = home.path() + QStringLiteral("/green.png");
    ASSERT_TRUE(green.save(file));
    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), file);

    LockScreenSurface::Config own;
    LockScreenSurface::Config desktops = own;
    desktops.usesAppWallpaper = false;
    const QSize size(1440, 900);
    const QColor shown = picture(*make({}, desktops), size).pixelColor(720, 450);
    // The file's green is 200: above 100 the picture is really there, below 200 it has been
    // darkened.
    EXPECT_GT(shown.green(), 100);
    EXPECT_LT(shown.green(), 200); // dimmed
    EXPECT_LT(shown.red() + shown.blue(), 20);
    const QColor painted = picture(*make({}, own), size).pixelColor(720, 450);
    EXPECT_LT(painted.green() - painted.red(), 60);

    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), home.path() + QStringLiteral("/none.png"));
    // Without this the green picture could still come from the cache, and the missing file would
    // go unnoticed.
    DesktopWallpaper::dropCaches();
    // Same size and same pixel as the application's own picture, so the fallback has to match it
    // exactly.
    EXPECT_EQ(picture(*make({}, desktops), size).pixelColor(720, 450), painted);
    DesktopWallpaper::dropCaches();
    // The preferences and the variable belong to the whole process, and later tests would
    // otherwise see this test's values.
    Preferences::resetStandard();
    qputenv("XDG_CURRENT_DESKTOP", desktop);
}
