#include "app/CustomDrawing.h"
#include "host/LiquidGlassTileBackground.h"
#include "host/WidgetHostView.h"
#include "support/PixelDifference.h"
#include "support/TestEnv.h"
#include "time/SnapshotClock.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "tools/promo/CustomBuildHero.h"
#include "tools/promo/CustomBuildScript.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using Kind = CustomBuildScript::Kind;

Kind kindAt(const CustomBuildScript& s, const QString& needle, int offset = 0)
{
    const qsizetype at = s.text().indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString();
    return s.colors().value(at + offset);
}

QString joined(const CustomBuildScript::Line& line)
{
    QString out;
    for (const auto& run : line.runs)
        out += run.text;
    return out;
}

} // namespace

TEST(CustomBuildScript, TextRowsColoursAndWeights)
{
    const CustomBuildScript& s = CustomBuildScript::shared();
    EXPECT_EQ(s.text().size(), 1200);
    EXPECT_EQ(s.text().count(QLatin1Char('\n')) + 1, 42);
    EXPECT_EQ(s.rowEnds(), (QList<int>{424, 600, 790, 892, 1194}));
    EXPECT_NEAR(s.totalWeight(), 1156.9, 1e-6);
    EXPECT_EQ(s.full().name, "Dev Pulse");
    EXPECT_EQ(s.full().rows.size(), 5);

    // "CPU {cpu} %": the token is one kind, the rest of the string another.
    EXPECT_EQ(kindAt(s, "\"CPU {cpu} %\""), Kind::string);
    EXPECT_EQ(kindAt(s, "{cpu} %\""), Kind::token);
    EXPECT_EQ(kindAt(s, "{cpu} %\"", 4), Kind::token);
    EXPECT_EQ(kindAt(s, "{cpu} %\"", 5), Kind::string);
    EXPECT_EQ(kindAt(s, "battery.75", 8), Kind::string); // digits in strings
    EXPECT_EQ(kindAt(s, "#8B6BFF", 1), Kind::string);
    EXPECT_EQ(kindAt(s, "\"name\""), Kind::key);
    EXPECT_EQ(kindAt(s, "\"name\":", 6), Kind::punct);
    EXPECT_FALSE(s.colors().contains(Kind::number));
}

TEST(CustomBuildScript, TypingAndLines)
{
    const CustomBuildScript& s = CustomBuildScript::shared();
    EXPECT_EQ(s.characters(0), 0);
    EXPECT_EQ(s.characters(-1), 0);
    EXPECT_EQ(s.characters(7), 1200);
    EXPECT_EQ(s.characters(100), 1200);

    // Typed to just after a line feed: the newest line is a space and the caret.
    const int afterFeed = int(s.text().indexOf(QLatin1Char('\n'))) + 1;
    const auto fresh = s.lines(afterFeed, 10, true, 10);
    ASSERT_EQ(fresh.size(), 2);
    EXPECT_EQ(joined(fresh[0]), "{");
    EXPECT_EQ(joined(fresh[1]), " ");
    EXPECT_TRUE(fresh[1].caret);
    // At most the lines asked for, newest last.
    const auto last = s.lines(1200, 3, false, 10);
    ASSERT_EQ(last.size(), 3);
    EXPECT_EQ(last.back().index, 41);
    EXPECT_EQ(joined(last.back()), "}");
    const int before = s.cachedLines();
    s.lines(1200, 3, false, 11);
    EXPECT_EQ(s.cachedLines(), before + 2); // the two completed lines again, at another size
}

TEST(CustomBuildHero, MomentsOfTheLoop)
{
    using M = CustomBuildHero::Moment;
    const M finished{1200, 5, 1, false};
    EXPECT_EQ(CustomBuildHero::moment(std::nullopt), finished);
    EXPECT_EQ(CustomBuildHero::moment(0), (M{0, 0, 1, true}));
    EXPECT_EQ(CustomBuildHero::moment(-1), (M{0, 0, 1, true}));
    EXPECT_EQ(CustomBuildHero::moment(8.5), finished);
    EXPECT_NEAR(CustomBuildHero::moment(10.75).opacity, 0.5, 1e-9);
    EXPECT_EQ(CustomBuildHero::moment(3 * 11.1 + 4).chars, CustomBuildHero::moment(4).chars);
    // The rows appear at about 2.52, 3.53, 4.62, 5.20 and 6.93 s.
    const double times[] = {2.52, 3.53, 4.62, 5.20, 6.93};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CustomBuildHero::moment(times[i] - 0.02).rows, i) << times[i];
        EXPECT_EQ(CustomBuildHero::moment(times[i] + 0.02).rows, i + 1) << times[i];
    }
    for (const char* bad : {"nan", "inf", "abc", ""})
        EXPECT_FALSE(CustomBuildHero::parseTime(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(CustomBuildHero::parseTime("8.5"), 8.5);
}

TEST(CustomBuildHero, FramesAndPosterAndTheClockPutBack)
{
    test::ScopedDataHome home;
    QTemporaryDir dir;
    SnapshotClock::setPinned(std::nullopt);
    QStringList said;
    const QString out = dir.filePath("h/frames");
    ASSERT_TRUE(Snapshot::renderCustomHeroFrames(out, 1, 1, [&](const QString& line) {
        said << line + (QFileInfo::exists(out + "/poster.png") ? " after the poster" : "");
    }).ok);
    EXPECT_EQ(said, QStringList{"frames 11 fps 1.0 seconds 11.1"});
    EXPECT_EQ(Snapshot::frameCount(30), 333);
    EXPECT_EQ(Snapshot::frameCount(24), 266);
    QStringList expected;
    for (int i = 0; i < 11; ++i)
        expected << QStringLiteral("frame-%1.png").arg(i, 5, 10, QLatin1Char('0'));
    expected << "poster.png";
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(QImage(out + "/poster.png").size(), QSize(1100, 188));
    // The empty start and the finished poster differ; the clock pin is gone again.
    EXPECT_NE(QImage(out + "/frame-00000.png"), QImage(out + "/poster.png"));
    EXPECT_FALSE(SnapshotClock::pinned());
}

// In frames a row that completes eases into the tile: just after it the tile
// is between the tile without it and the tile with it.
TEST(CustomBuildHero, ARowEasesIntoTheTile)
{
    test::ScopedDataHome home;
    CustomDrawing::install(nullptr);
    const auto uninstall = qScopeGuard([] { CustomDrawing::uninstall(); });
    auto stores = CaptureStores::make({});
    ASSERT_TRUE(stores);
    CustomBuildHero::Setup setup;
    setup.theme = stores->theme.get();
    setup.ticker = stores->clock.get();
    CustomBuildHero hero(setup);
    hero.resize(1100, 188);
    const auto tileAt = [&](double seconds) {
        hero.setFixedTime(seconds);
        return PictureWriter::render(&hero, 1, true).copy(0, 0, 282, 188);
    };
    const double done = 2.52; // the first row is complete at about this time
    const QImage without = tileAt(done - 0.05), easing = tileAt(done + 0.08), with = tileAt(done + 0.4);
    EXPECT_NE(test::differences(without, with), std::string());
    EXPECT_NE(test::differences(easing, with), std::string());
    EXPECT_NE(test::differences(easing, without), std::string());
    EXPECT_EQ(test::differences(with, tileAt(done + 1.0)), std::string()); // at rest once eased
}

// A liquid tile's glass cuts the wallpaper shown behind it exactly where the
// tile is drawn: fitted into the 282 × 188 tile area with 11 points around.
TEST(CustomBuildHero, ALiquidTileCutsTheWallpaperWhereItIsDrawn)
{
    test::ScopedDataHome home;
    auto stores = CaptureStores::make({});
    ASSERT_TRUE(stores);
    CustomBuildHero::Setup setup;
    setup.theme = stores->theme.get();
    setup.ticker = stores->clock.get();
    setup.liquidTile = true;
    const double fit = std::min(260.0 / 312, 166.0 / 204);
    const QSizeF drawn = QSizeF(312, 204) * fit;
    const QRectF expected = QRectF(QPointF((282 - drawn.width()) / 2, (188 - drawn.height()) / 2), drawn);
    {
        CustomBuildHero hero(setup);
        ASSERT_EQ(hero.tiles().size(), 6);
        for (WidgetHostView* tile : hero.tiles()) {
            const auto source = tile->environment().liquidBackdrop;
            ASSERT_TRUE(source && !source->image.isNull());
            EXPECT_EQ(source->image.size(), QSize(564, 376)); // the tile area's wallpaper, 2 pixels a point
            const QRectF cut = LiquidGlassTileBackground::place(source, tile, QRectF(tile->rect()), {}, true).request.source;
            EXPECT_NEAR(cut.x(), 2 * expected.x(), 1.5);
            EXPECT_NEAR(cut.y(), 2 * expected.y(), 1.5);
            EXPECT_NEAR(cut.width(), 2 * expected.width(), 0.5);
            EXPECT_NEAR(cut.height(), 2 * expected.height(), 0.5);
        }
    }
    // Without a wallpaper shown, or in the hero's own dark glass, nothing is refracted.
    for (const auto& [backdrop, liquid] : {std::pair{false, true}, std::pair{true, false}}) {
        setup.showsBackdrop = backdrop;
        setup.liquidTile = liquid;
        CustomBuildHero hero(setup);
        for (WidgetHostView* tile : hero.tiles())
            EXPECT_FALSE(tile->environment().liquidBackdrop) << backdrop << liquid;
    }
}
