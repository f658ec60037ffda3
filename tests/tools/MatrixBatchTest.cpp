/*
 * Runs whole batches of tile pictures from JSON files and checks the printed result lines, the
 * picture files and the state left behind. The fixture writes a preferences file into a private
 * data home, and run() stores a batch in the temporary folder and collects its lines. A batch pins
 * the clocks and seeds preferences for the whole process, so the tests check these as well as the
 * pictures, and the fixture undoes them afterwards.
 */
#include "settings/Preferences.h"
#include "support/PixelDifference.h"
#include "support/TestEnv.h"
#include "time/SceneClock.h"
#include "time/SnapshotClock.h"
#include "tools/MatrixBatch.h"
#include "widgets/WidgetViews.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

class MatrixBatchTest : public ::testing::Test {
protected:
    MatrixBatchTest()
    {
        // The views have to be registered before a batch can build a tile.
        registerBuiltInWidgetViews();
        Preferences::resetStandard();
        // The user's preferences as they stand before the run.
        QDir().mkpath(QFileInfo(Preferences::standardFilePath()).path());
        QFile prefs(Preferences::standardFilePath());
        prefs.open(QIODevice::WriteOnly);
        prefs.write(R"({"quorvane.toolbox.awakeUntil": 99, "homeassistant.url": "http://ha.local"})");
        prefs.close();
        // The second reset drops what was loaded before the file was written, so that the next use
        // reads the 99 from disk.
        Preferences::resetStandard();
    }
    // The pins and the standard preferences outlive a test, so they are cleared here. The private
    // home is a member and still exists while this body runs.
    ~MatrixBatchTest() override
    {
        SnapshotClock::setPinned(std::nullopt);
        SceneClock::setSnapshotTime(std::nullopt);
        Preferences::resetStandard();
    }
    // Reads the raw bytes from disk, because the preferences object would answer with the
    // overlay's values on top.
    QByteArray userPreferences() const
    {
        QFile prefs(Preferences::standardFilePath());
        prefs.open(QIODevice::ReadOnly);
        return prefs.readAll();
    }
    // The file is closed when f goes out of scope on return, so its content is complete before the
    // batch reads it.
    QString batch(const QByteArray& json)
    {
        const QString path = dir.filePath("batch.json");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(json);
        return path;
    }
    // Clears the lines first, so that each call leaves only its own output to check.
    bool run(const QByteArray& json)
    {
        lines.clear();
        return MatrixBatch::run(batch(json), [this](const QString& line) { lines << line; });
    }

    test::ScopedDataHome home;
    QTemporaryDir dir;
    QStringList lines;
};

} // namespace

TEST_F(MatrixBatchTest, ItemsAreDrawnAndReportedOneLineEach)
{
    const QByteArray before = userPreferences();
    QImage wallpaper(64, 36, QImage::Format_RGB32);
    wallpaper.fill(QColor(200, 30, 30));
    ASSERT_TRUE(wallpaper.save(dir.filePath("wp.png")));
    // The batch names its pictures and wallpaper by relative paths, which resolve against the
    // current folder.
    QDir::setCurrent(dir.path());
    QDir().mkpath("pics");
    const bool ok = run(R"([
        {"kind": "clock", "size": "large", "path": "pics/a.png"},
        {"kind": "clock", "size": "large", "path": "pics/bare.png", "bare": true},
        {"kind": "clock", "size": "large", "path": "pics/empty.png", "bare": true, "backdropOnly": true},
        {"kind": "clock", "size": "small", "path": "pics/two.png", "settings": {"tileScale": "2"}},
        {"kind": "clock", "size": "small", "path": "pics/num.png", "settings": {"tileScale": 2}},
        {"kind": "weather", "size": "wide", "path": "pics/liquid.png", "glass": "liquid", "wallpaperPath": "wp.png"},
        {"kind": "weather", "size": "wide", "path": "pics/nowp.png", "wallpaperPath": "missing.png"},
        {"kind": "clock", "size": "large"},
        {"kind": "clock", "size": "large", "path": 7},
        {"kind": "nosuch", "size": "large", "path": "pics/x.png"},
        {"kind": "clock", "size": "large", "path": "pics"},
        {"kind": "clock", "size": "large", "path": "pics/far.png", "outputScale": 9},
        {"kind": "clock", "size": "large", "path": "missing/a.png"}
    ])");
    // One failed item makes the whole run false, yet the items after it are still drawn and
    // reported.
    EXPECT_FALSE(ok);
    // One line per item, in the order of the batch. An item without a path is reported as "?",
    // while a path of the wrong type, here 7, is echoed as it stands.
    EXPECT_EQ(lines, (QStringList{
                         "{\"ok\":true,\"path\":\"pics\\/a.png\"}\n",     "{\"ok\":true,\"path\":\"pics\\/bare.png\"}\n",
                         "{\"ok\":true,\"path\":\"pics\\/empty.png\"}\n", "{\"ok\":true,\"path\":\"pics\\/two.png\"}\n",
                         "{\"ok\":true,\"path\":\"pics\\/num.png\"}\n",   "{\"ok\":true,\"path\":\"pics\\/liquid.png\"}\n",
                         "{\"ok\":false,\"path\":\"pics\\/nowp.png\"}\n",  "{\"ok\":false,\"path\":\"?\"}\n",
                         "{\"ok\":false,\"path\":7}\n",                   "{\"ok\":false,\"path\":\"pics\\/x.png\"}\n",
                         "{\"ok\":false,\"path\":\"pics\"}\n",            "{\"ok\":false,\"path\":\"pics\\/far.png\"}\n",
                         "{\"ok\":false,\"path\":\"missing\\/a.png\"}\n"}));

    const QImage plain("pics/a.png");
    // A large clock is 204 points wide; with a 24-point margin on both sides that is 252, and at 2
    // pixels per point 504.
    EXPECT_EQ(plain.size(), QSize(504, 504));
    EXPECT_FALSE(plain.hasAlphaChannel());
    const QImage bare("pics/bare.png");
    ASSERT_TRUE(bare.hasAlphaChannel());
    EXPECT_EQ(qAlpha(bare.pixel(10, 10)), 0); // the 24-point margin
    EXPECT_EQ(qAlpha(bare.pixel(bare.width() - 10, bare.height() / 2)), 0);
    // Without wallpaper and without the tile itself, nothing is left to draw.
    EXPECT_TRUE(test::isBlank(QImage("pics/empty.png")));
    // The small tile's 96 points doubled by tileScale are 192; with 48 of margin 240, and at 2
    // pixels per point 480. Unscaled it is (96 + 48) * 2 = 288.
    EXPECT_EQ(QImage("pics/two.png").size(), QSize(480, 480));
    // A number inside "settings" makes it absent: the plain small tile.
    EXPECT_EQ(QImage("pics/num.png").size(), QSize(288, 288));
    // The wallpaper picture lies behind the tile.
    const QImage liquid("pics/liquid.png");
    // This pixel lies in the margin, so it shows the wallpaper's (200, 30, 30); the wide bounds
    // leave room for resampling.
    EXPECT_GT(qRed(liquid.pixel(4, 4)), 150);
    EXPECT_LT(qBlue(liquid.pixel(4, 4)), 80);
    EXPECT_FALSE(QFileInfo::exists("pics/nowp.png"));

    // Clocks pinned to the batch's moment; seeds only in the volatile overlay.
    EXPECT_EQ(SnapshotClock::pinned(), QDateTime::fromSecsSinceEpoch(MatrixBatch::pinnedSeconds, Qt::UTC));
    EXPECT_EQ(SceneClock::snapshotTime(), 0.0);
    // The file holds 99, but while the overlay is on the batch's own value is the one read.
    EXPECT_EQ(Preferences::standard().integerValue(QStringLiteral("quorvane.toolbox.awakeUntil")), 0);
    Preferences::standard().setVolatileOverlay(false);
    // Compared after the overlay is switched off, so that leaving it must not write the seeds
    // either.
    EXPECT_EQ(userPreferences(), before);
}

TEST_F(MatrixBatchTest, FilesThatAreNoBatchPrintAndSeedNothing)
{
    // An empty batch prints nothing but seeds and pins; the seeds never reach the file.
    EXPECT_TRUE(run("[]"));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(SnapshotClock::pinned());
    // A fresh load drops the overlay and shows the file's own 99 again.
    Preferences::resetStandard();
    EXPECT_EQ(Preferences::standard().integerValue(QStringLiteral("quorvane.toolbox.awakeUntil")), 99);
    // The empty batch has pinned both clocks; they are cleared so that a pin seen below could only
    // come from a refused file.
    SnapshotClock::setPinned(std::nullopt);
    SceneClock::setSnapshotTime(std::nullopt);
    // Balanced brackets 100000 levels deep, which a parser recursing without a limit could answer
    // by running out of stack.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    // "[{}, 2]" is refused as a whole: its first entry is an object, but no line is printed for
    // it. An object lacking only its path, in contrast, is reported as a failed item.
    for (const QByteArray& json : {QByteArray("{"), QByteArray("[1]"), QByteArray(R"({"kind": "clock"})"),
                                   QByteArray("[{}, 2]"), deep, QByteArray()}) {
        EXPECT_FALSE(run(json)) << json.left(20).toStdString();
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_FALSE(SnapshotClock::pinned());
        EXPECT_EQ(Preferences::standard().integerValue(QStringLiteral("quorvane.toolbox.awakeUntil")), 99);
    }
    EXPECT_FALSE(MatrixBatch::run(dir.filePath("none.json"), [](const QString&) {}));
    EXPECT_FALSE(MatrixBatch::run(dir.path(), [](const QString&) {}));
    // This device never reaches an end, so reading it until end of file would not return.
    EXPECT_FALSE(MatrixBatch::run(QStringLiteral("/dev/zero"), [](const QString&) {}));
}

// The second argument is raw JSON text, not a plain string, which is how numbers, arrays and null
// keep their type. Empty text stands for a missing path and prints "?".
TEST(MatrixBatchLine, PathsKeepTheirTypeAndEscapeSlashes)
{
    EXPECT_EQ(MatrixBatch::resultLine(true, R"("a/b.png")"), QStringLiteral(R"({"ok":true,"path":"a\/b.png"})"));
    EXPECT_EQ(MatrixBatch::resultLine(false, {}), QStringLiteral(R"({"ok":false,"path":"?"})"));
    EXPECT_EQ(MatrixBatch::resultLine(false, "[1,{\"x\":null}]"), QStringLiteral(R"({"ok":false,"path":[1,{"x":null}]})"));
    EXPECT_EQ(MatrixBatch::resultLine(false, R"("line\nbreak")"), QStringLiteral(R"({"ok":false,"path":"line\nbreak"})"));
}

// Below scale 1 a tile's picture is the whole picture made smaller, never the
// top-left part of it drawn at full size.
TEST_F(MatrixBatchTest, ASmallerScaleIsTheWholePictureResampled)
{
    QDir::setCurrent(dir.path());
    ASSERT_TRUE(run(R"([
        {"kind": "weather", "size": "wide", "path": "one.png", "outputScale": 1, "glass": "liquid"},
        {"kind": "weather", "size": "wide", "path": "half.png", "outputScale": 0.5, "glass": "liquid"},
        {"kind": "weather", "size": "wide", "path": "tenth.png", "outputScale": 0.1, "glass": "liquid"}
    ])"));
    const QImage one("one.png"), half("half.png"), tenth("tenth.png");
    // The wide tile is 204 by 96 points, plus 24 of margin on each side, at one pixel per point.
    ASSERT_EQ(one.size(), QSize(252, 144));
    EXPECT_EQ(half.size(), QSize(126, 72));
    // Fractions round up: 25.2 by 14.4 becomes 26 by 15.
    EXPECT_EQ(tenth.size(), QSize(26, 15));
    const QImage expected = one.scaled(half.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Counts pixels rather than asking for equality, since the two ways of shrinking may round
    // differently. At 126 by 72 fewer than 181 of the 9072 pixels may be far off.
    int far = 0;
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x)
            far += test::channelDifference(half.pixel(x, y), expected.pixel(x, y)) > 48;
    EXPECT_LT(far, half.width() * half.height() / 50) << far << " pixels far from the halved picture";
}

// The empty glass of "chromeOnly" is the glass a tile draws: liquid glass too,
// the same along the rim where no content lies.
TEST_F(MatrixBatchTest, ChromeOnlyIsTheTilesOwnGlass)
{
    QDir::setCurrent(dir.path());
    ASSERT_TRUE(run(R"([
        {"kind": "weather", "size": "wide", "path": "tile.png", "outputScale": 1, "glass": "liquid"},
        {"kind": "weather", "size": "wide", "path": "glass.png", "outputScale": 1, "glass": "liquid", "chromeOnly": true}
    ])"));
    const QImage tile("tile.png"), glass("glass.png");
    // The same rectangle is cut out of both pictures below, which only compares like with like if
    // their sizes agree.
    ASSERT_EQ(tile.size(), glass.size());
    // The band 1 to 6 points below the glass's top edge, away from the corners (24-point margin).
    const QRect rim(24 + 30, 24 + 1, tile.width() - 2 * 24 - 60, 6);
    // At a width of 252 the band starts at (54, 25) and is 144 by 6 pixels.
    EXPECT_EQ(test::differences(tile.copy(rim), glass.copy(rim)), std::string());
}
