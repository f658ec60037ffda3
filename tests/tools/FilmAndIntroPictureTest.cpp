/*
 * Checks the film renderer and the lock intro picture by what they return and the files they
 * write. A film request names a folder, a scene and its timing; the renderer sorts the scene name,
 * pins the clocks while it draws and leaves numbered PNG frames. The tests read those frames back
 * and compare sizes or pixels. Tests that need real tiles register the built-in views before
 * rendering.
 */
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "time/SceneClock.h"
#include "time/SnapshotClock.h"
#include "tools/LockIntroPicture.h"
#include "tools/SnapshotFilm.h"
#include "widgets/WidgetViews.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

// Names match exactly, with case and trailing characters counting. A prefixed name also needs a
// usable remainder: "w::clock" still yields a kind, while "w:::" has none. The twenty-digit custom
// number is too large for a 64-bit integer and is refused. "shot:" is known but reported as
// notBuilt.
TEST(SnapshotFilm, SceneNames)
{
    using S = SnapshotFilm::Scene;
    const struct {
        const char* name;
        S scene;
    } cases[] = {{"stacks", S::stacks},           {"gallery", S::gallery},          {"picker", S::picker},
                 {"desk", S::board},              {"lockfilm", S::lockfilm},        {"w:clock:wide", S::widget},
                 {"w::clock", S::widget},         {"w:", S::unrecognised},          {"w:::", S::unrecognised},
                 {"custom:3", S::custom},         {"custom:2::huge", S::custom},  {"custom:x", S::unrecognised},
                 {"custom:", S::unrecognised},    {"custom:99999999999999999999", S::unrecognised},
                 {"shot:", S::notBuilt},          {"Stacks", S::unrecognised},      {"Desk", S::unrecognised},
                 {"desk ", S::unrecognised},      {"desk2x", S::unrecognised},      {"", S::unrecognised}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapshotFilm::sceneOf(QString::fromLatin1(c.name)), c.scene) << c.name;
}

TEST(SnapshotFilm, StacksFramesAreNumberedAndTheClocksReset)
{
    test::ScopedDataHome home;
    QTemporaryDir dir;
    SnapshotFilm::Request film;
    // Neither a nor b exists yet, so the renderer has to create the whole path.
    film.dir = dir.filePath("a/b");
    film.scene = "stacks";
    film.frames = 2;
    film.start = 2.7;
    ASSERT_TRUE(SnapshotFilm::renderFilm(film));
    // Numbering starts at 0 whatever the start time, here 2.7. The zero padding keeps name order
    // equal to frame order.
    EXPECT_EQ(QDir(film.dir).entryList(QDir::Files), (QStringList{"frame-00000.png", "frame-00001.png"}));
    EXPECT_EQ(QImage(film.dir + "/frame-00001.png").size(), QSize(920, 640));
    // Both clocks must be unpinned afterwards, or whatever runs next in this process would see a
    // frozen time.
    EXPECT_FALSE(SceneClock::snapshotTime());
    EXPECT_FALSE(SnapshotClock::pinned());

    // A name that is no scene fails at its first frame and leaves an empty folder.
    film.dir = dir.filePath("c");
    film.scene = "bogus";
    QString why;
    EXPECT_FALSE(SnapshotFilm::renderFilm(film, &why));
    EXPECT_TRUE(QDir(film.dir).exists());
    EXPECT_TRUE(QDir(film.dir).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(SceneClock::snapshotTime());
}

// A weather tile with nothing to show has no weather falling behind its
// status: its film stands still, while the same tile with a reading moves.
TEST(SnapshotFilm, AWeatherStatusStandsOnAStillSky)
{
    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    // Renders two frames into a folder of their own and tells whether they differ. At one frame a
    // second they lie a whole second apart, which gives moving weather time to show.
    const auto framesDiffer = [&](const char* name, WidgetSettings settings) {
        SnapshotFilm::Request film;
        film.dir = dir.filePath(QString::fromLatin1(name));
        film.scene = "w:weather:large";
        film.frames = 2;
        film.fps = 1;
        film.scale = 1;
        film.settings = std::move(settings);
        EXPECT_TRUE(SnapshotFilm::renderFilm(film)) << name;
        const QImage a(film.dir + "/frame-00000.png"), b(film.dir + "/frame-00001.png");
        // Two pictures that failed to load would compare equal and pass for a still film, so the
        // first must be a real image.
        EXPECT_FALSE(a.isNull()) << name;
        return a != b;
    };
    EXPECT_FALSE(framesDiffer("denied", WidgetSettings{{"_state", "denied"}})) << "a scene moves behind the status";
    EXPECT_TRUE(framesDiffer("snow", WidgetSettings{{"condition", "snow"}})) << "the weather itself still moves";
}

TEST(LockIntroPicture, PagesAreClampedAndAMissingFolderFails)
{
    test::ScopedDataHome home;
    // With the kinds' views the page shows real tiles, text under a shadow
    // among them: the first picture of the process is drawn as the later ones.
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    ASSERT_TRUE(LockIntroPicture::render(dir.filePath("two.png"), 2).ok);
    EXPECT_EQ(QImage(dir.filePath("two.png")).size(), QSize(1160, 1152));
    ASSERT_TRUE(LockIntroPicture::render(dir.filePath("high.png"), 99).ok);
    ASSERT_TRUE(LockIntroPicture::render(dir.filePath("four.png"), 4).ok);
    // Page 99 is drawn as page 4, pixel for pixel.
    EXPECT_EQ(QImage(dir.filePath("high.png")), QImage(dir.filePath("four.png")));
    // Unlike the film, the picture does not create its folder.
    EXPECT_FALSE(LockIntroPicture::render(dir.filePath("missing/x.png"), 0).ok);
}
