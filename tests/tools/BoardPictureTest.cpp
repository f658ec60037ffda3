/*
 * Checks that a shared board layout becomes a picture of the right size, made of the right tiles,
 * and that bad input is refused without leaving a file. The fixture gives each test clean
 * preferences, its own data folder and a fresh set of capture stores, whose theme and clock are
 * lent to the code under test as plain pointers. Some tests write a picture and measure it; others
 * keep the composed widget tree and inspect the tiles and the environment they were given.
 */
#include "host/WidgetHostView.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "tools/BoardCapture.h"
#include "tools/BoardComposition.h"
#include "tools/BoardPicture.h"
#include "tools/CaptureStores.h"
#include "tools/PresetPictures.h"
#include "widgets/WidgetViews.h"

#include <QFileInfo>
#include <QImage>
#include <QUuid>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using LayoutShare::Board;

namespace {

class BoardPictureFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Preferences are reset before the stores are made, so that these start from the defaults
        // and not from what an earlier test set.
        Preferences::resetStandard();
        stores = CaptureStores::make({});
        // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
        // the stores without checking them.
        ASSERT_TRUE(stores);
    }
    void TearDown() override
    {
        // The stores go before the preferences are reset, so the reset does not reach a theme that
        // is still alive.
        stores.reset();
        Preferences::resetStandard();
    }
    static Board boardOf(double width, double height, QList<Board::Item> items = {})
    {
        Board board;
        board.app = LayoutShare::appName;
        board.width = width;
        board.height = height;
        board.items = std::move(items);
        return board;
    }
    // Declared first, so it is in place before the other members and is destroyed after them.
    test::ScopedDataHome home;
    QTemporaryDir dir;
    std::optional<CaptureStores> stores;
};

} // namespace

TEST_F(BoardPictureFixture, CanvasKeepsANinetyPointMarginAndAMinimum)
{
    struct Case { double w, h; QSizeF canvas; };
    // The margin adds 180 to each side length, and each is then raised to its minimum separately:
    // 300 × 200 gives 480 × 380, of which only the width is raised, to 520. An empty board still
    // gets the full minimum canvas.
    for (const Case& c : {Case{0, 0, {520, 360}}, Case{300, 200, {520, 380}}, Case{1000, 500, {1180, 680}}})
        EXPECT_EQ(BoardPicture::canvasSize(boardOf(c.w, c.h)), c.canvas) << c.w << "x" << c.h;

    const QString path = dir.filePath("empty.png");
    ASSERT_TRUE(BoardPicture::render(boardOf(0, 0), stores->theme.get(), stores->clock.get(), path, 2));
    const QImage picture(path);
    EXPECT_EQ(picture.size(), QSize(1040, 720));
    EXPECT_FALSE(picture.hasAlphaChannel());
}

TEST_F(BoardPictureFixture, EveryItemIsATileAndLiquidGlassRefractsTheBackdrop)
{
    stores->theme->setGlassStyle(GlassStyle::liquid);
    QList<Board::Item> items;
    // Fills a grid of nine columns and five rows with a pitch of 108; item 10 lands in column 1,
    // row 1.
    for (int i = 0; i < 45; ++i)
        items.append({i % 2 ? "clock" : "weatherdashboard", WidgetSize::large, double(i % 9) * 108, double(i / 9) * 108, {}});
    const auto composition =
        BoardPicture::compose(boardOf(9 * 108, 5 * 108, items), stores->theme.get(), stores->clock.get(), 2);
    ASSERT_TRUE(composition);
    // Children are listed in the order they were added, so the index of a tile matches the index
    // of its item.
    const auto tiles = composition->findChildren<WidgetHostView*>();
    ASSERT_EQ(tiles.size(), 45);
    // The item asked for a large "weatherdashboard"; composing turns that kind into an extra large
    // "weather".
    EXPECT_EQ(tiles[0]->instance().kind, "weather");
    EXPECT_EQ(tiles[0]->instance().size, WidgetSize::extraLarge);
    EXPECT_EQ(tiles[1]->geometry().topLeft(), QPoint(108 + 90, 90));
    const auto& backdrop = tiles[1]->environment().liquidBackdrop;
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->space, "shareBoard");
    EXPECT_EQ(backdrop->scale, 2);
    // The backdrop covers the canvas with its margins and not just the tiles, at double scale: 2 ×
    // (972 + 180) = 2304 by 2 × (540 + 180) = 1440.
    EXPECT_EQ(backdrop->image.size(), QSize(2 * (9 * 108 + 180), 2 * (5 * 108 + 180)));
}

// The picture is shown to others: its tiles draw sample content and fetch nothing.
TEST_F(BoardPictureFixture, SharedPictureDrawsSampleContentAndFetchesNothing)
{
    const QList<Board::Item> items{{"clock", WidgetSize::small, 0, 0, {}}, {"weather", WidgetSize::wide, 108, 0, {}}};
    // The call asks for neither sample content nor live data, so the flags checked below are set
    // by composing itself.
    const auto composition = BoardPicture::compose(boardOf(324, 108, items), stores->theme.get(), stores->clock.get(), 2);
    ASSERT_TRUE(composition);
    const auto tiles = composition->findChildren<WidgetHostView*>();
    ASSERT_EQ(tiles.size(), 2);
    for (const WidgetHostView* tile : tiles) {
        EXPECT_TRUE(tile->environment().showsDemoContent) << tile->instance().kind.toStdString();
        EXPECT_FALSE(tile->environment().fetchesLiveData);
    }
}

TEST_F(BoardPictureFixture, TooManyTilesOrTooLargeAPictureWritesNothing)
{
    QList<Board::Item> many(401, Board::Item{"clock", WidgetSize::small, 0, 0, {}});
    const QString path = dir.filePath("no.png");
    EXPECT_FALSE(BoardPicture::render(boardOf(100, 100, many), stores->theme.get(), stores->clock.get(), path, 2));
    // With the margin and scale 2 this picture would be 18360 pixels wide.
    EXPECT_FALSE(BoardPicture::render(boardOf(9000, 100), stores->theme.get(), stores->clock.get(), path, 2));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(BoardPictureFixture, BoardCaptureNeedsAPictureForItsWallpaper)
{
    const QString wallpaper = dir.filePath("wp.png");
    QImage(64, 32, QImage::Format_RGB32).save(wallpaper);
    const QString notPicture = dir.filePath("wp.txt");
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();

    BoardCaptureRequest request;
    request.path = dir.filePath("board.png");
    request.width = 600;
    request.height = 300;
    request.layout = {{"clock", WidgetSize::large, 40, 40, std::nullopt}, {"weather", WidgetSize::wide, 260, 40, std::nullopt}};
    // Three different failures: no path at all, a file that exists but does not decode as an
    // image, and a path with no file.
    for (const QString& bad : {QString(), notPicture, dir.filePath("missing.png")}) {
        request.wallpaperPath = bad;
        EXPECT_FALSE(Snapshot::renderBoard(request).ok) << bad.toStdString();
        EXPECT_FALSE(QFileInfo::exists(request.path));
    }
    // Only the wallpaper changes, which shows that the rest of the request was not the cause of
    // the refusals.
    request.wallpaperPath = wallpaper;
    ASSERT_TRUE(Snapshot::renderBoard(request).ok);
    EXPECT_EQ(QImage(request.path).size(), QSize(1200, 600));
}

TEST_F(BoardPictureFixture, ShareCaptureDrawsTheCalmDesk)
{
    const QString path = dir.filePath("share.png");
    ASSERT_TRUE(Snapshot::renderShare({path, 1.6}).ok);
    // The size fits a canvas of 816 × 600: 816 × 1.6 = 1305.6, which rounds to 1306.
    EXPECT_EQ(QImage(path).size(), QSize(1306, 960));
}

// The ready-made desktops' pictures: every kind with a view of its own draws
// that view on a board, and each preset's picture is written at 224 × 130.
TEST_F(BoardPictureFixture, PresetPicturesDrawEachBuiltKindAsItsOwnTile)
{
    registerBuiltInWidgetViews(); // as the program does before any picture
    QList<BoardComposition::Tile> tiles;
    for (const WidgetDefinitionPtr& listed : WidgetRegistry::catalog()) {
        // As a board resolves it: a kind held back from this run has no definition.
        const WidgetDefinitionPtr definition = WidgetRegistry::definition(listed->kind());
        if (definition && definition->makeView)
            tiles.append({WidgetInstance(QUuid::createUuid(), definition->kind(), definition->metadata.defaultSize, 0, 0,
                                         -1, -1, {}, {}, {}),
                          QPointF(10, 10)});
    }
    // Without enough tiles the loop below would pass while checking next to nothing. The tiles all
    // lie on the same spot, which does no harm because only their views are asked about.
    ASSERT_GT(tiles.size(), 40);
    BoardComposition::Spec spec;
    spec.canvas = QSizeF(600, 600);
    spec.backdrop = BoardComposition::renderBackdrop(spec.canvas, std::nullopt, 1);
    spec.scale = 1;
    spec.space = QStringLiteral("glassBoard");
    spec.theme = stores->theme.get();
    spec.ticker = stores->clock.get();
    const BoardComposition board(spec, tiles);
    for (const WidgetHostView* tile : board.findChildren<WidgetHostView*>())
        EXPECT_FALSE(tile->showsMissingView()) << tile->instance().kind.toStdString();

    const QString folder = dir.filePath(QStringLiteral("presets"));
    // The folder does not exist yet, so the call has to make it.
    ASSERT_TRUE(Snapshot::renderPresetPictures({folder, QStringLiteral("ocean"), GlassStyle::frosted, GlassTint::dark}).ok);
    for (const DesktopPreset& preset : DesktopPreset::all()) {
        const QImage picture(folder + QStringLiteral("/desktop-%1.png").arg(preset.id));
        EXPECT_EQ(picture.size(), QSize(224, 130)) << preset.id.toStdString();
    }
    // A folder that cannot be made (a file stands in its place) is said so, and nothing is drawn.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path leads through a plain file, so making the folder fails, and the caller must be
    // given this exact reason.
    const CaptureResult refused = Snapshot::renderPresetPictures({blocker.fileName() + QStringLiteral("/sub"), {}, {}, {}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, QStringLiteral("the folder cannot be made"));
}
