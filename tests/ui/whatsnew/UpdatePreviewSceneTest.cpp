/*
 * Checks the pictures of the update preview by geometry and by pixels. Scene bodies and their
 * parts are laid out through LaidScene and looked up by string ids such as "tile.0", with a
 * missing id meaning that the part was not built. Whole scenes are also painted onto a black 640
 * by 330 image, so that drawn areas can be told from empty ones. The last test follows the kept
 * pictures through keepPictures, paint and retakePictures, where the order of calls decides what
 * is reported.
 */
#include "host/WidgetHostView.h"
#include "kit/Layout.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"
#include "ui/whatsnew/scenes/UpdatePreviewScene.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The frames of a view laid out at its own size.
struct LaidScene {
    // Filled once by the constructor; the lookups afterwards only read frames from it.
    kit::Layout layout;
    // The 2000 by 2000 offer is far larger than the 640 by 330 stage, so the stage does not limit
    // the measured sizes.
    explicit LaidScene(const kit::View& view) { layout.run(view, QSizeF(2000, 2000)); }
    // Returns an empty optional for an id that was not laid out, which the tests use to prove that
    // a part is absent.
    std::optional<QRectF> operator[](const QString& id) const { return layout.frame(id); }
};

// The fatal check protects the dereferences below it, but it leaves only this helper: the calling
// test runs on after a missing frame.
void expectSceneSize(const std::optional<QRectF>& frame, QSizeF size, const char* what)
{
    ASSERT_TRUE(frame.has_value()) << what;
    EXPECT_NEAR(frame->width(), size.width(), 0.01) << what;
    EXPECT_NEAR(frame->height(), size.height(), 0.01) << what;
}

} // namespace

TEST(UpdatePreviewScene, TileFrames)
{
    // This name is turned into the weather kind at its extra large size, whatever size was asked
    // for. The base stays unscaled, and onStage() applies the factor: 588 * 0.5 = 294.
    const auto dashboard = UpdatePreviewScene::tileSpec(QStringLiteral("weatherdashboard"), WidgetSize::small, 0.5);
    EXPECT_EQ(dashboard.instance.kind, QStringLiteral("weather"));
    EXPECT_EQ(dashboard.instance.size, WidgetSize::extraLarge);
    EXPECT_NEAR(dashboard.base.width(), 588, 1e-9);
    EXPECT_NEAR(dashboard.base.height(), 436.8, 1e-9);
    EXPECT_NEAR(dashboard.onStage().width(), 294, 1e-9);
    // The tile's own scale setting multiplies with the stage factor: 204 * 2 * 0.9 = 367.2.
    const auto scaled = UpdatePreviewScene::tileSpec(QStringLiteral("clock"), WidgetSize::wide, 0.9,
                                                     WidgetSettings{{QStringLiteral("tileScale"), QStringLiteral("2")}});
    EXPECT_NEAR(scaled.onStage().width(), 204 * 2 * 0.9, 1e-9);
    // Each tile is a throw-away instance of its own, on no grid cell.
    const auto a = UpdatePreviewScene::tileSpec(QStringLiteral("clock"), WidgetSize::large, 1);
    const auto b = UpdatePreviewScene::tileSpec(QStringLiteral("clock"), WidgetSize::large, 1);
    EXPECT_NE(a.instance.id, b.instance.id);
    EXPECT_FALSE(a.instance.isPlaced());
    // The fit brings a width of 420 down to 385, a factor of about 0.917; the text compare scene
    // below expects that same 385.
    EXPECT_NEAR(UpdatePreviewScene::textCompareFit() * 420, 385, 0.01);
}

TEST(UpdatePreviewScene, MiniWindows)
{
    // The card heights are shares of the window height, 30 % and 18 %: 119 gives 35.7 and 21.42,
    // 219 gives 65.7 and 39.42. The heading is 42 % of the page width, so 110 gives 46.2 and 178
    // gives 74.76.
    const struct {
        const char* name;
        qreal width, height;
        int columns;
        qreal page;
        bool fullScreen;
        int cells;
        qreal cellHeight, largeCard, smallCard, heading;
    } cases[] = {
        {"small windowed", 190, 119, 1, 110, false, 5, 12, 35.7, 21.42, 46.2},
        {"full screen", 350, 219, 2, 178, true, 12, 20, 65.7, 39.42, 74.76},
    };
    for (const auto& c : cases) {
        LaidScene laid(UpdatePreviewScene::miniWindow(c.width, c.height, c.columns, c.page, c.fullScreen));
        // Runs to 12 in both cases, so the windowed one also proves that cells 5 to 11 do not
        // exist.
        for (int i = 0; i < 12; ++i) {
            const auto cell = laid[QStringLiteral("mini.cell.%1").arg(i)];
            EXPECT_EQ(cell.has_value(), i < c.cells) << c.name << " cell " << i;
            if (cell) {
                EXPECT_NEAR(cell->height(), c.cellHeight, 0.01) << c.name;
            }
        }
        // The first window light is present only in the windowed picture, not in full screen.
        EXPECT_EQ(laid[QStringLiteral("mini.light.0")].has_value(), !c.fullScreen) << c.name;
        EXPECT_NEAR(laid[QStringLiteral("mini.card.0")]->height(), c.largeCard, 0.01) << c.name;
        EXPECT_NEAR(laid[QStringLiteral("mini.card.1")]->height(), c.smallCard, 0.01) << c.name;
        EXPECT_NEAR(laid[QStringLiteral("mini.heading")]->width(), c.heading, 0.01) << c.name;
        // Two columns stand side by side.
        if (c.columns == 2) {
            EXPECT_NEAR(laid[QStringLiteral("mini.cell.1")]->top(), laid[QStringLiteral("mini.cell.0")]->top(), 0.01);
        }
    }
}

TEST(UpdatePreviewScene, FavouritesInTheirFixedOrderClosingUpOverGaps)
{
    LaidScene full(UpdatePreviewScene::favouritesCard(WidgetRegistry::all()));
    ASSERT_TRUE(full[QStringLiteral("favourites.card")].has_value());
    EXPECT_NEAR(full[QStringLiteral("favourites.card")]->width(), 432, 0.01);
    const QString order[] = {"clock", "weather", "calendar", "system", "activity", "apps", "clipboard", "folder",
                             "dropzone", "battery"};
    for (int i = 0; i < 10; ++i) {
        const auto cell = full[QStringLiteral("fav.") + order[i]];
        ASSERT_TRUE(cell.has_value()) << qPrintable(order[i]);
        // i - i % 2 is the left cell of the same row: 5 gives 4, and 4 gives itself.
        const auto first = full[QStringLiteral("fav.") + order[i - i % 2]];
        EXPECT_NEAR(cell->top(), first->top(), 0.01) << qPrintable(order[i]); // pairs share a row
        EXPECT_EQ(cell->width(), 196);
        if (i % 2) {
            EXPECT_GT(cell->left(), first->right());
        }
    }
    // A kind gone from the catalogue leaves no gap.
    QList<WidgetDefinitionPtr> without;
    // Builds the same catalogue without weather. Calendar then moves from the second row up beside
    // clock, and the card keeps its width.
    for (const auto& d : WidgetRegistry::all())
        if (d->kind() != QLatin1String("weather"))
            without << d;
    LaidScene gap(UpdatePreviewScene::favouritesCard(without));
    EXPECT_FALSE(gap[QStringLiteral("fav.weather")].has_value());
    EXPECT_NEAR(gap[QStringLiteral("fav.calendar")]->top(), gap[QStringLiteral("fav.clock")]->top(), 0.01);
    EXPECT_NEAR(gap[QStringLiteral("favourites.card")]->width(), 432, 0.01);
}

TEST(UpdatePreviewScene, ScenesOnTheStage)
{
    // The environment holds a plain pointer to the store, so the store is declared before the
    // scenes and outlives them.
    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    ViewEnvironment env;
    env.themeStore = &store;
    env.snapshotMode = true;
    env.showsDemoContent = true;
    auto paintScene = [](UpdatePreviewScene& scene) {
        QImage image(640, 330, QImage::Format_ARGB32_Premultiplied);
        // Black is the reference colour: drawnIn counts whatever differs from it.
        image.fill(Qt::black);
        QPainter p(&image);
        scene.paint(p);
        return image;
    };

    UpdatePreviewScene textdiff(UpdatePreviewSlide::textdiff226, Theme::defaultTheme(), env);
    ASSERT_TRUE(textdiff.isBuilt());
    LaidScene laid(textdiff.body());
    expectSceneSize(laid[QStringLiteral("tile.0")], QSizeF(385, 286), "text compare tile");
    ASSERT_EQ(textdiff.hosts().size(), 1);
    EXPECT_TRUE(textdiff.hosts().first()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The tile is drawn over the black stage, inside its frame only.
    auto drawnIn = [](const QImage& image, const QRect& area) {
        int drawn = 0;
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                drawn += image.pixelColor(x, y) != QColor(Qt::black);
        return drawn;
    };
    const QImage picture = paintScene(textdiff);
    // A tile of 385 by 286 centred on the stage starts at (127.5, 22), so this area lies just
    // inside it. The strip on the left ends at x = 99, well clear of the tile, and must stay
    // black.
    EXPECT_GT(drawnIn(picture, QRect(128, 23, 384, 284)), 200);
    EXPECT_EQ(drawnIn(picture, QRect(0, 0, 100, 330)), 0);

    UpdatePreviewScene rest(UpdatePreviewSlide::rest226, Theme::defaultTheme(), env);
    LaidScene grid(rest.body());
    // A wide tile of 204 by 96 at 0.9 gives 183.6 by 86.4.
    expectSceneSize(grid[QStringLiteral("tile.0")], QSizeF(183.6, 86.4), "rest tile");
    EXPECT_EQ(rest.hosts().size(), 4);
    EXPECT_LT(grid[QStringLiteral("rest.caption.pomodoro")]->right(), grid[QStringLiteral("rest.caption.sensors")]->left());
    EXPECT_LT(grid[QStringLiteral("rest.caption.clock")]->top(), grid[QStringLiteral("rest.caption.pomodoro")]->top());

    UpdatePreviewScene smarter(UpdatePreviewSlide::smarter, Theme::defaultTheme(), env);
    LaidScene trio(smarter.body());
    EXPECT_EQ(smarter.hosts().size(), 3);
    expectSceneSize(trio[QStringLiteral("tile.2")], QSizeF(163.2, 163.2), "trio tile");

}

TEST(UpdatePreviewScene, KeptPicturesAreRetakenAndOnlyAChangedTileIsLaidDownAgain)
{
    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    ViewEnvironment env;
    env.themeStore = &store;
    env.snapshotMode = true;
    env.showsDemoContent = true;
    UpdatePreviewScene rest(UpdatePreviewSlide::rest226, Theme::defaultTheme(), env);
    const QList<WidgetHostView*> hosts = rest.hosts();
    ASSERT_EQ(hosts.size(), 4);
    auto paintScene = [&] {
        QImage image(640, 330, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        rest.paint(p);
        return image;
    };
    // Nothing is kept until asked: nothing to retake.
    EXPECT_TRUE(rest.retakePictures().isEmpty());
    rest.keepPictures(true);
    const QImage first = paintScene();
    EXPECT_TRUE(rest.retakePictures().isEmpty()); // still tiles draw the same pixels
    // One tile changes: only its place comes back, and the next paint shows it.
    hosts[1]->setFocused(true);
    const QList<QRectF> changed = rest.retakePictures();
    ASSERT_EQ(changed.size(), 1);
    kit::Layout stage;
    // Laid out at the real stage size, unlike LaidScene, because positions are compared here and
    // they depend on the space offered.
    stage.run(rest.body(), QSizeF(640, 330));
    const QRectF tile = stage.frame(QStringLiteral("tile.1")).value_or(QRectF());
    EXPECT_EQ(changed.first(), tile);
    const QImage second = paintScene();
    // toAlignedRect() rounds outwards, so edge pixels that the tile covers only partly are
    // compared as well.
    EXPECT_NE(second.copy(tile.toAlignedRect()), first.copy(tile.toAlignedRect()));
    // The height is rounded down, so the strip stops before the tile and must be identical in both
    // pictures.
    EXPECT_EQ(second.copy(0, 0, 640, int(tile.top())), first.copy(0, 0, 640, int(tile.top())));
    // Released, the pictures go: the tiles are drawn afresh by the next paint.
    rest.keepPictures(false);
    EXPECT_TRUE(rest.retakePictures().isEmpty());
    // With the focus taken back the scene is in its first state again, so a fresh paint must match
    // the first picture pixel for pixel.
    hosts[1]->setFocused(false);
    EXPECT_EQ(paintScene(), first);
}
