/*
 * Checks the layout, wording and drawing of the promotional pictures. Layout rules are tested as
 * plain geometry; the drawing tests write pictures to temporary folders and read them back.
 * Drawing needs a data home and the registered widget views first, and the store and shot tests
 * also install their scenes before they render. Scenes and the clock and battery pins are shared
 * by the whole process, so the tests that change them put them back for whichever test runs next.
 */
#include "platform/BatteryReader.h"
#include "support/TestEnv.h"
#include "time/SnapshotClock.h"
#include "tools/promo/PromoBoard.h"
#include "tools/promo/PromoRender.h"
#include "tools/promo/ShotScenes.h"
#include "tools/promo/StoreShots.h"
#include "tools/PromoCaptures.h"
#include "tools/PromoScenes.h"
#include "widgets/WidgetViews.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
namespace PB = PromoBoard;

namespace {

// Reduces tiles to their kinds, which compare and print as plain strings.
QStringList kinds(const QList<PB::Tile>& tiles)
{
    QStringList out;
    for (const PB::Tile& t : tiles)
        out << t.kind;
    return out;
}

} // namespace

TEST(PromoBoard, EveryTableFillsItsGridWithoutOverlap)
{
    const QRectF board(0, 0, PB::boardWidth, PB::boardHeight);
    for (const bool triple : {false, true}) {
        const QList<PB::Tile> table = PB::table(triple, false);
        // The sizes are exact, so a tile added to or taken from either table has to be entered
        // here too.
        EXPECT_EQ(table.size(), triple ? 31 : 32);
        for (int i = 0; i < table.size(); ++i) {
            const QRectF a = PB::frame(table[i]);
            EXPECT_TRUE(board.contains(a)) << table[i].kind.toStdString();
            // Starting at i + 1 checks each pair once. Rectangles that share only an edge do not
            // intersect, so touching tiles would pass.
            for (int j = i + 1; j < table.size(); ++j)
                EXPECT_FALSE(a.intersects(PB::frame(table[j])))
                    << table[i].kind.toStdString() << " and " << table[j].kind.toStdString();
        }
    }
    // A grand tile spans four cells by three; an extra-large one takes its own scale.
    EXPECT_EQ(PB::frame({"weather", WidgetSize::grand, 8, 0}), QRectF(864, 0, 420, 312));
    // Cells are 96 wide with gaps of 12, so four by three make 420×312. The 1.4 applies to that
    // whole block, gaps included.
    EXPECT_EQ(PB::frame({"weather", WidgetSize::extraLarge, 0, 0}).size(), QSizeF(420 * 1.4, 312 * 1.4));
}

TEST(PromoBoard, TheStoreEditionReplacesKindsInPlace)
{
    const QList<PB::Tile> store = PB::table(false, true);
    const QList<PB::Tile> plain = PB::table(false, false);
    // Stops the test here if the sizes differ, since the loop below uses one index for both
    // tables.
    ASSERT_EQ(store.size(), plain.size());
    EXPECT_EQ(store[2].kind, "clock");
    EXPECT_EQ(store[6].kind, "unitconverter");
    EXPECT_EQ(store[16].kind, "dayprogress");
    EXPECT_EQ(store[25].kind, "flipclock");
    // Only the kind may change: each tile keeps its index, place and size.
    for (int i = 0; i < store.size(); ++i)
        EXPECT_EQ(PB::frame(store[i]), PB::frame(plain[i]));
    // The replacement depends on the size as well as the kind: activity becomes a world clock when
    // wide and tall, but network when small.
    EXPECT_EQ(PB::storeTile({"activity", WidgetSize::wideTall, 4, 3}).kind, "worldclock");
    EXPECT_EQ(PB::storeTile({"activity", WidgetSize::small, 4, 3}).kind, "network");
    // A kind with no replacement comes back unchanged.
    EXPECT_EQ(kinds({PB::storeTile({"weather", WidgetSize::large, 0, 0})}), QStringList{"weather"});
}

TEST(PromoBoard, SeamsBandsAndBase)
{
    const QSizeF board(PB::boardWidth, PB::boardHeight);
    // The seams lie on the band edges.
    const QPainterPath middle = PB::bandPath(PB::bands()[1], board);
    // On a board 1284 wide these are 0.243 and 0.757 of the width. They add up to 1284, so the
    // band is mirrored about the middle.
    EXPECT_NEAR(middle.elementAt(0).x, 312.012, 1e-9);
    EXPECT_NEAR(middle.elementAt(2).x, 971.988, 1e-9);
    EXPECT_TRUE(middle.contains(QPointF(642, 318)));
    EXPECT_FALSE(middle.contains(QPointF(300, 10)));
    // Two looks: a point is on exactly one side of the seam 513.6 → 744.72.
    for (const QPointF p : {QPointF(513, 1), QPointF(515, 1), QPointF(744, 635), QPointF(746, 635)})
        EXPECT_NE(PB::leftOfSeam(false, board).contains(p), PB::leftOfSeam(true, board).contains(p)) << p.x();
    // The loop above shows only that the two sides differ. This settles which is which: near the
    // bottom the seam is at about x 744, so 740 belongs to the left side, the one for false.
    EXPECT_TRUE(PB::leftOfSeam(false, board).contains(QPointF(740, 635)));
    const QPainterPath base = PB::basePath({1440, 22});
    EXPECT_TRUE(base.contains(QPointF(720, 11)));
    // The point is inside the 1440×22 rectangle but close to its lower left corner, which the
    // shape cuts away.
    EXPECT_FALSE(base.contains(QPointF(2, 21)));
}

TEST(PromoBoard, ClockAndLanguage)
{
    // Two spaces separate the date from the time.
    EXPECT_EQ(PB::menuBarClock(QDateTime(QDate(2026, 12, 15), QTime(10, 9))), "Tue 15 Dec  10:09");
    const struct {
        QStringList languages;
        bool german;
    } cases[] = {{{"de"}, true}, {{"de-CH", "en"}, true}, {{"en-US", "de"}, false}, {{}, false}};
    // Only the first language decides, and its region is ignored: "de-CH" first is German, "de" in
    // second place is not, and an empty list is not either.
    for (const auto& c : cases)
        EXPECT_EQ(PB::germanFirst(c.languages), c.german) << c.languages.join(',').toStdString();
}

TEST(PromoBoard, PartnerScenesWordsAndFrames)
{
    const auto english = PB::sceneCopy(1, false, 64, false);
    EXPECT_EQ(english.kicker, "FOR YOUR DESKTOP");
    EXPECT_EQ(english.line, "64 widgets with live data and 3D details, in Clear, Liquid Glass or Solid Dark.");
    // A count of zero is printed as it is, with no special wording.
    EXPECT_TRUE(PB::sceneCopy(1, true, 0, true).line.startsWith("0 Widgets mit"));
    // The last flag swaps the English line of scene 3. The German line is the same with and
    // without it, as the check two lines down holds.
    EXPECT_EQ(PB::sceneCopy(3, false, 60, true).line, "Weather that rains, readings that move, charts that keep up.");
    EXPECT_EQ(PB::sceneCopy(3, false, 60, false).line, "Weather that rains, music you control, charts that move.");
    EXPECT_EQ(PB::sceneCopy(3, true, 60, true).line, PB::sceneCopy(3, true, 60, false).line);
    EXPECT_EQ(PB::sceneCopy(5, false, 1, false).line, QString::fromUtf8("From a single tile to a full dashboard, 1×1 up to 4×3."));

    // Scene 1: the board 1412.4 wide from x 93.8, top 258 (with a badge 0.98 from 352); scene 2: 1.2 from 345.2.
    const struct {
        int scene;
        bool badge;
        double scale, height, top, left;
    } frames[] = {{1, false, 1.1, 636, 258, 93.8}, {1, true, 0.98, 636, 352, 170.84}, {2, false, 1.2, 468, 345.2, 29.6},
                  {3, false, 1.1, 636, 258, 93.8},  {0, false, 1.1, 636, 258, 93.8},  {-1, true, 1.1, 636, 258, 93.8}};
    // The board is centred on a canvas 1600 wide: at 1.1 it takes 1412.4 and leaves 93.8 a side,
    // at 0.98 it takes 1258.32 and leaves 170.84. The heights are before scaling. Scene numbers 0
    // and -1 get the plain frame of scene 1, and a badge changes nothing for -1.
    for (const auto& c : frames) {
        const PB::SceneFrame f = PB::sceneFrame(c.scene, c.badge);
        EXPECT_DOUBLE_EQ(f.scale, c.scale) << c.scene;
        EXPECT_DOUBLE_EQ(f.height, c.height) << c.scene;
        EXPECT_DOUBLE_EQ(f.top, c.top) << c.scene;
        EXPECT_NEAR((PB::canvasWidth - f.scale * PB::boardWidth) / 2, c.left, 1e-9) << c.scene;
    }
    EXPECT_EQ(PB::table(true, true, 3)[12].kind, "worldclock"); // activity, three by two
    // Scene 2 has a short table of its own with six tiles.
    EXPECT_EQ(PB::table(true, false, 2).size(), 6);
}

// The picture as the mode writes it; the clock and battery pins hold what
// they held before, whatever the outcome.
TEST(PromoRender, DrawsTheBoardAndPutsThePinsBack)
{
    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    const QDateTime before(QDate(2026, 3, 4), QTime(7, 30));
    // One pin is set and the other empty before the render, so both ways of putting a pin back are
    // covered.
    SnapshotClock::setPinned(before);
    BatteryReader::pinned.reset();

    PromoRender::Request request;
    request.path = dir.filePath("p.png");
    request.scale = 1;
    request.badgePath = dir.path(); // a folder: no badge, no failure
    const CaptureResult result = PromoRender::render(request);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    const QImage picture(request.path);
    EXPECT_EQ(picture.size(), QSize(1600, 1000));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_EQ(SnapshotClock::pinned(), before);
    EXPECT_FALSE(BatteryReader::pinned.has_value());

    // The store edition draws no "AI-assisted" pill in the lower right corner.
    request.path = dir.filePath("store.png");
    request.storeCount = 60;
    ASSERT_TRUE(PromoRender::render(request).ok);
    const QImage store(request.path);
    const QRect pill(1500, 965, 60, 20);
    EXPECT_NE(picture.copy(pill), store.copy(pill));
    // The top strip must match pixel for pixel, so the two editions differ further down and not
    // across the whole picture.
    EXPECT_EQ(picture.copy(0, 0, 1600, 60), store.copy(0, 0, 1600, 60));

    // A render that fails has to restore the pins as well, and it must not create the missing
    // folder or a file in it.
    request.path = dir.filePath("missing/p.png");
    EXPECT_FALSE(PromoRender::render(request).ok);
    EXPECT_FALSE(QFileInfo::exists(request.path));
    EXPECT_EQ(SnapshotClock::pinned(), before);
    // The test's own clock pin is cleared, or later tests would run at this fixed time.
    SnapshotClock::setPinned(std::nullopt);
}

TEST(StoreShots, LanguageRuleAndTheThreeShotsDrawn)
{
    // Only the exact text "de" counts here. Capitals and a region make it false, unlike the rule
    // for the board's language list.
    for (const auto& [lang, de] : {std::pair{"de", true}, {"en", false}, {"", false}, {"DE", false}, {"de-CH", false}})
        EXPECT_EQ(StoreShots::german(QString::fromLatin1(lang)), de) << lang;

    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    // The store scenes have to be installed before the renders below ask for them by kind.
    StoreShots::install();
    QTemporaryDir dir;
    for (const char* kind : {"live", "grid", "stacks"}) {
        const QString path = dir.filePath(QString::fromLatin1(kind) + ".png");
        const CaptureResult result = PromoCaptures::renderStoreShot(path, QString::fromLatin1(kind), "de", 0.5);
        ASSERT_TRUE(result.ok) << kind << " " << result.reason.toStdString();
        // The canvas is 1600×1000, so a scale of 0.5 gives 800×500.
        const QImage picture(path);
        EXPECT_EQ(picture.size(), QSize(800, 500)) << kind;
        EXPECT_FALSE(picture.hasAlphaChannel());
    }
    // A kind that is no store shot: nothing is written.
    const QString nope = dir.filePath("nope.png");
    EXPECT_FALSE(PromoCaptures::renderStoreShot(nope, "nope", "en", 0.5).ok);
    EXPECT_FALSE(QFileInfo::exists(nope));
    // The scene table outlives this test, so its store entry is emptied again.
    PromoScenes::install(PromoScenes::Scene::store, {});
}

TEST(ShotScenes, SetsCoverTheBoardAndTheCutsSplitIt)
{
    using V = ShotScenes::Variant;
    for (const V v : {V::diagonal, V::horizontal, V::reverse}) {
        // One counter for each cell of a board 14 columns wide and 5 rows high.
        int cells[14][5] = {};
        for (const ShotScenes::Tile& t : ShotScenes::tiles(v))
            for (int c = 0; c < columns(t.size); ++c)
                for (int r = 0; r < rows(t.size); ++r) {
                    // These two checks come before the count, so a tile that runs past the right
                    // or bottom edge ends the test instead of writing outside the array.
                    ASSERT_LT(t.col + c, 14) << t.kind.toStdString();
                    ASSERT_LT(t.row + r, 5) << t.kind.toStdString();
                    ++cells[t.col + c][t.row + r];
                }
        // Exactly one tile per cell: 0 would be a gap and 2 an overlap.
        for (const auto& column : cells)
            for (const int n : column)
                EXPECT_EQ(n, 1) << int(v);
    }
    EXPECT_EQ(ShotScenes::tiles(V::vertical).size(), 34);
    EXPECT_EQ(ShotScenes::tiles(V::pureClear).size(), 39);
    EXPECT_EQ(ShotScenes::tiles(V::duo).size(), 37);

    // Each cut's halves cover the board once and meet on its line.
    const QRectF board(0, 0, 1500, 528);
    for (const V v : {V::diagonal, V::vertical, V::horizontal, V::reverse, V::duo}) {
        // The result is used without a check, so only variants that have a cut may be in this
        // loop.
        const ShotScenes::Cut c = *ShotScenes::cut(v);
        const QPainterPath first = ShotScenes::cutHalf(c, true, board), second = ShotScenes::cutHalf(c, false, board);
        // The points are four near the corners and the exact centre. Each must be in one half and
        // not in both or neither, even where it lies on or close to the line.
        for (const QPointF p : {QPointF(10, 10), QPointF(1490, 518), QPointF(750, 264), QPointF(200, 500), QPointF(1300, 20)})
            EXPECT_NE(first.contains(p), second.contains(p)) << int(v) << " " << p.x() << "," << p.y();
    }
    // A level cut is not steep, and its first half is the upper one.
    EXPECT_FALSE(ShotScenes::steep(*ShotScenes::cut(V::horizontal)));
    EXPECT_TRUE(ShotScenes::cutHalf(*ShotScenes::cut(V::horizontal), true, board).contains(QPointF(750, 100))); // above

    // Numbers outside the known variants give no variant; they are not moved to the nearest one.
    for (const qint64 raw : {6, -1})
        EXPECT_FALSE(ShotScenes::variantOf(raw));
    EXPECT_EQ(ShotScenes::pills(V::reverse, false).first().label, "FROSTED 0%");
    EXPECT_TRUE(ShotScenes::pills(V::reverse, true).last().filled);
    // The all-clear variant has nothing to label, so it gets no pills even with the flag set.
    EXPECT_TRUE(ShotScenes::pills(V::pureClear, true).isEmpty());
    EXPECT_EQ(ShotScenes::headline(V::horizontal, 64), "64 widgets. One desktop.");
    EXPECT_FALSE(ShotScenes::tagline(V::horizontal, 64, 20));

    // Drawn through the capture: plain and with the liquid side.
    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    // Installed before the captures, which draw through the shared scene table.
    ShotScenes::install();
    QTemporaryDir dir;
    for (const bool boxfair : {false, true}) {
        const QString path = dir.filePath(boxfair ? "b.png" : "p.png");
        const CaptureResult r = PromoCaptures::renderShot(path, 2, std::nullopt, false, boxfair, 0.5);
        ASSERT_TRUE(r.ok) << r.reason.toStdString();
        EXPECT_EQ(QImage(path).size(), QSize(800, 500));
    }
    PromoScenes::install(PromoScenes::Scene::shot, {}); // as the other tests find the table
}
