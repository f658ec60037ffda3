/*
 * Checks the lock screen film from its parts to its frames: the drifting mesh backdrop, the placed
 * tiles, the glass setting and the laptop picture around them. The backdrop depends on the scene
 * time passed in, so equal times give equal pixels and the film can be repeated. The final test
 * renders two frames through SnapshotFilm and needs the built-in views registered first.
 */
#include "look/ThemeStore.h"
#include "model/LockScreenLayout.h"
#include "support/TestEnv.h"
#include "time/SceneClock.h"
#include "tools/FilmLock.h"
#include "ui/whatsnew/LaptopFrame.h"
#include "tools/SnapshotFilm.h"
#include "widgets/WidgetViews.h"

#include <QImageReader>
#include <cmath>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

// The nine points form three rows of three: 0, 2, 6 and 8 are corners, 4 is the centre and the
// others lie on the edges. Edge points slide along their own edge only, so point 1 keeps y = 0 and
// point 5 keeps x = 1, and the mesh always fills the screen.
TEST(FilmLockBackdrop, MeshPointsMoveWithTheSceneTime)
{
    const auto zero = FilmLockBackdrop::mesh(0);
    const struct {
        int index;
        QPointF at;
    } moving[] = {{1, {0.5771, 0}}, {3, {0, 0.55}}, {4, {0.52, 0.4}}, {5, {1, 0.55}}, {7, {0.4029, 1}}};
    for (const auto& m : moving) {
        // The expected figures are rounded to four decimals, hence the tolerance.
        EXPECT_NEAR(zero.points[size_t(m.index)].x(), m.at.x(), 1e-4) << m.index;
        EXPECT_NEAR(zero.points[size_t(m.index)].y(), m.at.y(), 1e-4) << m.index;
    }
    const auto later = FilmLockBackdrop::mesh(137);
    EXPECT_NEAR(later.points[1].x(), 0.5038, 1e-4);
    EXPECT_NEAR(later.points[4].x(), 0.5152, 1e-4);
    EXPECT_NEAR(later.points[4].y(), 0.4987, 1e-4);
    // Corners and colours never change.
    for (int corner : {0, 2, 6, 8})
        EXPECT_EQ(zero.points[size_t(corner)], later.points[size_t(corner)]);
    EXPECT_EQ(zero.colours, later.colours);
}

TEST(FilmLockBackdrop, SameTimeSamePixels)
{
    const QImage a = FilmLockBackdrop::render(QSizeF(300, 200), 1, 137);
    ASSERT_EQ(a.size(), QSize(300, 200));
    EXPECT_EQ(a, FilmLockBackdrop::render(QSizeF(300, 200), 1, 137));
    // Three seconds are enough to change the pixels.
    EXPECT_NE(a, FilmLockBackdrop::render(QSizeF(300, 200), 1, 140));
    EXPECT_EQ(qAlpha(a.pixel(0, 0)), 255);
    // The bottom-left corner is the orange of its control point, under the vignette.
    const QColor corner(a.pixel(0, 199));
    EXPECT_GT(corner.red(), corner.blue());
    // A scale of 100 would need 30000 × 20000 pixels; the result is a null image, which callers
    // have to expect.
    EXPECT_TRUE(FilmLockBackdrop::render(QSizeF(300, 200), 100, 0).isNull());
}

// Positions are stored in the tile settings as text with four decimals, so they are compared as
// strings. The first four tiles form the left column and the last four the right.
TEST(FilmLock, TilesPlacedInTwoColumns)
{
    const QList<WidgetInstance> placed = FilmLock::filmLockPlaced();
    const struct {
        const char* kind;
        const char* x;
        const char* y;
    } expected[] = {{"weather", "0.1508", "0.2566"},  {"battery", "0.1151", "0.4257"}, {"crypto", "0.2222", "0.4257"},
                    {"network", "0.1508", "0.5397"},  {"system", "0.8492", "0.2566"},  {"countdown", "0.8492", "0.4257"},
                    {"currency", "0.8135", "0.5397"}, {"clock", "0.9206", "0.5397"}};
    // Stops here on a wrong count, since the loop indexes eight tiles.
    ASSERT_EQ(placed.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(placed[i].kind, QString::fromLatin1(expected[i].kind));
        EXPECT_EQ(placed[i].setting(LockScreenLayout::xKey), std::optional<QString>(QString::fromLatin1(expected[i].x))) << expected[i].kind;
        EXPECT_EQ(placed[i].setting(LockScreenLayout::yKey), std::optional<QString>(QString::fromLatin1(expected[i].y))) << expected[i].kind;
    }
    EXPECT_EQ(placed[0].setting("condition"), std::optional<QString>("rain"));
}

TEST(FilmLock, GlassAndFrames)
{
    test::ScopedDataHome home;
    ThemeStore theme(home.path() + "/theme.json");
    theme.setPersistsPreferences(false);
    // The starting strength and tint differ from what the call without clear glass sets, so a
    // change cannot go unnoticed.
    theme.setGlassStrength(0.7);
    theme.setGlassTint(GlassTint::light);
    // Clear glass leaves tint and strength alone; without it the tint turns dark and the strength
    // drops to 0.
    FilmLock::applyGlass(theme, true, std::nullopt);
    EXPECT_TRUE(theme.glassClear());
    EXPECT_EQ(theme.glassTint(), GlassTint::light);
    EXPECT_EQ(theme.glassStrength(), 0.7);
    FilmLock::applyGlass(theme, false, std::nullopt);
    EXPECT_FALSE(theme.glassClear());
    EXPECT_EQ(theme.glassTint(), GlassTint::dark);
    EXPECT_EQ(theme.glassStrength(), 0.0);

    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    SnapshotFilm::Request r;
    r.dir = dir.path();
    r.scene = "lockfilm";
    r.frames = 2;
    // One frame a second puts the two frames far enough apart for the drift to show.
    r.fps = 1;
    r.scale = 1;
    ASSERT_TRUE(SnapshotFilm::renderFilm(r));
    const QImage first(dir.filePath("frame-00000.png")), second(dir.filePath("frame-00001.png"));
    // The laptop around the 1512 × 982 screen, 60 points at the sides, 50 above, 90 below.
    const LaptopFrame::Measures m = LaptopFrame::measures(QSizeF(1512, 982));
    // The margins add 60 + 60 = 120 across and 50 + 90 = 140 down, rounded up to whole pixels.
    EXPECT_EQ(first.size(), QSize(int(std::ceil(m.size.width() + 120)), int(std::ceil(m.size.height() + 140))));
    EXPECT_EQ(qAlpha(first.pixel(2, 2)), 0); // transparent around the laptop
    EXPECT_EQ(qAlpha(first.pixel(first.width() / 2, first.height() / 3)), 255);
    EXPECT_NE(first, second); // the backdrop drifts between frames
}
