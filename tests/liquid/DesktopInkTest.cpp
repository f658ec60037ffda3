/*
 * Checks that glass tiles on the desktop take their backdrop, and the ink that suits it, from the
 * desktop's picture. Each test writes a picture or film into a data folder of its own, stores the
 * path in the preferences and invalidates the shared wallpaper, so that the next backdrop is made
 * from the new setting. Preferences, wallpaper and film stills are shared by the whole process,
 * which is why the tests clear the key and invalidate again at their end.
 */
#include "host/LiquidGlassTileBackground.h"
#include "host/WidgetHostView.h"
#include "liquid/FilmStills.h"
#include "liquid/LiquidBackdropSource.h"
#include "liquid/LiquidPlacement.h"
#include "liquid/LiquidWallpaper.h"
#include "look/ThemeStore.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "widgets/WidgetViews.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QUuid>

using namespace qv;

// Clock tiles on a desktop whose picture is black on the left, white on the
// right: light writing on black, dark writing on white.
TEST(ScreenBackdrop, ClockTilesTakeTheirInkFromTheDesktopPicture)
{
    registerBuiltInWidgetViews();
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    // With a picture of the screen's own size, stretching keeps the border between black and white
    // in the middle of the screen.
    const QSize size = screen->geometry().size();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The unnamed painter is destroyed at the end of this statement, so painting is finished
    // before the picture is saved.
    QPainter(&picture).fillRect(0, 0, size.width() / 2, size.height(), Qt::black);
    const QString file = home.path() + QStringLiteral("/desktop.png");
    ASSERT_TRUE(picture.save(file));
    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), file);
    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.placement"), QStringLiteral("stretch"));
    LiquidWallpaper::shared().invalidate();

    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    const QRectF frame = LiquidGlassTileBackground::screenFrame(screen);
    const double side = 150;
    struct Tile {
        QRectF rect; // global, y up
        bool darkInk;
    };
    // On a screen 1440 wide starting at 0, the tiles span x 40 to 190 and 1250 to 1400, well clear
    // of the border at 720, so each lies on one colour only.
    const Tile tiles[] = {
        {QRectF(frame.left() + 40, frame.top() + 40, side, side), false},
        {QRectF(frame.right() - 40 - side, frame.top() + 40, side, side), true},
    };
    QImage sheet = picture.copy();
    for (const Tile& t : tiles) {
        // The backdrop source gets a pointer to this placement. It is declared before the host and
        // so outlives it.
        LiquidPlacement placement;
        placement.setScreen(screen);
        placement.setTileRect(t.rect);
        ViewEnvironment env;
        env.themeStore = &store;
        env.liquidBackdrop = LiquidBackdropSource::desktop(&placement);
        const WidgetInstance clock(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small, 0, 0, -1, -1, {}, {},
                                   WidgetSettings{{QStringLiteral("glass"), QStringLiteral("liquid")}});
        WidgetHostView host(clock, false, env);
        host.resize(int(side), int(side));
        // No event has been processed yet, so the ink has to be right as soon as the tile has its
        // size, not after a later render.
        EXPECT_EQ(host.ink().useDarkInk, t.darkInk);
        // Let the real render fade in, then draw the tile where it sits.
        host.grab();
        QElapsedTimer wait;
        wait.start();
        // A plain sleep would deliver no timer or queued event, and the second grab would show the
        // tile as it was at the first.
        while (wait.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The tile's rectangle counts y upwards and the painter counts it downwards, so it has to
        // be converted before drawing.
        const QRectF onScreen = LiquidPlacement::rectOnScreen(t.rect, frame);
        QPainter p(&sheet);
        p.drawImage(onScreen.topLeft(), host.grab().toImage());
    }
    // The sheet is saved for viewing only when the variable names a folder; the ink checks above
    // do not depend on it.
    const QString out = qEnvironmentVariable("QVX_TEST_PICTURES");
    if (!out.isEmpty()) {
        EXPECT_TRUE(sheet.save(out + QStringLiteral("/desktop-ink.png")));
    }
    Preferences::standard().remove(QStringLiteral("quorvane.desktopPicture.file"));
    LiquidWallpaper::shared().invalidate();
    Preferences::resetStandard();
}

// No window draws the sky behind the desktop: with the live sky switched on
// in a setup, tiles still refract the desktop picture.
TEST(ScreenBackdrop, TheLiveSkyKeyLeavesTheGlassOnTheDesktopPicture)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    // A picture of one colour stays white at the centre however it is scaled or placed, so its
    // small size does not matter.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString file = home.path() + QStringLiteral("/desktop.png");
    ASSERT_TRUE(picture.save(file));
    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), file);
    Preferences::standard().setValue(QStringLiteral("quorvane.livebg.enabled"), true);
    LiquidWallpaper& wallpaper = LiquidWallpaper::shared();
    wallpaper.invalidate();
    const auto desk = wallpaper.backdrop(screen, false);
    ASSERT_TRUE(desk);
    // The identity tells which source made the backdrop, and the pixel check below confirms that
    // the picture itself was used.
    EXPECT_FALSE(desk->identity.startsWith(QStringLiteral("sky|")));
    EXPECT_EQ(desk->image.pixelColor(desk->image.rect().center()), QColor(Qt::white));
    Preferences::standard().remove(QStringLiteral("quorvane.desktopPicture.file"));
    wallpaper.invalidate();
    Preferences::resetStandard();
}

// A film as the desktop's picture: the glass refracts a still cut from it at
// 1.0 s (its second colour here), kept in the cache; an empty film gives no
// frame, the glass stays bare and the cut is not tried again.
TEST(ScreenBackdrop, AFilmShowsAsTheStillCutFromItAndAnEmptyOneAsBareGlass)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QString film = home.path() + QStringLiteral("/film.mp4");
    // Half a second of red, then blue: the frame at 1.0 s is blue.
    QProcess ffmpeg;
    // The film runs for 2 s and is blue from 0.5 s on, so a cut at 1.0 s lies half a second from
    // the change and a small seek error cannot land on red.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=red:s=160x90:d=0.5,format=yuv420p"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("color=c=blue:s=160x90:d=1.5,format=yuv420p"), QStringLiteral("-filter_complex"),
                  QStringLiteral("[0][1]concat=n=2:v=1"), QStringLiteral("-c:v"), QStringLiteral("libx264"), film});
    // This is also false when ffmpeg could not be started, so a missing program stops the test
    // before the exit code is read.
    ASSERT_TRUE(ffmpeg.waitForFinished(20000)) << "ffmpeg (the ffmpeg package) makes the film";
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    LiquidWallpaper& wallpaper = LiquidWallpaper::shared();
    // The stills are shared by the process, so anything remembered from earlier use is dropped
    // before the first request.
    FilmStills::shared().forgetForTesting();
    // Opening for writing and closing again leaves a file of zero bytes: it exists, but holds no
    // frame.
    QFile touch(home.path() + QStringLiteral("/empty.mp4"));
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();

    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), film);
    wallpaper.invalidate();
    // This call has to come before the wait, because asking for the backdrop is what starts the
    // cut; it returns without waiting for it.
    EXPECT_FALSE(wallpaper.backdrop(screen, false)) << "no still yet: a cut starts";
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(FilmStills::stillPath(film)); }, 15000));
    // Nothing is invalidated since the empty answer above, so the wallpaper must not hold on to
    // that answer once a still exists.
    const auto still = wallpaper.backdrop(screen, false);
    ASSERT_TRUE(still);
    const QColor centre = still->image.pixelColor(still->image.rect().center());
    // Bounds instead of an exact blue, since the lossy codec and the conversion to YUV and back
    // shift the colour a little.
    EXPECT_GT(centre.blue(), 180) << centre.name().toStdString();
    EXPECT_LT(centre.red(), 80) << centre.name().toStdString();

    const QString empty = home.path() + QStringLiteral("/empty.mp4");
    Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), empty);
    wallpaper.invalidate();
    // The first request starts the attempt, and gaveUp() turns true only after it has failed or
    // run out of time; hence a wait longer than giveUpMs.
    EXPECT_FALSE(wallpaper.backdrop(screen, false));
    ASSERT_TRUE(test::waitUntil([&] { return FilmStills::shared().gaveUp(empty); }, FilmStills::giveUpMs + 3000));
    EXPECT_FALSE(wallpaper.backdrop(screen, false));
    // The request just above came after the giving up, so a count of zero shows that it started no
    // new cut.
    EXPECT_EQ(FilmStills::shared().cutsUnderWay(), 0);
    Preferences::standard().remove(QStringLiteral("quorvane.desktopPicture.file"));
    wallpaper.invalidate();
    Preferences::resetStandard();
}
